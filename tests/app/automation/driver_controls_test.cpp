// The driver's second round over the real gameplay scene: objects by id, ambiguous paths, the on-screen
// controls held and touched, the pointer, axes, key names and the scene listing.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/automation/ScreenshotHook.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/input/SdlInput.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VirtualControls.h"
#include "tests/support/DriverFixture.h"

using testing_support::DriverFixture;
using testing_support::Json;

namespace {

// Level 1 with its objective dismissed, so the game clock runs and the hero can move.
struct PlayingLevelOne : DriverFixture {
    PlayingLevelOne()
    {
        playLevelOne();
        // Until this click the time scale is 0, so steps would count frames without moving the
        // game clock, and the tests that measure walking or stamina would see no change.
        ok(R"({"op":"click","button":"ObjectiveOK"})");
    }
    // Steps on until the level's typed message waits for its OK, and taps it.
    void readMessage()
    {
        // Looks before it steps, so a message already waiting costs no frames. Gives up after 100
        // rounds of 6 frames, which is 600 frames or ten seconds of game time at the default step
        // of 1/60.
        for (int i = 0; i < 100; ++i) {
            if (shown("Canvas/MissionText/OkButton")) {
                ok(R"({"op":"press","name":"OkButton"})");
                return;
            }
            ok(R"({"op":"step","frames":6})");
        }
        // Records a failure without ending the test, so the caller runs on with the message unread
        // and later checks may fail as a result.
        ADD_FAILURE() << "the typed message never waited for its OK";
    }
    // Keeps the order of the find reply, which the tests rely on when they take the first and
    // second enemy. The request does not ask for inactive objects, so hidden enemies are left out.
    // The strings go into the "path" field of later requests.
    std::vector<std::string> enemyIds()
    {
        std::vector<std::string> ids;
        Json found = ok(R"({"op":"find","tag":"Enemy"})");
        for (const auto& e : found["objects"])
            ids.push_back(e["id"]);
        return ids;
    }
    // The three parts are pasted into the JSON unescaped, so they must hold no quotes or
    // backslashes. The path may also be an id. A value that is not a number makes get<double>
    // throw, which fails the test.
    double number(const std::string& path, const std::string& comp, const std::string& field)
    {
        return ok(R"({"op":"get","path":")" + path + R"(","component":")" + comp + R"(","field":")" + field +
                  R"("})")["value"]
            .get<double>();
    }
    glm::vec3 hero()
    {
        Json p = ok(R"({"op":"find","tag":"Player"})")["objects"][0]["position"];
        return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    }
    // The default of true makes a reply without "ok" fail the check instead of passing for a
    // refusal. Without error text the result is empty, so a search for a wanted part in it fails
    // too.
    std::string error(const std::string& line)
    {
        Json r = send(line);
        EXPECT_EQ(r.value("ok", true), false) << line;
        return r.value("error", std::string());
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

} // namespace

TEST(AutomationObjects, TheSecondEnemysHitPointsAreReadAndHitById)
{
    PlayingLevelOne f;
    auto ids = f.enemyIds();
    // Both enemies have the same name and path, so this test needs exactly two of them, told apart
    // by id alone. It is an assert because the code below indexes both.
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    const double first = f.number(ids[0], "DamageManager", "HP");
    const double second = f.number(ids[1], "DamageManager", "HP");
    // The cast keeps the JSON number whole: to_string on the double 107 would write 107.000000.
    // Starting from 100, the write gives 107 and the 5 damage leaves 102, hence second + 2 below.
    // The first enemy is read after each change to prove that the shared path did not pull it in.
    f.ok(R"({"op":"set_field","path":")" + ids[1] + R"(","component":"DamageManager","field":"HP","value":)" +
         std::to_string(int(second) + 7) + "}");
    EXPECT_EQ(f.number(ids[1], "DamageManager", "HP"), second + 7);
    EXPECT_EQ(f.number(ids[0], "DamageManager", "HP"), first);
    EXPECT_EQ(f.ok(R"({"op":"send","path":")" + ids[1] + R"(","message":"ApplyDamage","damage":5})")["count"], 1);
    EXPECT_EQ(f.number(ids[1], "DamageManager", "HP"), second + 2);
    EXPECT_EQ(f.number(ids[0], "DamageManager", "HP"), first);
    // The same object keeps its id while the level runs.
    f.ok(R"({"op":"step","frames":30})");
    EXPECT_EQ(f.enemyIds(), ids);
}

TEST(AutomationObjects, AnIdOutlivesNoObjectAndIsNotGivenToAnother)
{
    PlayingLevelOne f;
    const std::string id = f.enemyIds()[0];
    // Two enemies answer to this path, and the test depends on findPath picking the one that find
    // listed first, since that is the one whose id was kept.
    engine::GameObject* enemy = f.rt->findPath("EnemyGunner");
    ASSERT_NE(enemy, nullptr);
    f.rt->destroy(*enemy);
    // A frame runs between the destroy and the new object, so the slot can be free by the time the
    // newcomer is made.
    f.ok(R"({"op":"step"})");
    f.rt->createObject("Newcomer"); // may take the freed slot, never the id
    EXPECT_TRUE(has(f.error(R"({"op":"get","path":")" + id + R"(","component":"DamageManager","field":"HP"})"),
                    "no object has the id '" + id + "' (it is gone"));
    EXPECT_NE(f.ok(R"({"op":"find","name":"Newcomer"})")["objects"][0]["id"], id);
    // A leading # marks an id, so "#x" is refused as a badly formed id and is not looked up as a
    // path. The component and field are made up because the check stops at the path.
    EXPECT_TRUE(has(f.error(R"({"op":"get","path":"#x","component":"A","field":"b"})"), "is not an object id"));
}

TEST(AutomationObjects, APathSeveralObjectsShareIsRefusedWithTheCount)
{
    // Each request would be valid if a single object were at the path. In the last one the shared
    // path is not the target but the value of a reference field, which has to be refused in the
    // same way.
    const std::vector<std::string> requests = {
        R"({"op":"get","path":"EnemyGunner","component":"DamageManager","field":"HP"})",
        R"({"op":"set_field","path":"EnemyGunner","component":"DamageManager","field":"HP","value":1})",
        R"({"op":"send","path":"EnemyGunner","message":"ApplyDamage","damage":100000})",
        R"({"op":"set_active","path":"EnemyGunner","value":false})",
        R"({"op":"list","under":"EnemyGunner"})",
        R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"player","value":"EnemyGunner"})",
    };
    for (const auto& line : requests) {
        // A new game for each request keeps the snapshots independent, so one request that did
        // change something could not upset the comparisons after it.
        PlayingLevelOne f;
        auto before = f.snapshot();
        const std::string e = f.error(line);
        // The wanted text ends at the opening of the id list, because the reply offers the ids
        // with which the caller can pick one of the two.
        EXPECT_TRUE(has(e, "2 objects are at path 'EnemyGunner' (#")) << line << "\n  " << e;
        EXPECT_TRUE(f.snapshot() == before) << line;
    }
    PlayingLevelOne f;
    EXPECT_EQ(f.ok(R"({"op":"find","path":"EnemyGunner"})")["objects"].size(), 2u);
    EXPECT_EQ(f.ok(R"({"op":"send","path":"EnemyGunner","all":true,"message":"ApplyDamage","damage":1})")["count"], 2);
    // With "all" the shared path is accepted and both are hidden, so the find by tag that follows,
    // which skips inactive objects, has to come back empty.
    EXPECT_EQ(f.ok(R"({"op":"set_active","path":"EnemyGunner","all":true,"value":false})")["count"], 2);
    EXPECT_EQ(f.ok(R"({"op":"find","tag":"Enemy"})")["objects"].size(), 0u);
    // The expected number is asked for instead of written down, so adding a panel with another
    // Restart does not break the test. Inactive ones are included because set_active also reaches
    // hidden objects.
    const size_t restarts = f.ok(R"({"op":"find","name":"Restart","includeInactive":true})")["objects"].size();
    EXPECT_EQ(f.ok(R"({"op":"set_active","name":"Restart","all":true,"value":false})")["count"], restarts);
    // Hidden now: a message by path reaches neither, and says so.
    Json r = f.ok(R"({"op":"send","path":"EnemyGunner","all":true,"message":"ApplyDamage","damage":100000})");
    EXPECT_EQ(r["count"], 0);
    EXPECT_EQ(r["hidden"], 2);
    // The counts above come from the driver's reply; the log is a second witness from the game's
    // side that the message destroyed no enemy.
    EXPECT_EQ(f.rt->log().count("Enemy Destroyed"), 0u);
}

TEST(AutomationControls, HoldingTheSprintControlDrainsStamina)
{
    PlayingLevelOne f;
    f.readMessage();
    const std::string stamina = "Canvas/Hud/StaminaBarBack/StaminaBar";
    f.ok(R"({"op":"step","frames":60})");
    // Taken after 60 frames without sprinting, as the level to compare against. It is read from
    // the bar's fill, so the check covers the way from the control to the display.
    const double rested = f.number(stamina, "Image", "fillAmount");
    f.ok(R"({"op":"hold","name":"SprintButton"})");
    EXPECT_TRUE(f.rt->input().getButton("Sprint"));
    f.ok(R"({"op":"step","frames":120})");
    const double sprinted = f.number(stamina, "Image", "fillAmount");
    // The margin keeps rounding from passing for a drain: from a full bar of 1.0 the fill must
    // drop below 0.99 in the 120 frames, two seconds, of sprinting.
    EXPECT_LT(sprinted, rested - 0.01);
    f.ok(R"({"op":"release","name":"SprintButton"})");
    EXPECT_FALSE(f.rt->input().getButton("Sprint"));
    f.ok(R"({"op":"step","frames":60})");
    // Equality is allowed, so this asks only that the bar is no lower after a second of rest, not
    // how fast it refills.
    EXPECT_GE(f.number(stamina, "Image", "fillAmount"), sprinted); // resting again
}

TEST(AutomationControls, ATouchDragOnTheStickWalksTheHero)
{
    PlayingLevelOne f;
    // Down on the stick's centre as find reports it, then up the screen: forward.
    Json rect = f.ok(R"({"op":"find","path":"Canvas/RobotCanvas/Joystick"})")["objects"][0]["rect"];
    // The rect is x, y, width, height, so the centre is the corner plus half the size: a rect of
    // 100, 500, 200, 200 has its centre at 200, 600.
    const double x = rect[0].get<double>() + rect[2].get<double>() / 2, y = rect[1].get<double>() + rect[3].get<double>() / 2;
    // Builds the tail of a touch request, from the comma to the closing brace, which is why the
    // callers' strings look unfinished. The finger number must stay the same from down to up, or
    // the later actions would speak of a finger that is not down. A negative dy is up the screen.
    auto at = [&](double dy) {
        return R"(,"finger":3,"x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y + dy) + "}";
    };
    const glm::vec3 start = f.hero();
    f.ok(R"({"op":"touch","action":"down")" + at(0));
    // A touch at the centre has no offset yet, so the axis stays at 0 until the finger moves.
    EXPECT_EQ(f.rt->input().axis("Vertical"), 0.0f);
    f.ok(R"({"op":"touch","action":"move")" + at(-90));
    // No step has run since the move: touches change the input at once, and the frames only let
    // the game act on it.
    EXPECT_EQ(f.rt->input().touchCount(), 1);
    EXPECT_GT(f.rt->input().axis("Vertical"), 0.9f);
    f.ok(R"({"op":"step","frames":90})");
    EXPECT_GT(glm::distance(f.hero(), start), 2.0f);
    f.ok(R"({"op":"touch","action":"up")" + at(-90));
    EXPECT_EQ(f.rt->input().axis("Vertical"), 0.0f);
    EXPECT_EQ(f.rt->input().touchCount(), 0);
    const glm::vec3 stopped = f.hero();
    f.ok(R"({"op":"step","frames":30})");
    // The hero may still slide a little after the stick is let go, so the bound is one unit in
    // half a second and not zero.
    EXPECT_LT(glm::distance(f.hero(), stopped), 1.0f);
}

TEST(AutomationControls, PressTapsAButtonAndHoldsAVirtualButtonForOneFrame)
{
    // Starts from the plain fixture because the first press needs the objective still on screen;
    // PlayingLevelOne would have dismissed it already.
    DriverFixture f;
    f.playLevelOne();
    f.ok(R"({"op":"press","name":"ObjectiveOK"})");
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen"));
    EXPECT_EQ(f.rt->time().timeScale(), 1.0f);
    f.ok(R"({"op":"press","path":"Canvas/RobotCanvas/PunchButton"})");
    // The press is visible before any step, and the step that follows plays its single frame and
    // lets the button go.
    EXPECT_TRUE(f.rt->input().getButtonDown("Punch"));
    f.ok(R"({"op":"step"})");
    EXPECT_FALSE(f.rt->input().getButton("Punch"));
    // Held for a count of frames, then let go by the driver.
    f.ok(R"({"op":"hold","name":"PunchButton","frames":3})");
    f.ok(R"({"op":"step","frames":2})");
    EXPECT_TRUE(f.rt->input().getButton("Punch"));
    f.ok(R"({"op":"step"})");
    // Of the three frames asked for, two have left the button down; the third is the last one
    // held, and it is up when that step returns.
    EXPECT_FALSE(f.rt->input().getButton("Punch"));
}

TEST(AutomationControls, ThePointerPressesWhereItIsAndTheWheelTurnsForAFrame)
{
    DriverFixture f;
    f.playLevelOne();
    auto& ui = f.rt->service<engine::UiSystem>();
    engine::ScreenRect r = ui.rectOf(*f.object("Canvas/objectiveScreen/ObjectiveOK").getComponent<engine::UiRect>());
    // rectOf answers in screen pixels while requests use the 1280x720 reference canvas, so the
    // centre is scaled by their ratio. On a 1920x1080 screen a centre of 960, 540 becomes 640,
    // 360.
    const glm::vec2 c = r.center() * (glm::vec2(1280, 720) / glm::vec2(ui.screenSize()));
    const std::string at = R"(,"x":)" + std::to_string(c.x) + R"(,"y":)" + std::to_string(c.y) + "}";
    f.ok(R"({"op":"pointer","action":"move")" + at);
    f.ok(R"({"op":"pointer","action":"down")" + at);
    EXPECT_TRUE(f.rt->input().getMouseButton(0));
    EXPECT_TRUE(f.shown("Canvas/objectiveScreen")); // a tap answers on the up
    f.ok(R"({"op":"pointer","action":"up")" + at);
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen"));
    // Sent without a position, since a wheel turn refuses x and y. The turn can be read until the
    // next step ends, then drops back to 0.
    f.ok(R"({"op":"pointer","action":"wheel","dy":-2})");
    EXPECT_EQ(f.rt->input().mouseScrollDelta().y, -2.0f);
    f.ok(R"({"op":"step"})");
    EXPECT_EQ(f.rt->input().mouseScrollDelta().y, 0.0f);
}

TEST(AutomationControls, AxesAndTheStickHoldForTheirFrames)
{
    PlayingLevelOne f;
    auto& in = f.rt->input();
    // The value lasts exactly four frames: still -0.5 after three steps and 0 after the fourth,
    // with no request to clear it.
    f.ok(R"({"op":"axis","name":"Horizontal","value":-0.5,"frames":4})");
    EXPECT_EQ(in.axis("Horizontal"), -0.5f);
    f.ok(R"({"op":"step","frames":3})");
    EXPECT_EQ(in.axis("Horizontal"), -0.5f);
    f.ok(R"({"op":"step"})");
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);

    const glm::vec3 start = f.hero();
    f.ok(R"({"op":"axis","stick":"Canvas/RobotCanvas/Joystick","value":[0,1],"frames":60})");
    // The second number of the stick's pair drives the Vertical axis, so [0,1] is full forward.
    EXPECT_EQ(in.axis("Vertical"), 1.0f);
    f.ok(R"({"op":"step","frames":60})");
    EXPECT_EQ(in.axis("Vertical"), 0.0f);
    EXPECT_GT(glm::distance(f.hero(), start), 2.0f);
}

// Only the axes the game reads: any other name would be kept and read by nothing (and long ones take memory).
TEST(AutomationControls, AnAxisTheGameDoesNotReadIsRefusedWithTheOnesItDoes)
{
    PlayingLevelOne f;
    auto& in = f.rt->input();
    for (const char* name : {"Horizontal", "Vertical", "AimHorizontal", "AimVertical"}) {
        f.ok(std::string(R"({"op":"axis","name":")") + name + R"(","value":0.25,"frames":1})");
        // 0.25 is exact in a float, so it can be compared without a tolerance. The step afterwards
        // uses up the one frame, so the value is gone before the next name is tried.
        EXPECT_EQ(in.axis(name), 0.25f) << name;
        f.ok(R"({"op":"step"})");
    }
    // A wrong letter case, an unknown name, an escaped null character, a name of 100,000 letters
    // and an empty one. The doubled backslash leaves the escape for the JSON parser to turn into
    // the character.
    for (const std::string& name : {std::string("horizontal"), std::string("Nope"), std::string("\\u0000"),
                                   std::string(100'000, 'x'), std::string()}) {
        const std::string e = f.error(R"({"op":"axis","name":")" + name + R"(","value":1})");
        EXPECT_TRUE(has(e, "(axes: Horizontal, Vertical, AimHorizontal, AimVertical)")) << e.substr(0, 200);
        EXPECT_LT(e.size(), 300u) << "a long name is not echoed whole";
        if (!name.empty() && name.size() < 100) {
            EXPECT_EQ(in.axis(name), 0.0f) << name;
        }
    }
}

TEST(AutomationControls, RefusedInputRequestsSayWhyAndChangeNothing)
{
    // Each pair is a request and a part of the error it must give. Where a range is tested the
    // value is just outside it: x 1281 on a canvas 1280 wide, finger 100 of at most 99, mouse
    // button 3 of at most 2, depth 65 of at most 64, and 0 frames where at least 1 is needed.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"op":"key","key":"LeftCtrl"})", "'LeftCtrl' is not one (near: LeftControl"},
        {R"({"op":"key","key":"Ctrl"})", "(near: LeftControl, RightControl)"},
        {R"({"op":"key","key":"g"})", "(near: G)"},
        {R"({"op":"key","key":"Left Shift"})", "(near: LeftShift"},
        {R"({"op":"key","key":"Banana"})", "'Banana' is not one"},
        {R"({"op":"press","name":"KickButton"})", "no active, usable control named 'KickButton' (1 hidden"},
        {R"({"op":"press","path":"Canvas/Hud"})", "'Canvas/Hud' is not an on-screen control"},
        {R"({"op":"press","name":"PunchButton","path":"Canvas/RobotCanvas/PunchButton"})", "give only one of"},
        {R"({"op":"hold","name":"PunchButton","frames":0})", "\"frames\" must be a whole number from 1"},
        {R"({"op":"release","name":"PunchButton"})", "nothing named 'PunchButton' is held"},
        {R"({"op":"release","path":"Canvas/RobotCanvas/PunchButton"})", "is not held"},
        {R"({"op":"touch","action":"up","x":10,"y":10})", "finger 0 is not down"},
        {R"({"op":"touch","action":"down","x":1281,"y":10})", "off the 1280x720 reference canvas"},
        {R"({"op":"touch","action":"down","finger":100,"x":1,"y":1})", "\"finger\" must be a whole number from 0 to 99"},
        {R"({"op":"touch","action":"tap","x":1,"y":1})", "must be one of \"down\", \"move\" or \"up\""},
        {R"({"op":"touch","x":1,"y":1})", "\"action\" is missing"},
        {R"({"op":"pointer","action":"wheel","x":3,"dy":1})", "\"x\" does not go with a wheel turn"},
        {R"({"op":"pointer","action":"move","x":3,"y":3,"dy":1})", "\"dy\" does not go with \"move\""},
        {R"({"op":"pointer","action":"up","x":3,"y":3})", "button 0 is already up"},
        {R"({"op":"pointer","action":"down","x":3,"y":3,"button":3})", "\"button\" must be a whole number from 0 to 2"},
        {R"({"op":"axis","name":"Vertical","value":1.5})", "from -1 to 1"},
        {R"({"op":"axis","stick":"Canvas/Hud","value":[0,1]})", "is not a stick"},
        {R"({"op":"axis","stick":"Canvas/RobotCanvas/Joystick","value":[0,2]})", "is [x, y], each from -1 to 1"},
        {R"({"op":"axis","stick":"Canvas/RobotCanvas/Joystick","value":1})", "is [x, y]"},
        {R"({"op":"list","depth":65})", "\"depth\" must be a whole number from 0 to 64"},
        {R"({"op":"send","tag":"Enemy","all":true,"message":"Ping"})", "\"all\" goes with a \"path\""},
        {R"({"op":"screenshot","file":"a.png","crop":"Player"})", "'Player' is not an interface element"},
        {R"({"op":"screenshot","file":"a.png","crop":"Canvas/levelWin"})", "is not on the screen"},
    };
    for (const auto& [line, part] : cases) {
        // The snapshot is only meaningful against a game that no other case has touched, so each
        // case pays for a fresh one.
        PlayingLevelOne f;
        auto before = f.snapshot();
        const std::string e = f.error(line);
        EXPECT_TRUE(has(e, part)) << line << "\n  error: " << e << "\n  wanted: " << part;
        EXPECT_TRUE(f.snapshot() == before) << "a refused request changed the game: " << line;
    }
    PlayingLevelOne f;
    // These refusals depend on an earlier request, so they run in one game. No step is taken in
    // between, and a hold without "frames" stays until it is released.
    f.ok(R"({"op":"hold","name":"PunchButton"})");
    EXPECT_TRUE(has(f.error(R"({"op":"hold","name":"PunchButton"})"), "is already held"));
    EXPECT_TRUE(has(f.error(R"({"op":"press","name":"PunchButton"})"), "is held; release it first"));
    // No finger is named, so finger 0 is meant, as the second request's error shows.
    f.ok(R"({"op":"touch","action":"down","x":640,"y":360})");
    EXPECT_TRUE(has(f.error(R"({"op":"touch","action":"down","x":640,"y":360})"), "finger 0 is already down"));
}

TEST(AutomationControls, EveryKeyTheWindowCanProduceIsAKeyTheDriverTakes)
{
    DriverFixture f;
    size_t named = 0;
    // SDL numbers its scancodes below 512, so the loop visits the whole range. Those with an empty
    // name are skipped.
    for (int sc = 0; sc < 512; ++sc) {
        std::string name = engine::SdlInput::keyName(sc);
        if (name.empty())
            continue;
        ++named;
        // The keys go down and are never let up, because the last loop of this test asks for all
        // of them again.
        EXPECT_TRUE(f.send(R"({"op":"key","key":")" + name + R"(","action":"down"})").value("ok", false)) << name;
        EXPECT_TRUE(f.rt->input().getKey(name)) << name;
    }
    // Two scancodes give Return, so the count of named scancodes is one higher than the count of
    // distinct names.
    EXPECT_EQ(named, engine::keyNames().size() + 1); // the keypad's Enter is Return too
    // The other direction: a name in the table that no scancode produced above was never pressed,
    // and shows up here as not held.
    for (const auto& k : engine::keyNames())
        EXPECT_TRUE(f.rt->input().getKey(k.name)) << k.name << " is named but no key produces it";
}

TEST(AutomationList, TagsScenesAndTheObjectTreeToADepth)
{
    PlayingLevelOne f;
    Json r = f.ok(R"({"op":"list","depth":2})");
    // The order matters as well as the names, since it is the order of the indexes that load
    // accepts.
    EXPECT_EQ(r["scenes"], Json::array({"StartUp", "MainMenu", "GamePlay"}));
    EXPECT_EQ(r["scene"], "GamePlay");
    for (const char* tag : {"Enemy", "Player", "Untagged"})
        EXPECT_NE(std::find(r["tags"].begin(), r["tags"].end(), tag), r["tags"].end()) << tag;
    // Points into r, so r must stay alive and unchanged while canvas is in use.
    const Json* canvas = nullptr;
    size_t roots = 0;
    for (const auto& o : r["objects"]) {
        ++roots;
        if (o["name"] == "Canvas")
            canvas = &o;
    }
    // Compared with the runtime's own roots, so an object that the listing left out would show.
    EXPECT_EQ(roots, f.rt->roots().size());
    ASSERT_NE(canvas, nullptr);
    ASSERT_TRUE(canvas->contains("children"));
    EXPECT_EQ((*canvas)["children"].size(), f.object("Canvas").children().size());
    for (const auto& child : (*canvas)["children"]) {
        // Depth 2 covers the roots and their children, so each child carries a count in place of
        // its own children.
        EXPECT_FALSE(child.contains("children")); // cut at the depth asked for
        EXPECT_TRUE(child.contains("childCount"));
        // Each id names that very object.
        EXPECT_EQ(f.ok(R"({"op":"find","includeInactive":true,"path":")" + child["id"].get<std::string>() + R"("})")["objects"][0]["path"],
                  "Canvas/" + child["name"].get<std::string>());
    }
    // With "under", the named object is itself the first level, so depth 1 gives that one entry
    // and only a count of what is below it.
    Json under = f.ok(R"({"op":"list","under":"Canvas/RobotCanvas","depth":1})")["objects"];
    ASSERT_EQ(under.size(), 1u);
    EXPECT_EQ(under[0]["childCount"], f.object("Canvas/RobotCanvas").children().size());
}

TEST(AutomationList, AScreenshotCropsToTheElementNamedByPathOrId)
{
    PlayingLevelOne f;
    // A folder has to be set before a screenshot is accepted, even though the hook below writes
    // nothing.
    f.driver->setScreenshotFolder(std::filesystem::temp_directory_path() / "colossus-crop-test");
    std::vector<const engine::UiRect*> crops;
    // Takes the renderer's place and records which element it was asked to crop to. The empty text
    // it returns means success.
    f.driver->setScreenshot([&](const std::string&, const engine::UiRect* crop) {
        crops.push_back(crop);
        return std::string();
    });
    const std::string id = f.ok(R"({"op":"find","path":"Canvas/Hud/StaminaBarBack/StaminaBar"})")["objects"][0]["id"];
    f.ok(R"({"op":"screenshot","file":"a.png","crop":"Canvas/Hud/StaminaBarBack/StaminaBar"})");
    f.ok(R"({"op":"screenshot","file":"b.png","crop":")" + id + R"("})");
    f.ok(R"({"op":"screenshot","file":"c.png"})");
    const engine::UiRect* bar = f.object("Canvas/Hud/StaminaBarBack/StaminaBar").getComponent<engine::UiRect>().get();
    // Compares addresses: the path and the id must resolve to the very same element, and a request
    // without a crop must pass null.
    EXPECT_EQ(crops, (std::vector<const engine::UiRect*>{bar, bar, nullptr}));
}
