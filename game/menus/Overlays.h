// Small self-hiding overlays of the main menu (the guide, the low-coins notice) and the back key that
// opens the exit confirmation.
#pragma once

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// Hides its own object 2 seconds of game time after each showing.
class GuideControls : public engine::Behaviour<GuideControls> {
public:
    static constexpr std::string_view className = "GuideControls";
    static void reflect(engine::ClassInfo& info);
    void OnEnable() override;
    void Disable();
};

// The shop's low-coins notice: hides itself 2 seconds of game time after each showing.
class LowCashHandler : public engine::Behaviour<LowCashHandler> {
public:
    static constexpr std::string_view className = "LowCashHandler";
    static void reflect(engine::ClassInfo& info);
    void OnEnable() override;
    void Disable();
};

// Escape (a phone's back key) on the bare main menu asks whether to leave the game.
class ExitKey : public engine::Behaviour<ExitKey> {
public:
    static constexpr std::string_view className = "ExitKey";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> exitScreen;
    // Panels over the main menu; while one is shown the key does nothing.
    std::vector<engine::Ref<engine::GameObject>> covers;
    void Update() override;
};

} // namespace game
