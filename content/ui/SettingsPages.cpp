// Options and keys pages: every option the player can set, every action the player can rebind.
#include "content/ui/SettingsPages.h"

#include <string>

#include "content/ui/UiBuilder.h"
#include "game/core/Controls.h"
#include "game/core/StoredKeys.h"
#include "game/menus/SettingsHandler.h"

namespace content::ui {

using engine::GameObject;

namespace {

// Builds the options and keys pages inside a settings box and wires their widgets to one handler.
// The handler object comes first, because tabs, option buttons and key buttons are bound to it as
// they are made, and sliders, buttons and the note are handed to it for later use. A setting's key
// serves as widget name, as prefix of its label's name and, for buttons, as the argument sent back
// to the handler. The scene then passes its own extra sliders to onOptionsPage, so they can follow
// the options page.
constexpr glm::vec4 kStep{0.25f, 0.35f, 0.55f, 1.0f};
constexpr glm::vec4 kTab{0.55f, 0.3f, 0.1f, 1.0f};
constexpr float kTop = 150.0f;
constexpr float kRow = 60.0f;
constexpr size_t kBindRows = 12; // per column on the keys page
constexpr float kBindTop = 172.0f;
constexpr float kBindPitch = 31.0f; // twelve rows and a two-line note above the footer
constexpr float kRightLabelX = 120.0f;
constexpr float kRightControlX = 360.0f;

// Clear of the slider or button to its right; two lines when both languages do not fit in one.
void label(engine::Runtime& rt, GameObject& page, std::string name, glm::vec2 at, std::string text, float height = 50.0f)
{
    // The shift of 10 makes the label end where the control begins: at kLabelX it is centred on
    // -410 and spans -520 to -300, and the 300 wide slider at kSliderX starts at -300.
    content::ui::text(rt, std::move(name), page, centered({220, height}, at - glm::vec2(10, 0)), std::move(text), kLeastText);
}

// The key names the slider, and `least` is the lowest value the player can drag to.
engine::Slider& percent(engine::Runtime& rt, GameObject& page, std::string_view key, float row, const char* text,
                        float least)
{
    label(rt, page, std::string(key) + "Label", {kLabelX, row}, text);
    engine::Slider& s = slider(rt, std::string(key), page, centered({300, 30}, {kSliderX, row}), 100.0f);
    s.minValue = least;
    s.maxValue = 100.0f;
    // Set once more after the limits, so that 100 is taken against this slider's own range and not
    // the one it was created with. No listener hears of it.
    s.setValueWithoutNotify(100.0f);
    return s;
}

} // namespace

SettingsPages settingsPages(engine::Runtime& rt, GameObject& box)
{
    // Created without a parent, so it does not depend on the box being shown.
    GameObject& host = rt.createObject("SettingsHandler"); // active from the start: it applies the options
    auto& handler = host.addComponent<game::SettingsHandler>();

    GameObject& options = rt.createObject("OptionsPage", &box);
    // Both pages fill the box with no margin, so a child's offset from the page centre is also its
    // offset from the box centre.
    options.addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject& keysPage = rt.createObject("KeysPage", &box);
    keysPage.addComponent<engine::UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    handler.OptionsPage = &options;
    handler.KeysPage = &keysPage;
    // The tabs belong to the box and not to a page, so they stay in place when the pages switch.
    button(rt, "OptionsTab", box, centered({220, 44}, {-120, 285}), "选项 Options", kTab)
        .callWith(handler, "ShowPage", "Options");
    button(rt, "KeysTab", box, centered({220, 44}, {120, 285}), "按键 Keys", kTab).callWith(handler, "ShowPage", "Keys");

    namespace k = game::keys;
    // Rows 1 and 3 are left free for the scene's own sliders: 150 - 60 = 90 is kSoundRow and 150 -
    // 180 = -30 is kMusicRow.
    handler.sliders.emplace_back(&percent(rt, options, k::MasterVolume, kTop, "总音量 Master", 1.0f));
    handler.sliders.emplace_back(&percent(rt, options, k::EffectsVolume, kTop - 2 * kRow, "特效音 Effects", 1.0f));
    handler.sliders.emplace_back(
        &percent(rt, options, k::MouseSensitivity, kTop - 4 * kRow, "鼠标灵敏度 Mouse speed", 1.0f));
    // The lower limit here is 50, not 1, so the slider cannot ask for less than half.
    handler.sliders.emplace_back(
        &percent(rt, options, k::ResolutionScale, kTop - 5 * kRow, "分辨率 Resolution %", 50.0f));
    // The seven rows of the right column are taken, so this button uses the last left row, at 150
    // - 360 = -210.
    label(rt, options, std::string(k::KeyHintsOff) + "Label", {kLabelX, kTop - 6 * kRow}, "按键提示 Key hints");
    auto& hints = button(rt, std::string(k::KeyHintsOff), options, centered({220, 44}, {kSliderX, kTop - 6 * kRow}), "", kStep)
                      .callWith(handler, "OnOption", std::string(k::KeyHintsOff));
    handler.choices.emplace_back(&hints.gameObject());

    // Table order is row order. Seven rows run from 150 down to -210; an eighth would sit at -270,
    // on top of kCloseRow at -280.
    const struct {
        std::string_view key;
        const char* text;
    } steps[] = {{k::InvertMouse, "反转鼠标 Invert mouse"}, {k::OnScreenControls, "屏幕按键 On-screen"},
                 {k::FullScreen, "全屏 Full screen"},      {k::VSyncOff, "垂直同步 VSync"},
                 {k::ShadowQuality, "阴影 Shadows"},        {k::RenderQuality, "画质 Quality"},
                 {k::Language, "语言 Language"}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        const float row = kTop - kRow * static_cast<float>(i);
        const std::string key(steps[i].key);
        label(rt, options, key + "Label", {kRightLabelX, row}, steps[i].text);
        auto& b = button(rt, key, options, centered({220, 44}, {kRightControlX, row}), "", kStep)
                      .callWith(handler, "OnOption", key);
        handler.choices.emplace_back(&b.gameObject());
    }

    // One row per action a key drives, the stick's four ways among them; the stick and the mouse stay as they are.
    size_t n = 0;
    // `n` counts the rows made, not the actions looked at, so a skipped action leaves no gap.
    for (const auto& b : game::controls::all()) {
        if (!game::controls::canRebind(b.act))
            continue;
        // Rows 0 to 11 go left, from 172 down to -169; row 12 starts again at 172 on the right.
        const bool right = n >= kBindRows;
        const float row = kBindTop - kBindPitch * static_cast<float>(right ? n - kBindRows : n);
        label(rt, keysPage, "BindLabel" + std::string(b.id), {right ? kRightLabelX : kLabelX, row},
              game::SettingsHandler::rowName(b), kBindPitch - 4.0f);
        auto& bind = button(rt, "Bind" + std::string(b.id), keysPage,
                            centered({240, kBindPitch - 4.0f}, {right ? kRightControlX : kSliderX + 50.0f, row}), "", kStep)
                         .callWith(handler, "OnBind", std::string(b.id));
        handler.bindings.emplace_back(&bind.gameObject());
        ++n;
    }
    // Takes the twelfth place of the right column, which leaves room for 23 actions; a 24th would
    // land on this button.
    button(rt, "ResetKeys", keysPage,
           centered({240, kBindPitch - 4.0f}, {kRightControlX, kBindTop - kBindPitch * (kBindRows - 1)}), "默认 Defaults", kTab)
        .call(handler, "ResetKeys");
    // Lower edge of the last row: 172 - 341 - 13.5 = -182.5. The 56 high note is centred 32 below
    // it, so its top is 4 below the row.
    const float lastRowFoot = kBindTop - kBindPitch * (kBindRows - 1) - (kBindPitch - 4.0f) / 2.0f;
    handler.KeysNote = &content::ui::text(rt, "KeysNote", keysPage, centered({1000, 56}, {0, lastRowFoot - 32.0f}), "",
                                          kLeastText);
    // Hidden once it is filled, so the box opens on the options page.
    keysPage.setActive(false);
    return {options, keysPage, handler};
}

// These objects stay children of the box, so hiding the options page would not hide them; the
// handler needs them listed. Repeated calls add to the list.
void onOptionsPage(SettingsPages& pages, std::initializer_list<GameObject*> objects)
{
    for (GameObject* o : objects)
        pages.handler.optionsAlso.emplace_back(o);
}

} // namespace content::ui
