// Small self-hiding overlays of the main menu (the guide, the low-coins notice) and the back key that
// opens the exit confirmation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"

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

// Escape (a phone's back key) or the pad's B on the bare main menu asks whether to leave the game.
class ExitKey : public engine::Behaviour<ExitKey> {
public:
    static constexpr std::string_view className = "ExitKey";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> exitScreen;
    // Panels over the main menu; while one is shown the key does nothing.
    std::vector<engine::Ref<engine::GameObject>> covers;
    void Update() override;
};

// A locked level's overlay takes the tap and says why nothing starts: the guide strip names the level to win.
class LockNotice : public engine::Behaviour<LockNotice> {
public:
    static constexpr std::string_view className = "LockNotice";
    static void reflect(engine::ClassInfo& info);
    engine::Ref<engine::GameObject> guide; // hides itself again (GuideControls)
    engine::Ref<engine::Text> text;
    void Explain(int32_t level);
    // Each showing of the level screen starts on the guide's own words.
    void OnEnable() override;

private:
    std::string hint_;
};

class CharacterSelectionHandler;

// Marks the shop's card of the robot on show in the preview.
class ShownCard : public engine::Behaviour<ShownCard> {
public:
    static constexpr std::string_view className = "ShownCard";
    static void reflect(engine::ClassInfo&) {}
    engine::Ref<CharacterSelectionHandler> shop;
    std::vector<engine::Ref<engine::GameObject>> marks; // one per card, by character number; shown for the one on show
    glm::vec4 plain{1.0f}, lit{1.0f};                     // the cards' colours, the one on show lit
    void Update() override;
};

} // namespace game
