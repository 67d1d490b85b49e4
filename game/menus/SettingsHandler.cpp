// Options and bindings: stored at once, applied at once.
#include "game/menus/SettingsHandler.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Settings.h"
#include "engine/render/Light.h"
#include "engine/render/RenderService.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/core/Controls.h"
#include "game/core/Language.h"
#include "game/core/StoredKeys.h"

namespace game {

namespace {

// Keeps the player's options and key bindings in step between the stored settings, the panel's
// controls and the running engine. A pressed choice or moved slider writes its value under the
// control's own object name, and applyStored then pushes the stored options to audio, language,
// lights and renderer. Rebinding is spread over frames: OnBind records the waiting action, and a
// later Update takes the first key pressed, swaps, stores and binds. refresh goes the other way,
// redrawing the panel from the store and the current bindings.
constexpr std::string_view kWaiting = "按键… / press a key";

// Only the first pad key is shown: key G with PadB reads "G / PadB", and an action without pad
// keys shows the keyboard key alone.
std::string keysText(engine::Runtime& rt, controls::Act act)
{
    std::string out(controls::key(rt, act));
    const auto pad = controls::padKeys(rt, act);
    if (!pad.empty())
        out += " / " + std::string(pad.front().name);
    return out;
}

} // namespace

// The flag lives with the runtime, not with a panel, so other code can ask for it without holding
// a reference to this component.
SettingsHandler::Shared& SettingsHandler::shared(engine::Runtime& rt) { return rt.state<Shared>(); }

void SettingsHandler::reflect(engine::ClassInfo& info)
{
    info.method<&SettingsHandler::OnOption>("OnOption")
        .method<&SettingsHandler::OnBind>("OnBind")
        .method<&SettingsHandler::ShowPage>("ShowPage")
        .method<&SettingsHandler::ResetKeys>("ResetKeys")
        .field("OptionsPage", &SettingsHandler::OptionsPage)
        .field("KeysPage", &SettingsHandler::KeysPage)
        .field("KeysNote", &SettingsHandler::KeysNote)
        .optional();
}

std::string SettingsHandler::chineseName(const controls::Binding& b)
{
    using controls::Act;
    switch (b.act) {
    case Act::Pause:
        return "暂停";
    case Act::Ahead:
        return "前进";
    case Act::Back:
        return "后退";
    case Act::Left:
        return "向左";
    case Act::Right:
        return "向右";
    // Every other action uses the label from its binding.
    default:
        return std::string(b.label);
    }
}

std::string SettingsHandler::rowName(const controls::Binding& b)
{
    // The suffix tells apart actions that share a name between the robot and the helicopter, such
    // as "fire" and "fire (heli)".
    return chineseName(b) + " " + std::string(b.name) + (b.form == controls::Form::Helicopter ? " (heli)" : "");
}

// Works in two passes: first the actions of each extra key are joined into one text, then keys
// with exactly the same text are merged. Entries keep the order in which they were first met.
std::string SettingsHandler::otherKeys()
{
    using controls::Act;
    // Keys with the same actions go together: "LeftControl, MouseRight: fire, fire (heli)".
    std::vector<std::pair<std::string, std::string>> byActions; // actions, keys
    auto add = [&](const std::string& actions, std::string_view key) {
        for (auto& [a, k] : byActions)
            if (a == actions) {
                k += ", " + std::string(key);
                return;
            }
        byActions.emplace_back(actions, std::string(key));
    };
    std::vector<std::pair<std::string_view, std::string>> perKey;
    std::string ways, wayKeys;
    for (const controls::Binding& b : controls::all()) {
        if (!controls::canRebind(b.act))
            continue;
        const std::string name = std::string(b.name) + (b.form == controls::Form::Helicopter ? " (heli)" : "");
        const bool way = b.act == Act::Ahead || b.act == Act::Back || b.act == Act::Left || b.act == Act::Right;
        // Starts at 1 because the first key already stands on the action's own button.
        for (size_t i = 1; i < b.keys.size(); ++i) {
            if (!engine::isKeyName(b.keys[i].name))
                continue;
            // Movement keys skip the grouping and fill two parallel lists, so the directions share
            // one entry, with keys and actions in the same order.
            if (way) {
                wayKeys += (wayKeys.empty() ? "" : ", ") + std::string(b.keys[i].name);
                ways += (ways.empty() ? "" : ", ") + name;
                continue;
            }
            auto it = std::find_if(perKey.begin(), perKey.end(), [&](const auto& p) { return p.first == b.keys[i].name; });
            if (it == perKey.end())
                perKey.emplace_back(b.keys[i].name, name);
            else
                it->second += ", " + name;
        }
    }
    // Grouping has to wait until all bindings are read, since a later one can still add an action
    // to a key's text.
    for (const auto& [key, actions] : perKey)
        add(actions, key);
    if (!ways.empty())
        byActions.emplace_back(ways, wayKeys);
    std::string out = "Also";
    for (const auto& [actions, keysOf] : byActions)
        out += " · " + keysOf + ": " + actions;
    return out;
}

// Must agree with describe, which needs a reading for each value from 0 to one less than this
// count. Keys not listed count as plain on/off switches.
int SettingsHandler::choicesOf(std::string_view key)
{
    if (key == keys::OnScreenControls || key == keys::ShadowQuality || key == keys::RenderQuality || key == keys::Language)
        return 3;
    return 2;
}

// For the three-way options, 0 and unexpected values read as the default, so an option never
// stored shows that default.
std::string SettingsHandler::describe(std::string_view key, int value)
{
    if (key == keys::OnScreenControls)
        return value == 1 ? "总是 Always" : value == 2 ? "从不 Never" : "自动 Auto";
    if (key == keys::ShadowQuality)
        return value == 1 ? "低 Low" : value == 2 ? "关 Off" : "高 High";
    if (key == keys::RenderQuality)
        return value == 1 ? "高 High" : value == 2 ? "低 Low" : "自动 Auto";
    if (key == keys::Language)
        return value == 1 ? "中文 Chinese" : value == 2 ? "English" : "中文 + English";
    // A stored 0 turns into 1 here and reads "On"; a stored 1 reads "Off".
    if (key == keys::VSyncOff || key == keys::KeyHintsOff) // stored the other way round, so that absent is on
        value = value ? 0 : 1;
    return value ? "开 On" : "关 Off";
}

void SettingsHandler::Start()
{
    // Loaded before refresh, which writes the current keys on the binding buttons.
    controls::loadBindings(runtime());
    refresh();
    apply();
}

void SettingsHandler::OnDisable()
{
    // Update does not run on a hidden panel, so a wait left open would keep Listening set with
    // nothing to end it.
    waiting_.clear();
    shared(runtime()).Listening = false;
}

void SettingsHandler::Update()
{
    // The key just taken stays the binding's for the rest of the frame it came in, whoever runs later.
    if (shared(runtime()).Listening)
        runtime().service<engine::UiSystem>().focus().hold();
    // Taking a key clears waiting_ but leaves the flag up; it falls here, on the following Update,
    // which gives the key its whole frame.
    if (waiting_.empty())
        shared(runtime()).Listening = false;
    auto& store = runtime().settings();
    // The second bound matters before the first refresh, when shown_ is still empty.
    for (size_t i = 0; i < sliders.size() && i < shown_.size(); ++i) {
        if (!sliders[i].valid())
            continue;
        // Compared in whole percents, so a drag writes the store only when the rounded number
        // changes: 49.6 to 50.3 stays at 50.
        const int now = static_cast<int>(std::lround(sliders[i]->value()));
        if (now != shown_[i]) {
            shown_[i] = now;
            // Full is stored as 0, the same as never set, and percent() reads it back as 100.
            store.setInt(sliders[i]->gameObject().name(), now >= 100 ? 0 : now);
            apply();
        }
    }
    if (waiting_.empty())
        return;
    // Not checked for null, because OnBind sets waiting_ only to an id that byId has just found.
    const controls::Binding* b = controls::byId(waiting_);
    auto& in = runtime().input();
    // If several keys go down in one frame, the first in list order wins, with keyNames searched
    // before buttonKeyNames.
    for (const auto& list : {engine::keyNames(), engine::buttonKeyNames()})
        for (const engine::KeyName& k : list) {
            if (!in.getKeyDown(k.name))
                continue;
            // Escape gives up, unless it is pause's own key being chosen.
            if (std::string_view(k.name) != "Escape" || b->act == controls::Act::Pause) {
                std::vector<controls::Act> swapped;
                // Fills swapped with the other actions whose keys changed. The note is made
                // afterwards because it reads the new keys back from the bindings.
                controls::rebind(runtime(), b->act, k.name, &swapped);
                noteSwap(*b, swapped, std::string_view(k.name).starts_with("Pad"));
                controls::storeBindings(runtime());
                controls::bindKeys(runtime());
                logInfo("Bind " + std::string(b->id) + " " + k.name);
            }
            // Cleared before refresh, so the button shows its keys again instead of the prompt.
            // Escape as a refusal also ends here, with the bindings untouched.
            waiting_.clear();
            refresh();
            return;
        }
}

void SettingsHandler::OnOption(const std::string& key)
{
    auto& store = runtime().settings();
    // Steps through the values and wraps: shadow quality goes 0, 1, 2, 0, that is High, Low, Off,
    // High.
    store.setInt(key, (store.getInt(key) + 1) % choicesOf(key));
    refresh();
    apply();
}

void SettingsHandler::noteSwap(const controls::Binding& b, const std::vector<controls::Act>& swapped, bool pad)
{
    // Cleared before the early return, so a rebinding that swaps nothing also removes the previous
    // note.
    swapNote_.clear();
    if (swapped.empty())
        return;
    // "已互换：拳 G，砸 L / Swapped: punch is now G, ground-pound is now L"
    auto& rt = runtime();
    // Reads the keys as they are now. With pad set, each action named must have at least one pad
    // key, since the first is taken without a check.
    auto keyOf = [&](const controls::Binding& r, bool pad) {
        return std::string(pad ? controls::padKeys(rt, r.act).front().name : controls::key(rt, r.act));
    };
    std::string chinese = "已互换：" + chineseName(b) + " " + keyOf(b, pad);
    std::string english = "Swapped: " + std::string(b.name) + " is now " + keyOf(b, pad);
    for (controls::Act a : swapped) {
        const controls::Binding& o = controls::of(a);
        const std::string heli = o.form == controls::Form::Helicopter ? " (heli)" : "";
        chinese += "，" + chineseName(o) + heli + " " + keyOf(o, pad);
        english += ", " + std::string(o.name) + heli + " is now " + keyOf(o, pad);
    }
    swapNote_ = chinese + " / " + english;
}

void SettingsHandler::OnBind(const std::string& id)
{
    const controls::Binding* b = controls::byId(id);
    // An unknown or fixed action is ignored, and a wait already running for another action goes
    // on.
    if (!b || !controls::canRebind(b->act))
        return;
    swapNote_.clear();
    waiting_ = id;
    shared(runtime()).Listening = true;
    refresh();
}

void SettingsHandler::ShowPage(const std::string& page)
{
    swapNote_.clear();
    refresh();
    // Any page name other than "Options" or "Keys" leaves both pages hidden.
    OptionsPage->setActive(page == "Options");
    for (auto& o : optionsAlso)
        if (o.valid())
            o->setActive(page == "Options");
    KeysPage->setActive(page == "Keys");
}

void SettingsHandler::ResetKeys()
{
    swapNote_.clear();
    // Reset comes first, so that the defaults are what gets stored and bound. The options on the
    // other page keep their values.
    controls::resetBindings(runtime());
    controls::storeBindings(runtime());
    controls::bindKeys(runtime());
    refresh();
}

// Only reads the store and never writes it, so it can be called after any change.
void SettingsHandler::refresh()
{
    auto& store = runtime().settings();
    for (auto& c : choices) {
        if (!c.valid())
            continue;
        const std::string& key = c->name();
        c->findChild("Label")->getComponent<engine::Text>()->setText(describe(key, store.getInt(key)));
    }
    shown_.clear();
    for (auto& s : sliders) {
        // Unset sliders get an entry too, which keeps shown_ at the same indices as sliders for
        // Update.
        shown_.push_back(s.valid() ? percent(store.getInt(s->gameObject().name())) : 0);
        // Set to the number just put in shown_, so Update does not take this for a move by the
        // player.
        if (s.valid())
            s->setValueWithoutNotify(static_cast<float>(shown_.back()));
    }
    for (auto& o : bindings) {
        if (!o.valid())
            continue;
        // Cuts off the leading "Bind" to get the action's id; buttons whose id is unknown keep
        // their label.
        const std::string id = o->name().substr(std::string_view("Bind").size());
        const controls::Binding* b = controls::byId(id);
        if (!b)
            continue;
        o->findChild("Label")->getComponent<engine::Text>()->setText(
            id == waiting_ ? std::string(kWaiting) : keysText(runtime(), b->act));
    }
    // A swap note takes the place of the list of extra keys until it is cleared.
    if (KeysNote.valid())
        KeysNote->setText(swapNote_.empty() ? otherKeys() : swapNote_);
}

void SettingsHandler::apply() { applyStored(runtime()); }

// Reads every option afresh and needs no panel, so it can be repeated after each single change.
void SettingsHandler::applyStored(engine::Runtime& rt)
{
    auto& store = rt.settings();
    auto& audio = rt.service<engine::AudioService>();
    audio.setVolume(percent(store.getInt(keys::MasterVolume)) / 100.0f);
    audio.setEffectsVolume(percent(store.getInt(keys::EffectsVolume)) / 100.0f);
    language::use(rt, store.getInt(keys::Language));
    // Low draws the sun's shadow over half the distance: fewer casters, a finer map near the hero.
    const int shadows = store.getInt(keys::ShadowQuality);
    auto& render = rt.service<engine::RenderService>();
    // Starts from a new Environment's distance, not the current one, so repeated calls on Low do
    // not halve it again and again.
    render.environment.shadowDistance = engine::Environment{}.shadowDistance * (shadows == 1 ? 0.5f : 1.0f);
    // Reaches only the lights that exist now, so lights of a scene loaded later need another call.
    for (auto* sun : rt.findObjectsOfType<engine::Light>())
        sun->shadows = shadows != 2;
    render.setRenderScale(percent(store.getInt(keys::ResolutionScale)) / 100.0f);
    const int quality = store.getInt(keys::RenderQuality);
    // Any value but 1 or 2, including 0 for never stored, means Auto, matching what describe
    // shows.
    render.setQuality(quality == 1 ? engine::RenderService::Quality::High
                      : quality == 2 ? engine::RenderService::Quality::Low
                                     : engine::RenderService::Quality::Auto);
}

} // namespace game
