// The controls table.
#include "game/core/Controls.h"

#include <stdexcept>

#include "engine/input/Input.h"

namespace game::controls {

namespace {

// Keys that serve more than one action, each in its own form or way.
constexpr std::string_view kM = "M";
constexpr std::string_view kF = "F";
constexpr std::string_view kSpace = "Space";
constexpr std::string_view kLeftControl = "LeftControl";
constexpr std::string_view kWasd = "W A S D";
constexpr std::string_view kArrows = "arrow keys";
constexpr std::string_view kStick = "Joystick";
constexpr std::string_view kFire1 = "Fire1";
constexpr std::string_view kShot = "射";

// Walking and flying keys are the input layer's own; their rows are here for the players' table.
const std::vector<Binding> kTable = {
    {Act::Walk, Form::Robot, "walk", {{kWasd}, {kArrows}}, "", {kStick}, "",
     "walk, relative to the camera (25 m/s: it is a giant)"},
    {Act::Punch, Form::Robot, "punch", {{"L", true}}, "Punch", {"PunchButton"}, "拳",
     "punch; the fist blasts what it lands on"},
    {Act::Jump, Form::Robot, "jump", {{"J", true}, {kSpace, true}}, "Jump", {"Jump"}, "跳",
     "jump; landing on an enemy or a structure after a jump slams it (J also calls in enemies nearby)"},
    {Act::Slam, Form::Robot, "ground-pound", {{"G"}}, "", {"Attack"}, "砸",
     "ground-pound: everything within 15 m is hit"},
    {Act::Fireball, Form::Robot, "fireball", {{"R"}}, "", {"fireBall"}, "火", "fireball"},
    {Act::Kick, Form::Robot, "kick", {{"H", true}}, "Kick", {"KickButton"}, "踢",
     "kick: for 2 s the foot shoves what it meets (the on-screen control shows when an enemy is near)"},
    {Act::Sprint, Form::Robot, "sprint", {{kM}}, "Sprint", {"SprintButton"}, "冲",
     "sprint while held; the on-screen control drains stamina"},
    {Act::ShootOn, Form::Robot, "shooting mode on", {{"1"}}, "", {"ShootStart"}, "枪",
     "over-the-shoulder aim with a crosshair"},
    {Act::ShootOff, Form::Robot, "shooting mode off", {{"2"}}, "", {"ShootEnd"}, "收", "back to the follow view"},
    {Act::GunChange, Form::Robot, "change gun", {{"5"}}, "", {"GunChanger"}, "换",
     "next of four guns, then fists only (5 also swings a kick)"},
    {Act::Fire, Form::Robot, "fire", {{kF}, {kLeftControl, true}}, kFire1, {"FireButton", "FireButton2"}, kShot,
     "fire while held, in shooting mode; with 射 or LeftControl the energy bar drains as the gun fires "
     "(not with the first gun)"},
    {Act::Transform, Form::Robot, "transform", {{kM}}, "Transform", {"TransformButton"}, "变",
     "turn into the helicopter and back (M also starts a sprint on foot)"},
    {Act::Fly, Form::Helicopter, "fly", {{kWasd}, {kArrows}}, "", {kStick}, "", "fly ahead and back, turn"},
    {Act::Climb, Form::Helicopter, "climb", {{"E", true}, {kSpace, true}}, "Ascend", {"AscendButton"}, "升",
     "climb while held"},
    {Act::Sink, Form::Helicopter, "sink", {{"Q", true}}, "Descend", {"DescendButton"}, "降", "sink while held"},
    {Act::HeliFire, Form::Helicopter, "fire", {{kF}, {kLeftControl, true}}, kFire1, {"HeliFireButton"}, kShot,
     "the helicopter's gun, while held"},
};

std::string joined(const std::vector<Key>& keys)
{
    std::string out;
    for (const Key& k : keys)
        out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

} // namespace

const std::vector<Binding>& all() { return kTable; }

const Binding& of(Act act)
{
    for (const Binding& b : kTable)
        if (b.act == act)
            return b;
    throw std::logic_error("no control for an action");
}

std::string_view key(Act act) { return of(act).keys.front().name; }

std::string_view button(Act act) { return of(act).button; }

void bindKeys(engine::Input& input)
{
    for (const Binding& b : kTable)
        for (const Key& k : b.keys)
            if (k.holdsButton)
                input.bindKey(k.name, b.button);
}

std::string markdownTable()
{
    std::string out = "| action | keys | on screen | what it does |\n|---|---|---|---|\n";
    for (const Binding& b : kTable) {
        std::string screen(b.label);
        if (screen.empty())
            screen = "the stick";
        std::string action(b.name);
        if (b.form == Form::Helicopter)
            action = "helicopter: " + action;
        out += "| " + action + " | " + joined(b.keys) + " | " + screen + " | " + std::string(b.does) + " |\n";
    }
    return out;
}

} // namespace game::controls
