// Watches its own text, so whatever writes the counter, a change shows.
#include "game/feedback/CounterPulse.h"

#include <algorithm>

#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/Widgets.h"

namespace game {

void CounterPulse::reflect(engine::ClassInfo& info)
{
    info.field("grow", &CounterPulse::grow).field("seconds", &CounterPulse::seconds).field("pulse", &CounterPulse::pulse_);
}

void CounterPulse::Start()
{
    auto text = getComponent<engine::Text>();
    last_ = text->text();
    baseSize_ = text->fontSize;
    baseColour_ = getComponent<engine::UiRect>()->color;
}

void CounterPulse::Update()
{
    auto text = getComponent<engine::Text>();
    if (text->text() != last_) {
        last_ = text->text();
        pulse_ = 1.0f;
    }
    pulse_ = std::max(0.0f, pulse_ - runtime().time().unscaledDeltaTime() / seconds);
    // Up fast and down slowly: the swell peaks in the first frames after the change.
    const float k = pulse_ * pulse_;
    text->fontSize = baseSize_ * (1.0f + grow * k);
    getComponent<engine::UiRect>()->color = baseColour_ + (flashColour - baseColour_) * k;
}

} // namespace game
