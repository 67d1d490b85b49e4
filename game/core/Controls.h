// The one table of the hero's controls: every action with its keys, its on-screen control and what it does.
// Components ask it for their keys, the scene names and labels its controls from it, the README prints it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Input;
}

namespace game::controls {

enum class Form { Robot, Helicopter };

enum class Act {
    Walk,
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
};

struct Key {
    std::string_view name;
    bool holdsButton = false; // the key holds the action's named button, as its on-screen control does
};

struct Binding {
    Act act;
    Form form;
    std::string_view name;
    std::vector<Key> keys; // the first is the one the components query
    // The named button the on-screen control holds while touched; empty: the control is a button that
    // calls the operation it is named after.
    std::string_view button;
    std::vector<std::string_view> controls; // on-screen objects
    std::string_view label;
    std::string_view does;
};

const std::vector<Binding>& all();
const Binding& of(Act act);
// The key an action's component queries.
std::string_view key(Act act);
std::string_view button(Act act);
// Lets every holding key hold its action's named button.
void bindKeys(engine::Input& input);
// The README's controls table, which sits between these two lines there.
std::string markdownTable();
inline constexpr std::string_view kTableBegin = "<!-- controls table: made by colossus_controls -->";
inline constexpr std::string_view kTableEnd = "<!-- end of controls table -->";

} // namespace game::controls
