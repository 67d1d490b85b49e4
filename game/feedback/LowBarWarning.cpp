// The glow pulses in real time (it shows under a lost level's panel); the beat keeps game time, so a
// stopped game is quiet.
#include "game/feedback/LowBarWarning.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"

namespace game {

void LowBarWarning::reflect(engine::ClassInfo& info)
{
    info.field("Bar", &LowBarWarning::Bar)
        .field("Glow", &LowBarWarning::Glow)
        .field("Label", &LowBarWarning::Label)
        .field("Sound", &LowBarWarning::Sound)
        .field("Beat", &LowBarWarning::Beat)
        .field("below", &LowBarWarning::below)
        .field("clearAbove", &LowBarWarning::clearAbove)
        .field("emptyWithin", &LowBarWarning::emptyWithin)
        .field("beatEvery", &LowBarWarning::beatEvery)
        .field("warning", &LowBarWarning::on_);
}

void LowBarWarning::Update()
{
    auto& rt = runtime();
    const float h = Bar->fillAmount();
    const float dt = rt.time().deltaTime();
    // Shots drain the bar in steps, frames apart: the rate is smoothed over about a quarter second.
    if (dt > 0.0f && last_ >= 0.0f)
        fall_ += ((last_ - h) / dt - fall_) * (1.0f - std::exp(-4.0f * dt));
    last_ = h;
    const bool emptying = emptyWithin > 0.0f && fall_ > 0.0f && h < fall_ * emptyWithin;
    if (!on_ && (h < below || emptying)) {
        on_ = true;
        untilBeat_ = 0.0f;
    } else if (on_ && h > clearAbove && !emptying) {
        on_ = false;
    }
    const auto t = static_cast<float>(rt.time().unscaledTime());
    const float pulse = on_ ? 0.5f + 0.5f * std::sin(t * glm::two_pi<float>() * 1.2f) : 0.0f;
    Glow->gameObject().getComponent<engine::UiRect>()->color.a = on_ ? 0.25f + 0.35f * pulse : 0.0f;
    Label->gameObject().getComponent<engine::UiRect>()->color.a = on_ ? 0.55f + 0.45f * pulse : 0.0f;
    if (!on_ || dt <= 0.0f)
        return;
    untilBeat_ -= dt;
    if (untilBeat_ <= 0.0f) {
        untilBeat_ = beatEvery;
        Sound->playOneShot(Beat);
    }
}

} // namespace game
