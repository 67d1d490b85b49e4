// Every action of the hero, played in the gameplay scene as the game builds it: its key, its gamepad button
// and its on-screen control each reach the same move.
#include <functional>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "engine/platform/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/HeroControls.h"

namespace {

using testing_support::HeroPlay;

// Counts error lines over the whole log so far, so callers take the count before the input and
// compare it afterwards. Errors logged while the scene was being set up then don't fail the case.
size_t errorLines(HeroPlay& p)
{
    size_t n = 0;
    for (const auto& l : p.runtime().log().lines())
        n += l.level == engine::LogLevel::Error ? 1 : 0;
    return n;
}

// Gives the newest line, whatever its level, for use in failure messages. An empty log gives an
// empty string, because back() on an empty container is undefined.
std::string lastLine(HeroPlay& p)
{
    const auto& lines = p.runtime().log().lines();
    return lines.empty() ? std::string() : lines.back().text;
}

// One row describes one move and becomes three tests, one for each way of giving the input. The
// measure and happened functions work as a pair: whatever measure packs into the vector, happened
// must know how to read.
struct Case {
    const char* name;
    const char* key;     // what the player presses on a keyboard
    // ReachesItsMove compares this text with "left stick" exactly and then drives an axis. Any
    // other text goes to the input as a button name, so a misspelt stick would be pressed as a
    // button.
    const char* pad;     // what the player presses on a gamepad ("left stick": pushed ahead)
    const char* control; // what the player touches on the screen
    // Sets the length of the run too: 45 frames when held, 20 when tapped.
    bool held;           // held for a while rather than tapped
    bool flying;         // played in helicopter form
    // May be null. It runs after the change to helicopter form and before the start value is read,
    // so what it moves or switches on does not count as the move itself.
    std::function<void(HeroPlay&)> before;
    // Reads what the move should change, before the input and after each frame of it.
    std::function<glm::vec3(HeroPlay&)> measure;
    // Gets the value from before the input and the latest one. It is asked after each frame until
    // it first says yes.
    std::function<bool(glm::vec3 start, glm::vec3 now)> happened;
};

// Packs a yes or no into a vector so that switches and positions fit the same measure signature.
// Yes becomes (1, 1, 1) and no (0, 0, 0).
auto flag(std::function<bool(HeroPlay&)> f)
{
    return [f](HeroPlay& p) { return glm::vec3(f(p) ? 1.0f : 0.0f); };
}
// Demands a change, not just a state: a flag already up before the input can never pass. Exact
// comparison works because flag() yields only 0 or 1.
bool turnedOn(glm::vec3 start, glm::vec3 now) { return start.x == 0.0f && now.x == 1.0f; }
// Takes the HeroPlay accessor as a member pointer, so one helper serves both the robot and the
// helicopter. The object is asked for anew on each reading.
auto position(engine::GameObject& (HeroPlay::*form)())
{
    return [form](HeroPlay& p) { return (p.*form)().transform().position(); };
}
bool walked(glm::vec3 start, glm::vec3 now) { return glm::length(glm::vec2(now.x - start.x, now.z - start.z)) > 3.0f; }
bool rose(glm::vec3 start, glm::vec3 now) { return now.y > start.y + 1.0f; }
bool fell(glm::vec3 start, glm::vec3 now) { return now.y < start.y - 1.0f; }
// A shot sets the time before which no next one is fired.
bool shot(glm::vec3 start, glm::vec3 now) { return now.x > start.x; }

// Setup for the rows that need shooting mode on first. ShootingModeOff depends on it as well: its
// flag must read 0 at the start for turnedOn to accept the change.
void shootingMode(HeroPlay& p) { p.tap("ShootStart"); }

// Built on the first call and shared from then on. Tests carry only a row's index, so the number
// of tests, their names and their data all come from this one table.
const std::vector<Case>& cases()
{
    static const std::vector<Case> table = {
        {"Walk", "W", "left stick", "Joystick", true, false, nullptr, position(&HeroPlay::robot), walked},
        {"Punch", "L", "PadX", "PunchButton", false, false, nullptr,
         flag([](HeroPlay& p) { return p.melee().punching && game::PunchHandler::shared(p.runtime()).PunchOccured; }), turnedOn},
        {"Jump", "J", "PadA", "Jump", false, false, nullptr, position(&HeroPlay::robot), rose},
        {"JumpArmsTheSlam", "J", "PadA", "Jump", false, false, nullptr,
         flag([](HeroPlay& p) { return game::JumpHandler::shared(p.runtime()).JumpHappened && p.animator().currentState().isName("Jump"); }),
         turnedOn},
        {"JumpOnSpace", "Space", "PadA", "Jump", false, false, nullptr, position(&HeroPlay::robot), rose},
        {"Slam", "G", "PadRightShoulder", "Attack", false, false, nullptr, flag([](HeroPlay& p) { return p.walker().attack; }), turnedOn},
        {"Fireball", "R", "PadUp", "fireBall", false, false, nullptr, flag([](HeroPlay& p) { return p.walker().fire; }),
         turnedOn},
        {"Kick", "H", "PadB", "KickButton", false, false,
         [](HeroPlay& p) {
             // The on-screen kick shows when an enemy is within reach: stand next to one.
             engine::GameObject* enemy = p.runtime().findWithTag(game::tags::Enemy).tryGet();
             // ASSERT_NE needs a function returning void, which this lambda is. It guards the
             // dereference of the enemy just below.
             ASSERT_NE(enemy, nullptr);
             p.robot().transform().setPosition(enemy->transform().position() + glm::vec3(5, 0, 0));
             // Waits up to 60 frames and stops as soon as the button is there. If it never shows,
             // the check for the control in ReachesItsMove reports it.
             for (int i = 0; i < 60 && !p.control("KickButton"); ++i)
                 p.frame();
         },
         flag([](HeroPlay& p) {
             // Both must hold in the same frame: the shared kick switch and the animator being in
             // its "Kick" state.
             return game::FireManagerScript::shared(p.runtime()).ShouldKick && p.animator().currentState().isName("Kick");
         }),
         turnedOn},
        {"Sprint", "M", "PadLeftStick", "SprintButton", true, false, nullptr,
         flag([](HeroPlay& p) { return p.animator().getBool("SprintAnim"); }), turnedOn},
        {"ShootingModeOn", "1", "PadLeftTrigger", "ShootStart", false, false, nullptr,
         flag([](HeroPlay& p) { return p.guns().startFire && p.object("Player/FireCam").activeSelf(); }), turnedOn},
        {"ShootingModeOff", "2", "PadLeftShoulder", "ShootEnd", false, false, shootingMode,
         flag([](HeroPlay& p) { return !p.guns().startFire && !p.object("Player/FireCam").activeSelf(); }),
         turnedOn},
        {"GunChanger", "5", "PadRight", "GunChanger", false, false, nullptr,
         flag([](HeroPlay& p) {
             return p.guns().count == 1 && p.object("Player/Body/Torso/RightArm/RightForearm/Gun1").activeSelf();
         }),
         turnedOn},
        {"Fire", "F", "PadRightTrigger", "FireButton", true, false, shootingMode,
         [](HeroPlay& p) { return glm::vec3(p.gun().nextFire); }, shot},
        {"FireOnLeftControl", "LeftControl", "PadRightTrigger", "FireButton2", true, false, shootingMode,
         [](HeroPlay& p) { return glm::vec3(p.gun().nextFire); }, shot},
        {"Transform", "M", "PadY", "TransformButton", false, false, nullptr,
         flag([](HeroPlay& p) { return !p.change().RobotActive && p.shown("Canvas/CarCanvas"); }), turnedOn},
        {"Fly", "W", "left stick", "Joystick", true, true, nullptr, position(&HeroPlay::heli), walked},
        {"Climb", "E", "PadA", "AscendButton", true, true, nullptr, position(&HeroPlay::heli), rose},
        {"ClimbOnSpace", "Space", "PadA", "AscendButton", true, true, nullptr, position(&HeroPlay::heli), rose},
        {"Sink", "Q", "PadB", "DescendButton", true, true, nullptr, position(&HeroPlay::heli), fell},
        {"HeliFire", "F", "PadRightTrigger", "HeliFireButton", true, true, nullptr,
         [](HeroPlay& p) { return glm::vec3(p.heliGun().nextFire); }, shot},
        {"TransformBack", "M", "PadY", "TransformButton", false, true, nullptr,
         flag([](HeroPlay& p) { return p.change().RobotActive && p.shown("Canvas/RobotCanvas"); }), turnedOn},
        {"Pause", "Escape", "PadStart", "Pause", false, false, nullptr,
         flag([](HeroPlay& p) { return p.shown("Canvas/PausePanel") && p.timeScale() == 0.0f; }), turnedOn},
        {"PauseInTheHelicopter", "Escape", "PadStart", "Pause", false, true, nullptr,
         flag([](HeroPlay& p) { return p.shown("Canvas/PausePanel") && p.timeScale() == 0.0f; }), turnedOn},
    };
    return table;
}

// The order matters: the values are cast from the numbers 0 to 2 of the test parameter and also
// index kByName. A new way needs an entry in both and a wider range in the instantiation.
enum class By { Key, Pad, Control };
const char* const kByName[] = {"ByKey", "ByPad", "ByControl"};

// The parameter is a row index into cases() and a By value as an int. (0, 1), for example, is the
// first row played by pad, named WalkByPad.
class HeroControl : public ::testing::TestWithParam<std::tuple<size_t, int>> {};

TEST_P(HeroControl, ReachesItsMove)
{
    const Case& c = cases()[std::get<0>(GetParam())];
    const By by = static_cast<By>(std::get<1>(GetParam()));
    HeroPlay p;
    if (c.flying)
        p.fly();
    if (c.before)
        c.before(p);
    // Looked for after the setup, since some controls show only in a certain form or mode. Key and
    // pad runs check it too, so each row's control must be there whichever input is used.
    ASSERT_NE(p.control(c.control), nullptr) << c.control << " is not on the screen";
    const glm::vec3 start = c.measure(p);
    // Taken last before the input, so that only errors the move itself logs count against it.
    const size_t errors = errorLines(p);
    const int frames = c.held ? 45 : 20;
    bool happened = false;
    auto& in = p.runtime().input();
    // Wrapped in std::string because comparing two const char* with == would compare addresses,
    // not text.
    if (by == By::Pad && std::string(c.pad) == "left stick") {
        in.setAxis("Vertical", 1.0f, "pad"); // as the window feeds a pad's stick
    } else if (by != By::Control) {
        // Keys and pad buttons go through the same calls and differ only in the name passed.
        const char* k = by == By::Key ? c.key : c.pad;
        if (c.held)
            in.setKey(k, true);
        else
            in.press(k);
    } else {
        p.touchAt(c.control);
        if (std::string(c.control) == "Joystick")
            p.drag({0, -80}); // the stick pushed up: ahead
    }
    // Measures after every frame and stops at the first success, so a state that lasts a single
    // frame is still caught.
    for (int i = 0; i < frames && !happened; ++i) {
        p.frame();
        // A tapped control is let go once one frame has run with the finger down. A held one stays
        // touched for the whole loop.
        if (by == By::Control && !c.held && i == 0)
            p.letGo();
        happened = c.happened(start, c.measure(p));
    }
    EXPECT_TRUE(happened) << kByName[static_cast<int>(by)] << ": "
                          << (by == By::Key ? c.key : by == By::Pad ? c.pad : c.control);
    EXPECT_EQ(errorLines(p), errors) << lastLine(p);
}

// Pairs every row with each of the three ways: 23 rows give 69 tests. The upper end of Range is
// left out, so (0, 3) yields 0, 1 and 2.
INSTANTIATE_TEST_SUITE_P(KeyPadAndControl, HeroControl,
                         ::testing::Combine(::testing::Range<size_t>(0, cases().size()), ::testing::Range(0, 3)),
                         [](const ::testing::TestParamInfo<HeroControl::ParamType>& info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // wants each name once, so a row's name must be unique and free of
                             // spaces.
                             return std::string(cases()[std::get<0>(info.param)].name) +
                                    kByName[std::get<1>(info.param)];
                         });

// Each key the table gives an action is the one the cases above press, and each control is where they touch.
TEST(HeroControls, TheTableNamesTheKeysAndControlsThePlayerUses)
{
    using game::controls::Act;
    const struct {
        Act act;
        const char* key;
        const char* control;
    } expected[] = {{Act::Punch, "L", "PunchButton"},       {Act::Jump, "J", "Jump"},
                    {Act::Slam, "G", "Attack"},              {Act::Fireball, "R", "fireBall"},
                    {Act::Kick, "H", "KickButton"},          {Act::Sprint, "M", "SprintButton"},
                    {Act::ShootOn, "1", "ShootStart"},       {Act::ShootOff, "2", "ShootEnd"},
                    {Act::GunChange, "5", "GunChanger"},     {Act::Fire, "F", "FireButton"},
                    {Act::Transform, "M", "TransformButton"}, {Act::Climb, "E", "AscendButton"},
                    {Act::Sink, "Q", "DescendButton"},       {Act::HeliFire, "F", "HeliFireButton"}};
    // Only the first key and first control of each action are compared, so their order in the
    // table matters. Alternatives such as Space for the jump are played by rows of cases()
    // instead.
    for (const auto& e : expected) {
        EXPECT_EQ(game::controls::of(e.act).keys.front().name, e.key);
        EXPECT_EQ(game::controls::of(e.act).controls.front(), e.control);
    }
}

// The scene draws each control the table names, with the table's label, holding the table's button.
TEST(HeroControls, EveryControlInTheTableIsInTheSceneWithItsLabel)
{
    HeroPlay p;
    for (const auto& b : game::controls::all())
        for (auto name : b.controls) {
            // Collects every match rather than the first, because a labelled control must exist
            // exactly once while an unlabelled one may appear several times.
            std::vector<engine::GameObject*> found;
            for (auto* r : p.runtime().findObjectsOfType<engine::UiRect>(true))
                if (r->gameObject().name() == name)
                    found.push_back(&r->gameObject());
            ASSERT_FALSE(found.empty()) << name;
            // Without a label only the presence of the control is checked, not its button.
            if (b.label.empty())
                continue;
            ASSERT_EQ(found.size(), 1u) << name;
            engine::GameObject& c = *found.front();
            EXPECT_EQ(c.findChild("Label")->getComponent<engine::Text>()->text(), b.label) << name;
            // An entry with no button name must be a plain Button; one with a name must be a
            // VirtualButton holding that same name.
            if (b.button.empty())
                EXPECT_TRUE(c.getComponent<engine::Button>().valid()) << name;
            else
                EXPECT_EQ(c.getComponent<engine::VirtualButton>()->buttonName, b.button) << name;
        }
}

// 换 reaches the gun changer, and firing the second gun drains the energy bar.
TEST(HeroControls, TheGunChangerSelectsGunsAndFiringDrainsEnergy)
{
    HeroPlay p;
    p.tap("GunChanger");
    // The second tap is needed: the check below expects currentGun to be 1 after two taps.
    p.tap("GunChanger");
    EXPECT_EQ(game::FireManagerScript::shared(p.runtime()).currentGun, 1);
    p.tap("ShootStart");
    auto& energy = *p.runtime().findWithTag(game::tags::HealthHandler)->getComponent<game::HealthStaminaHandler>()->ExpBar;
    // Read once shooting mode is on and just before the trigger is touched, so the drop can only
    // be measured across the firing.
    const float full = energy.fillAmount();
    p.touchAt("FireButton");
    p.frame(10);
    p.letGo();
    p.frame();
    EXPECT_LT(energy.fillAmount(), full);
    // Compared with zero rather than an earlier count, so errors from the scene's start fail this
    // test too.
    EXPECT_EQ(errorLines(p), 0u) << lastLine(p);
}

// The keys keep the swing their own components give them besides the move they now reach.
TEST(HeroControls, KeysKeepTheirOwnAnimations)
{
    // The state is the animation the key plays, which need not match its action: 5 changes the gun
    // in the table above, yet plays "Kick".
    const struct {
        const char* key;
        const char* state;
    } keys[] = {{"5", "Kick"}, {"1", "Fire"}, {"J", "Jump"}, {"G", "Attack"}};
    for (const auto& k : keys) {
        // A fresh game for each key, so a state left by one key cannot pass for the next.
        HeroPlay p;
        p.runtime().input().press(k.key);
        bool played = false;
        for (int i = 0; i < 10 && !played; ++i) {
            p.frame();
            played = p.animator().currentState().isName(k.state);
        }
        EXPECT_TRUE(played) << k.key << " plays " << k.state;
    }
}

// M held in either form: the robot sprints, the craft only changes; nothing fails on the way.
TEST(HeroControls, HoldingMLogsNoErrorInEitherForm)
{
    for (bool flying : {false, true}) {
        HeroPlay p;
        if (flying)
            p.fly();
        // Counted after the change to the helicopter, so only the time with M held is judged.
        const size_t errors = errorLines(p);
        p.runtime().input().setKey("M", true);
        p.frame(60);
        p.runtime().input().setKey("M", false);
        p.frame();
        EXPECT_EQ(errorLines(p), errors) << (flying ? "helicopter: " : "robot: ") << lastLine(p);
        // Read after 61 frames, 60 with M down and one after its release, so the change must still
        // be under way by then.
        EXPECT_TRUE(p.change().changing()) << "M changes the form";
    }
}

} // namespace

// A mouse click off the interface is the table's mouse button (the left punches); one on a control only
// presses the control.
TEST(HeroControls, AClickOffTheInterfacePunchesAndOneOnAControlDoesNot)
{
    HeroPlay p;
    auto& pointers = p.runtime().service<engine::PointerRouter>();
    // Holds the button for up to 15 frames or until a punch shows, then releases it and plays 60
    // more frames, so one click is over before the next begins.
    auto punchedAfterClickAt = [&](glm::vec2 at) {
        pointers.mouseButton(0, true, at);
        bool punched = false;
        for (int i = 0; i < 15 && !punched; ++i) {
            p.frame();
            punched = p.melee().punching;
        }
        pointers.mouseButton(0, false, at);
        p.frame(60);
        return punched;
    };
    EXPECT_FALSE(punchedAfterClickAt(p.centre("GunChanger"))) << "a click on 换 punched as well";
    EXPECT_FALSE(p.runtime().input().getKey("MouseLeft"));
    const glm::vec2 sky{640.0f, 200.0f};
    // Makes sure no control lies under this point; otherwise the click would not test the bare
    // scene.
    ASSERT_EQ(p.ui().controlAt(sky), nullptr);
    EXPECT_TRUE(punchedAfterClickAt(sky));
}
