// The one table of the hero's controls: every action with its keys and mouse buttons, its gamepad buttons,
// its on-screen control and what it does. Components ask it whether an action's input is down, the scene
// names and labels its controls from it, the settings panel rebinds it, the README prints it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Runtime;
} // namespace engine

namespace game::controls {

enum class Form { Robot, Helicopter };

enum class Act {
    Walk,
    Ahead,
    Back,
    Left,
    Right,
    Punch,
    Jump,
    Slam,
    Fireball,
    Kick,
    Sprint,
    ShootOn,
    ShootOff,
    GunChange,
    Fire,
    Transform,
    Fly,
    Climb,
    Sink,
    HeliFire,
    Camera,
    TurnLeft,
    TurnRight,
    LookUp,
    LookDown,
    Pause,
};
inline constexpr Act kLastAct = Act::Pause;

struct Key {
    std::string_view name;
    bool holdsButton = false; // the key holds the action's named button, as its on-screen control does
};

struct Binding {
    Act act;
    Form form;
    std::string_view id; // names the stored bindings: "Key" + id, "Pad" + id
    std::string_view name;
    // Keyboard keys and mouse buttons; the first is queried as a key, and is the one a player rebinds.
    // Entries that are no key name ("W A S D", "mouse") describe an axis for the players' table.
    std::vector<Key> keys;
    std::vector<Key> pad; // gamepad buttons ("PadA") and sticks, the same way
    // The named button the on-screen control holds while touched; empty: the control is a button that
    // calls the operation it is named after.
    std::string_view button;
    std::vector<std::string_view> controls; // on-screen objects; none for the camera, which is desk and pad only
    std::string_view label;
    std::string_view does;
};

// The table as shipped, before any rebinding.
const std::vector<Binding>& all();
const Binding& of(Act act);
const Binding* byId(std::string_view id);

// The keys in force now in this runtime (rebinding changes the first of each list).
std::vector<Key> keys(engine::Runtime& rt, Act act);
std::vector<Key> padKeys(engine::Runtime& rt, Act act);
// The action's first key now, as its component queries it.
std::string_view key(engine::Runtime& rt, Act act);
std::string_view button(Act act);

// Whether the action's keys are down: the first keyboard key and the first pad button always, others that
// hold no named button (those reach the action through the button instead, as a touch does).
bool held(engine::Runtime& rt, Act act);
bool pressed(engine::Runtime& rt, Act act);
bool released(engine::Runtime& rt, Act act);

// Lets every holding key and pad button hold its action's named button, dropping keys rebound away.
void bindKeys(engine::Runtime& rt);

// Rebinding. A pad button replaces the action's first pad button, a key or mouse button its first key;
// an action of the same form that started with that key takes the old one in exchange (and is added to
// `swapped`). False for an action that only an axis drives, or a name that is no key.
bool canRebind(Act act);
bool rebind(engine::Runtime& rt, Act act, std::string_view keyName, std::vector<Act>* swapped = nullptr);
// Back to the shipped keys.
void resetBindings(engine::Runtime& rt);
// Stored with the settings: 0 (absent) is the shipped key, 1.. a keyboard key by its place in
// engine::keyNames(), 1001.. a mouse or pad button by its place in engine::buttonKeyNames().
void loadBindings(engine::Runtime& rt);
void storeBindings(engine::Runtime& rt);
std::string storedKey(const Binding& b, bool pad);
// Every stored binding key, for tools that list what the game stores.
std::vector<std::string> storedKeys();

// The README's controls table, which sits between these two lines there.
std::string markdownTable();
inline constexpr std::string_view kTableBegin = "<!-- controls table: made by colossus_controls -->";
inline constexpr std::string_view kTableEnd = "<!-- end of controls table -->";

} // namespace game::controls
