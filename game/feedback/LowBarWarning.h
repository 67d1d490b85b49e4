// A vital bar running low: the screen's rim glows in a heartbeat, a warning shows by the bars and a beat
// sounds. One for health, one for the guns' energy.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class LowBarWarning : public engine::Behaviour<LowBarWarning> {
public:
    static constexpr std::string_view className = "LowBarWarning";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Image> Bar;
    engine::Ref<engine::Image> Glow;
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::AudioSource> Sound;
    engine::AudioClipRef Beat;
    // On below `below`, off again only above `clearAbove`, so regeneration does not flicker it.
    float below = 0.25f;
    float clearAbove = 0.3f;
    // Also on while the bar falls so fast that it would be empty within this many seconds of play (0: only
    // the level counts); a gun held down empties the energy in about a second, from any level.
    float emptyWithin = 0.0f;
    // Seconds of play between two beats.
    float beatEvery = 1.0f;

    bool warning() const noexcept { return on_; }
    void Update() override;

private:
    bool on_ = false;
    float untilBeat_ = 0.0f;
    float last_ = -1.0f;
    float fall_ = 0.0f; // fill per second of play, smoothed; positive while falling
};

} // namespace game
