// The settings panel's two pages, built into a scene's settings box the same way in the main menu and in play.
#pragma once

#include <initializer_list>

#include "engine/runtime/Runtime.h"

namespace game {
class SettingsHandler;
}

namespace content::ui {

struct SettingsPages {
    engine::GameObject& options;
    engine::GameObject& keys;
    game::SettingsHandler& handler;
};

// Rows of the options page's left column, as offsets from the box's centre; sliders sit at x = kSliderX.
inline constexpr float kSoundRow = 90.0f;
inline constexpr float kMusicRow = -30.0f;
inline constexpr float kSliderX = -150.0f;
inline constexpr float kLabelX = -400.0f;
// The box these pages fill, and where its own close and reset buttons go.
inline constexpr float kBoxWidth = 1040.0f;
inline constexpr float kBoxHeight = 640.0f;
inline constexpr float kCloseRow = -280.0f;

SettingsPages settingsPages(engine::Runtime& rt, engine::GameObject& box);
// The scene's own sound and music sliders stay where callers find them, in the box, at kSoundRow and
// kMusicRow; they show with the options page.
void onOptionsPage(SettingsPages& pages, std::initializer_list<engine::GameObject*> objects);

} // namespace content::ui
