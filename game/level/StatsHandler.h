// The remaining-targets display.
#pragma once

#include "engine/scene/Component.h"
#include "engine/ui/Widgets.h"

namespace game {

class StatsHandler : public engine::Behaviour<StatsHandler> {
public:
    static constexpr std::string_view className = "StatsHandler";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Text> robotsLeft;
    engine::Ref<engine::Text> installmentsLeft;
    engine::Ref<engine::Text> padestriansLeft;

    // A counter below zero leaves its text at the last value written.
    void Update() override;
};

// A hint text that hides itself five seconds after each showing.
class hideHealthText : public engine::Behaviour<hideHealthText> {
public:
    static constexpr std::string_view className = "hideHealthText";
    static void reflect(engine::ClassInfo& info);
    void OnEnable() override;
    void HideText();
};

} // namespace game
