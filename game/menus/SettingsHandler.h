// The settings panel's options and key bindings, in the main menu and under pause alike: each option is a
// control named after its stored key, each binding a button named "Bind" + the action's id.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Controls.h"

namespace game {

class SettingsHandler : public engine::Behaviour<SettingsHandler> {
public:
    static constexpr std::string_view className = "SettingsHandler";
    static void reflect(engine::ClassInfo& info);

    struct Shared {
        // Set while a binding button waits for its key: that key is the binding's, not a move or a pause.
        bool Listening = false;
    };
    static Shared& shared(engine::Runtime& rt);

    std::vector<engine::Ref<engine::GameObject>> choices; // buttons that step through their option's values
    std::vector<engine::Ref<engine::Slider>> sliders;     // percentages
    std::vector<engine::Ref<engine::GameObject>> bindings;
    engine::Ref<engine::GameObject> OptionsPage;
    engine::Ref<engine::GameObject> KeysPage;
    // Under the bindings: the keys that also work, or what the last rebinding swapped.
    engine::Ref<engine::Text> KeysNote;
    std::vector<engine::Ref<engine::GameObject>> optionsAlso; // shown with the options page, kept outside it

    void Start() override;
    void OnDisable() override;
    void Update() override;

    void OnOption(const std::string& key);
    void OnBind(const std::string& id);
    void ShowPage(const std::string& page);
    void ResetKeys();

    // Volumes, language and shadows as stored; each scene with the panel does it at its start, the start-up
    // scene, which has none, at its own.
    static void applyStored(engine::Runtime& rt);

    // The stored percentage a slider shows: 0 (absent) is 100.
    static int percent(int stored) { return stored == 0 ? 100 : stored; }
    // How many values a stepped option has.
    static int choicesOf(std::string_view key);
    // What a stepped option's value reads as, Chinese and English.
    static std::string describe(std::string_view key, int value);
    // A binding's row as the keys page names it ("拳 punch", "升 climb (heli)"), and its Chinese word alone.
    static std::string rowName(const controls::Binding& b);
    static std::string chineseName(const controls::Binding& b);
    // The keys that work besides each action's first, which the page lists under the bindings.
    static std::string otherKeys();

private:
    void refresh();
    void apply();
    void noteSwap(const controls::Binding& b, const std::vector<controls::Act>& swapped, bool pad);
    std::string waiting_;
    std::string swapNote_; // what the last rebinding swapped, until the next one or the page is left
    std::vector<int> shown_; // the sliders' values as stored, so a move is noticed without reading the store
};

} // namespace game
