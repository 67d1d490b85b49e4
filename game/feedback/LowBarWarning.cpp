// The glow pulses in real time (it shows under a lost level's panel); the beat keeps game time, so a
// stopped game is quiet.
#include "game/feedback/LowHealthWarning.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"

namespace game {

void LowHealthWarning::reflect(engine::ClassInfo& info)
{
    info.field("Health", &LowHealthWarning::Health)
        .field("Glow", &LowHealthWarning::Glow)
        .field("Label", &LowHealthWarning::Label)
        .field("Sound", &LowHealthWarning::Sound)
        .field("Beat", &LowHealthWarning::Beat)
        .field("below", &LowHealthWarning::below)
        .field("clearAbove", &LowHealthWarning::clearAbove)
        .field("beatEvery", &LowHealthWarning::beatEvery)
        .field("warning", &LowHealthWarning::on_);
}

void LowHealthWarning::Update()
{
    auto& rt = runtime();
    const float h = Health->fillAmount();
    if (!on_ && h < below) {
        on_ = true;
        untilBeat_ = 0.0f;
    } else if (on_ && h > clearAbove) {
        on_ = false;
    }
    const auto t = static_cast<float>(rt.time().unscaledTime());
    const float pulse = on_ ? 0.5f + 0.5f * std::sin(t * glm::two_pi<float>() * 1.2f) : 0.0f;
    Glow->gameObject().getComponent<engine::UiRect>()->color.a = on_ ? 0.25f + 0.35f * pulse : 0.0f;
    Label->gameObject().getComponent<engine::UiRect>()->color.a = on_ ? 0.55f + 0.45f * pulse : 0.0f;
    if (!on_)
        return;
    const float dt = rt.time().deltaTime();
    if (dt <= 0.0f)
        return;
    untilBeat_ -= dt;
    if (untilBeat_ <= 0.0f) {
        untilBeat_ = beatEvery;
        Sound->playOneShot(Beat);
    }
}

} // namespace game
