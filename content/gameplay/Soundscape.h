// The gameplay scene's moods: the tense layer over the play theme and the police siren, wired to the music,
// the ambience and the hit feedback already built.
#pragma once

namespace engine {
class Runtime;
}

namespace content {

void buildSoundscape(engine::Runtime& rt);

} // namespace content
