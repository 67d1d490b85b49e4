// Low health: the screen's rim glows red in a heartbeat, a warning shows by the bars and a beat sounds.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class LowHealthWarning : public engine::Behaviour<LowHealthWarning> {
public:
    static constexpr std::string_view className = "LowHealthWarning";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Image> Health;
    engine::Ref<engine::Image> Glow;
    engine::Ref<engine::Text> Label;
    engine::Ref<engine::AudioSource> Sound;
    engine::AudioClipRef Beat;
    // On below `below`, off again only above `clearAbove`, so regeneration does not flicker it.
    float below = 0.25f;
    float clearAbove = 0.3f;
    // Seconds of play between two beats.
    float beatEvery = 1.0f;

    bool warning() const noexcept { return on_; }
    void Update() override;

private:
    bool on_ = false;
    float untilBeat_ = 0.0f;
};

} // namespace game
