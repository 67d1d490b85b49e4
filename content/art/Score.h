// The game's music, composed in code by a small sequencer: sections of bars, each with its chords, its
// parts (pad, bass, arpeggio, melody, drums) and its own seeded melody, rendered to one seamless loop.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/audio/AudioSource.h"

namespace engine {
class Runtime;
}

namespace content::art {

// The play theme at 120 beats a minute: 32 bars, 64 s before it comes round again.
size_t gameplayFrames();
void composeGameplay(std::vector<float>& out);
// Drums and a driving bass on the play theme's chords, bar for bar as long, to lay over it under fire.
engine::AudioClipRef tenseLayer(engine::Runtime& rt);
// The menu theme: slower, lighter, 24 bars at 90 beats a minute.
engine::AudioClipRef menuMusic(engine::Runtime& rt);

// Distant traffic, passing cars, a horn now and then, birds: 24 s that loop without a seam.
size_t cityFrames();
void composeCity(std::vector<float>& out);
// A police siren's wail, looping.
engine::AudioClipRef sirenSound(engine::Runtime& rt);

// A sound heard often, as a family of takes: `takes` variants, each a little different, played at a
// pitch within +-spread semitones.
template <class Make>
engine::AudioClipRef family(int takes, float spread, Make make)
{
    std::vector<engine::AudioClipRef> all;
    for (int i = 0; i < takes; ++i)
        all.push_back(make(i));
    auto head = std::make_shared<engine::AudioClip>(*all.front());
    head->takes = std::move(all);
    head->pitchSpread = spread;
    return head;
}

} // namespace content::art
