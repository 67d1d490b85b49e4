// The controls table, and the bindings a player has made of it.
#include "game/core/Controls.h"

#include <map>
#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/runtime/Runtime.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/Settings.h"

namespace game::controls {

namespace {

// Keys that serve more than one action, each in its own form or way.
constexpr std::string_view kM = "M";
constexpr std::string_view kF = "F";
constexpr std::string_view kSpace = "Space";
constexpr std::string_view kLeftControl = "LeftControl";
constexpr std::string_view kMouseRight = "MouseRight";
// No key name but a text for the players' table; canRebind turns down Walk and Fly because their
// first entry is this.
constexpr std::string_view kWasd = "W A S D";
constexpr std::string_view kArrows = "arrow keys";
constexpr std::string_view kLeftStick = "left stick";
constexpr std::string_view kStick = "Joystick";
constexpr std::string_view kFire1 = "Fire1";
constexpr std::string_view kShot = "射";
constexpr std::string_view kPadA = "PadA";
constexpr std::string_view kPadB = "PadB";
constexpr std::string_view kPadFire = "PadRightTrigger";

// Walking, flying and camera axes are the input layer's own; their rows are here for the players' table.
const std::vector<Binding> kTable = {
    {Act::Walk, Form::Robot, "Walk", "walk", {{kWasd}, {kArrows}}, {{kLeftStick}}, "", {kStick}, "",
     "walk, relative to the camera (25 m/s: it is a giant; 40 m/s sprinting)"},
    // The stick's four ways from keys, on foot and in the air alike; they drive the input layer's two axes.
    {Act::Ahead, Form::Robot, "Ahead", "ahead", {{"W"}, {"Up"}}, {{kLeftStick}}, "", {kStick}, "",
     "walk ahead; in the helicopter, fly ahead"},
    {Act::Back, Form::Robot, "Back", "back", {{"S"}, {"Down"}}, {{kLeftStick}}, "", {kStick}, "",
     "walk back; in the helicopter, fly back"},
    {Act::Left, Form::Robot, "Left", "left", {{"A"}, {"Left"}}, {{kLeftStick}}, "", {kStick}, "",
     "walk left; in the helicopter, turn left"},
    {Act::Right, Form::Robot, "Right", "right", {{"D"}, {"Right"}}, {{kLeftStick}}, "", {kStick}, "",
     "walk right; in the helicopter, turn right"},
    {Act::Punch, Form::Robot, "Punch", "punch", {{"L", true}, {"MouseLeft", true}}, {{"PadX", true}}, "Punch",
     {"PunchButton"}, "拳", "punch; the fist blasts what it lands on"},
    {Act::Jump, Form::Robot, "Jump", "jump", {{"J", true}, {kSpace, true}}, {{kPadA, true}}, "Jump", {"Jump"}, "跳",
     "jump; landing on an enemy or a structure after a jump slams it (J also calls in enemies nearby)"},
    {Act::Slam, Form::Robot, "Slam", "ground-pound", {{"G"}}, {{"PadRightShoulder"}}, "", {"Attack"}, "砸",
     "ground-pound: everything within 15 m is hit"},
    {Act::Fireball, Form::Robot, "Fireball", "fireball", {{"R"}}, {{"PadUp"}}, "", {"fireBall"}, "火", "fireball"},
    {Act::Kick, Form::Robot, "Kick", "kick", {{"H", true}}, {{kPadB, true}}, "Kick", {"KickButton"}, "踢",
     "kick: for 2 s the foot shoves what it meets (the on-screen control shows when an enemy is near)"},
    {Act::Sprint, Form::Robot, "Sprint", "sprint", {{kM}, {"LeftShift"}}, {{"PadLeftStick"}}, "Sprint",
     {"SprintButton"}, "冲", "sprint while held: 1.6 times as fast as the walk; the on-screen control drains stamina"},
    {Act::ShootOn, Form::Robot, "ShootOn", "shooting mode on", {{"1"}}, {{"PadLeftTrigger"}}, "", {"ShootStart"},
     "枪", "over-the-shoulder aim with a crosshair"},
    {Act::ShootOff, Form::Robot, "ShootOff", "shooting mode off", {{"2"}}, {{"PadLeftShoulder"}}, "", {"ShootEnd"},
     "收", "back to the follow view"},
    {Act::GunChange, Form::Robot, "GunChange", "change gun", {{"5"}}, {{"PadRight"}}, "", {"GunChanger"}, "换",
     "next of four guns, then fists only (5 also swings a kick)"},
    {Act::Fire, Form::Robot, "Fire", "fire", {{kF}, {kLeftControl, true}, {kMouseRight}}, {{kPadFire}}, kFire1,
     {"FireButton", "FireButton2"}, kShot,
     "fire while held, in shooting mode; with 射 or LeftControl the energy bar drains as the gun fires "
     "(not with the first gun)"},
    {Act::Transform, Form::Robot, "Transform", "transform", {{kM}}, {{"PadY"}}, "Transform", {"TransformButton"},
     "变", "turn into the helicopter and back (M also starts a sprint on foot)"},
    {Act::Fly, Form::Helicopter, "Fly", "fly", {{kWasd}, {kArrows}}, {{kLeftStick}}, "", {kStick}, "",
     "fly ahead and back, turn"},
    {Act::Climb, Form::Helicopter, "Climb", "climb", {{"E", true}, {kSpace, true}}, {{kPadA, true}}, "Ascend",
     {"AscendButton"}, "升", "climb while held"},
    {Act::Sink, Form::Helicopter, "Sink", "sink", {{"Q", true}}, {{kPadB, true}}, "Descend", {"DescendButton"}, "降",
     "sink while held"},
    {Act::HeliFire, Form::Helicopter, "HeliFire", "fire", {{kF}, {kLeftControl, true}, {kMouseRight}}, {{kPadFire}},
     kFire1, {"HeliFireButton"}, kShot, "the helicopter's gun, while held"},
    {Act::Camera, Form::Robot, "Camera", "camera", {{"mouse"}}, {{"right stick"}}, "", {}, "",
     "turn the camera; in shooting mode and in the helicopter it aims"},
    // The same turns from keys, for a player without a mouse; in either form, like the camera itself.
    {Act::TurnLeft, Form::Robot, "TurnLeft", "turn left", {{"U"}}, {{"right stick"}}, "", {}, "左转", "turn the camera or the aim left"},
    {Act::TurnRight, Form::Robot, "TurnRight", "turn right", {{"O"}}, {{"right stick"}}, "", {}, "右转", "turn the camera or the aim right"},
    {Act::LookUp, Form::Robot, "LookUp", "aim up", {{"I"}}, {{"right stick"}}, "", {}, "上瞄", "tip the aim up"},
    {Act::LookDown, Form::Robot, "LookDown", "aim down", {{"K"}}, {{"right stick"}}, "", {}, "下瞄", "tip the aim down"},
    {Act::Pause, Form::Robot, "Pause", "pause", {{"Escape"}, {"P"}}, {{"PadStart"}}, "", {"Pause"}, "II",
     "pause and resume, in either form"},
};

// The player's own first key and first pad button, by action, and the names each action is queried by as
// keys (the first key and pad button, and the others that hold no named button), interned once and again
// after each change of binding. One set per runtime, as its settings are.
struct PlayerKeys {
    // Only keys that differ from the shipped ones are kept here, so a missing entry means the
    // shipped key.
    std::map<Act, std::string> key, pad;
    // Filled on first query. An entry has to go whenever its action's first key or pad button
    // changes, or held and the others would go on asking for the old key.
    std::map<Act, std::vector<engine::Name>> queried;
};

PlayerKeys& player(engine::Runtime& rt) { return rt.state<PlayerKeys>(); }

// Copies the shipped list and puts the player's own name, if there is one, in its first place. The
// first entry keeps its holdsButton flag, and the later entries stay as shipped. The new name is a
// view into the player's map, so the list must be used up before that action is rebound or the
// bindings are reset.
std::vector<Key> current(const std::vector<Key>& shipped, const std::map<Act, std::string>& own, Act act)
{
    std::vector<Key> out = shipped;
    if (auto it = own.find(act); it != own.end() && !out.empty())
        out.front().name = it->second;
    return out;
}

// The prefix alone decides which of an action's two lists a name belongs to; mouse buttons
// therefore count with the keyboard.
bool isPad(std::string_view name) { return name.starts_with("Pad"); }

// Pausing, moving and turning the view work on foot and in flight, so their keys must clash with neither form's.
bool eitherForm(Act act)
{
    return act == Act::Pause || act == Act::Ahead || act == Act::Back || act == Act::Left || act == Act::Right || act == Act::TurnLeft || act == Act::TurnRight || act == Act::LookUp ||
           act == Act::LookDown;
}

// Builds the list once for each action and answers from the map afterwards. For Fire it holds F,
// MouseRight and PadRightTrigger: LeftControl is left out because it is not first and reaches the
// action through Fire1. The reference is good until the action is rebound or the bindings are
// reset.
const std::vector<engine::Name>& queried(engine::Runtime& rt, Act act)
{
    auto& all = player(rt).queried;
    if (auto it = all.find(act); it != all.end())
        return it->second;
    std::vector<engine::Name> names;
    for (const auto& list : {keys(rt, act), padKeys(rt, act)})
        for (size_t i = 0; i < list.size(); ++i)
            if (i == 0 || !list[i].holdsButton)
                names.emplace_back(list[i].name);
    return all.emplace(act, std::move(names)).first->second;
}

// True as soon as one queried key satisfies the query; the keys are not weighed against each
// other. So released can be true for one key while another key of the same action is still down.
template <typename Query> bool any(engine::Runtime& rt, Act act, Query query)
{
    const engine::Input& in = rt.input();
    for (engine::Name k : queried(rt, act))
        if (query(in, k))
            return true;
    return false;
}

// Turns a name into the number that is stored: its place plus 1 for a keyboard key, plus 1001 for
// a button, and 0 for a name in neither list. Because places are stored, reordering the engine's
// lists would change what saved numbers mean.
int32_t storedValue(std::string_view name)
{
    const auto board = engine::keyNames();
    for (size_t i = 0; i < board.size(); ++i)
        if (name == board[i].name)
            return static_cast<int32_t>(i) + 1;
    const auto buttons = engine::buttonKeyNames();
    for (size_t i = 0; i < buttons.size(); ++i)
        if (name == buttons[i].name)
            return static_cast<int32_t>(i) + 1001;
    return 0;
}

// The inverse of storedValue: 1 gives the first keyboard name, 1001 the first button name.
// Anything outside both ranges, 0 and negative numbers included, gives an empty view, which
// loadBindings takes as no binding. The keyboard range is tested first, so the two stay apart only
// while there are at most 1000 keyboard names.
std::string_view storedName(int32_t value)
{
    const auto board = engine::keyNames();
    const auto buttons = engine::buttonKeyNames();
    if (value >= 1 && value <= static_cast<int32_t>(board.size()))
        return board[value - 1].name;
    if (value >= 1001 && value < 1001 + static_cast<int32_t>(buttons.size()))
        return buttons[value - 1001].name;
    return {};
}

std::string joined(const std::vector<Key>& keys)
{
    std::string out;
    for (const Key& k : keys)
        out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

} // namespace

const std::vector<Binding>& all() { return kTable; }

// An action without a row is a programming error and throws; a new Act therefore needs its row in
// kTable.
const Binding& of(Act act)
{
    for (const Binding& b : kTable)
        if (b.act == act)
            return b;
    throw std::logic_error("no control for an action");
}

// Unlike of, an unknown id is an ordinary answer here: null, which the caller has to check.
const Binding* byId(std::string_view id)
{
    for (const Binding& b : kTable)
        if (b.id == id)
            return &b;
    return nullptr;
}

std::vector<Key> keys(engine::Runtime& rt, Act act) { return current(of(act).keys, player(rt).key, act); }
std::vector<Key> padKeys(engine::Runtime& rt, Act act) { return current(of(act).pad, player(rt).pad, act); }

// The same name as the front of keys(), without building the list. When it is the player's own
// key, the view ends with the next change to that binding.
std::string_view key(engine::Runtime& rt, Act act)
{
    const auto& own = player(rt).key;
    auto it = own.find(act);
    return it != own.end() ? std::string_view(it->second) : of(act).keys.front().name;
}

std::string_view button(Act act) { return of(act).button; }

bool held(engine::Runtime& rt, Act act)
{
    return any(rt, act, [](const engine::Input& i, engine::Name k) { return i.getKey(k); });
}
bool pressed(engine::Runtime& rt, Act act)
{
    return any(rt, act, [](const engine::Input& i, engine::Name k) { return i.getKeyDown(k); });
}
bool released(engine::Runtime& rt, Act act)
{
    return any(rt, act, [](const engine::Input& i, engine::Name k) { return i.getKeyUp(k); });
}

void bindKeys(engine::Runtime& rt)
{
    engine::Input& input = rt.input();
    for (const Binding& b : kTable)
        if (!b.button.empty())
            input.unbindButton(b.button);
    for (const Binding& b : kTable)
        for (const auto& list : {keys(rt, b.act), padKeys(rt, b.act)})
            for (const Key& k : list)
                if (k.holdsButton)
                    input.bindKey(k.name, b.button);
    static const struct {
        Act act;
        const engine::Name& axis;
        float direction;
    } ways[] = {{Act::Ahead, engine::Input::kVertical, 1.0f},
                {Act::Back, engine::Input::kVertical, -1.0f},
                {Act::Left, engine::Input::kHorizontal, -1.0f},
                {Act::Right, engine::Input::kHorizontal, 1.0f}};
    input.unbindAxisKeys(engine::Input::kHorizontal);
    input.unbindAxisKeys(engine::Input::kVertical);
    for (const auto& w : ways)
        for (const Key& k : keys(rt, w.act))
            input.bindAxisKey(k.name, w.axis, w.direction);
}

// Judges by the shipped keyboard key, so the answer does not depend on what the player has chosen,
// and it holds for the pad button too.
bool canRebind(Act act) { return engine::isKeyName(of(act).keys.front().name); }

bool rebind(engine::Runtime& rt, Act act, std::string_view keyName, std::vector<Act>* swapped)
{
    if (!canRebind(act) || !engine::isKeyName(keyName))
        return false;
    const Binding& b = of(act);
    const bool pad = isPad(keyName);
    // The four ways are the stick's on a pad.
    const bool way = act == Act::Ahead || act == Act::Back || act == Act::Left || act == Act::Right;
    if (pad && (b.pad.empty() || way))
        return false;
    PlayerKeys& keysNow = player(rt);
    auto& own = pad ? keysNow.pad : keysNow.key;
    const std::string before((pad ? padKeys(rt, act) : keys(rt, act)).front().name);
    auto set = [&](Act a, std::string_view name) {
        keysNow.queried.erase(a);
        const Binding& r = of(a);
        if (name == (pad ? r.pad : r.keys).front().name)
            own.erase(a);
        else
            own[a] = std::string(name);
    };
    // A key another action of the same form already starts with: the two swap, so that neither is left
    // without a key and no key does two things (pause goes with both forms).
    for (const Binding& other : kTable) {
        if (other.act == act || !canRebind(other.act) || (pad && other.pad.empty()))
            continue;
        const bool sameForm = other.form == b.form || eitherForm(other.act) || eitherForm(act);
        if (sameForm && (pad ? padKeys(rt, other.act) : keys(rt, other.act)).front().name == keyName) {
            set(other.act, before);
            if (swapped)
                swapped->push_back(other.act);
        }
    }
    set(act, keyName);
    return true;
}

// Own keys and cached names go together, so no query can answer from a stale list. The settings
// keep their values until storeBindings runs.
void resetBindings(engine::Runtime& rt) { player(rt) = {}; }

// The id is part of the saved name: changing one in the table leaves the player's earlier binding
// unread.
std::string storedKey(const Binding& b, bool pad) { return std::string(pad ? "Pad" : "Key") + std::string(b.id); }

std::vector<std::string> storedKeys()
{
    std::vector<std::string> out;
    for (const Binding& b : kTable)
        if (canRebind(b.act))
            for (bool pad : {false, true})
                out.push_back(storedKey(b, pad));
    return out;
}

// Starts from the shipped keys and replays each stored one through rebind, swaps included. With
// Punch stored as J and Jump as L, the first step already gives Jump L, and the second finds no
// clash and changes nothing.
void loadBindings(engine::Runtime& rt)
{
    const engine::Settings& settings = rt.settings();
    resetBindings(rt);
    for (const Binding& b : kTable) {
        if (!canRebind(b.act))
            continue;
        for (bool pad : {false, true}) {
            std::string_view name = storedName(settings.getInt(storedKey(b, pad)));
            // rebind picks the list by the name, so a pad button stored under a "Key" entry would
            // change the pad binding; such a mismatch is skipped.
            if (!name.empty() && isPad(name) == pad)
                rebind(rt, b.act, name);
        }
    }
}

void storeBindings(engine::Runtime& rt)
{
    engine::Settings& settings = rt.settings();
    const PlayerKeys& keysNow = player(rt);
    for (const Binding& b : kTable) {
        if (!canRebind(b.act))
            continue;
        for (bool pad : {false, true}) {
            const auto& own = pad ? keysNow.pad : keysNow.key;
            auto it = own.find(b.act);
            const int32_t value = it == own.end() ? 0 : storedValue(it->second);
            const std::string k = storedKey(b, pad);
            // A shipped key counts as 0, the same as an absent setting, so untouched actions add
            // no entries, while a key put back to the shipped one overwrites its old number with
            // 0.
            if (settings.getInt(k) != value)
                settings.setInt(k, value);
        }
    }
}

// Prints the shipped table and needs no runtime, so a player's bindings do not show in it. Texts
// go into the cells as they are; a vertical bar or line break in one would split its row.
std::string markdownTable()
{
    std::string out = "| action | keyboard and mouse | gamepad | on screen | what it does |\n|---|---|---|---|---|\n";
    for (const Binding& b : kTable) {
        std::string screen(b.label);
        // Without a label, Walk and Fly read "the stick" because they have an on-screen object,
        // and Camera, which has none, gets "-".
        if (screen.empty())
            screen = b.controls.empty() ? "-" : "the stick";
        std::string action(b.name);
        // Fire and HeliFire are both named "fire"; the prefix tells their rows apart.
        if (b.form == Form::Helicopter)
            action = "helicopter: " + action;
        out += "| " + action + " | " + joined(b.keys) + " | " + joined(b.pad) + " | " + screen + " | " +
               std::string(b.does) + " |\n";
    }
    return out;
}

} // namespace game::controls
