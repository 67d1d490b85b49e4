// The automation requests in-process on the real gameplay scene: what each does, and what each refuses.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/automation/ScreenshotHook.h"
#include "content/gameplay/LevelTable.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Settings.h"
#include "game/combat/DamagePackage.h"
#include "game/core/Controls.h"
#include "game/core/FlagRegistry.h"
#include "game/core/StaticClass.h"
#include "game/core/StoredKeys.h"
#include "game/core/Tags.h"
#include "tests/support/DriverFixture.h"

using game::StaticClass;
using testing_support::DriverFixture;
using testing_support::Json;

namespace {

// Takes messages the way a damageable object will, and remembers them.
class DamageProbe : public engine::Behaviour<DamageProbe> {
public:
    static constexpr std::string_view className = "DamageProbe";
    static void reflect(engine::ClassInfo& info)
    {
        // The strings are the names that a send request is matched against, so a method left out
        // here would not count as a receiver.
        info.method<&DamageProbe::ApplyDamage>("ApplyDamage")
            .method<&DamageProbe::Ping>("Ping")
            .method<&DamageProbe::Trip>("Trip");
    }
    void ApplyDamage(const game::DamagePackage& p)
    {
        received.push_back(p.Damage);
        // Once a package with a valid owner has arrived this stays false, so a single check at the
        // end covers all the packages received.
        ownerless = ownerless && !p.Owner.valid();
    }
    // Ping and Trip leave -1 and -2, which cannot be confused with the test's damage of 40, so one
    // list holds both what arrived and in what order.
    void Ping() { received.push_back(-1); }
    void Trip()
    {
        // Recorded before the throw, so the test can tell a method that ran and failed from one
        // that was never called.
        received.push_back(-2);
        throw engine::MissingObject("probe tripped");
    }
    std::vector<int> received;
    bool ownerless = true;
};

// Used to build a path of 40 three-byte characters, 120 bytes, long enough for the error to quote
// it cut short.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// The setup requests must succeed and run before the snapshot is taken, so what they change is not
// held against the refused request.
struct Refusal {
    std::vector<std::string> setup;
    std::string request;
    std::string error; // a part of the reply's error text
};

} // namespace

TEST(AutomationRequests, RefusedRequestsSayWhyAndChangeNothing)
{
    // Some numbers are chosen for their type. 3000000000 is above the 32-bit limit of 2147483647,
    // and 18446744073709551615 is the largest unsigned 64-bit value. 1e999 does not fit a double,
    // so the parser already refuses it. 1e-300 is above 0 as a double but becomes 0 in a float,
    // and gets the same error as 0. Waiting 100000 seconds at 0.01 a frame would take 10,000,000
    // frames, ten times the limit.
    const std::vector<Refusal> cases = {
        {{}, "", "empty line"},
        {{}, "not json", "malformed JSON"},
        {{}, "{\"op\":\"state\"", "malformed JSON"},
        {{}, "{\"op\":\"st\xff\xfe\"}", "malformed JSON (or not UTF-8)"},
        {{}, "[1,2]", "expected a JSON object, not a list"},
        {{}, "\"state\"", "not a text"},
        {{}, "{}", "\"op\" is missing"},
        {{}, R"({"op":5})", "\"op\" is missing or not a text"},
        {{}, R"({"op":"fly"})", "unknown op 'fly'"},
        {{}, R"({"op":"state","id":[1]})", "\"id\" must be"},
        {{}, R"({"op":"step","frame":3})", "step: unknown field 'frame' (fields: frames, dt)"},
        {{}, R"({"op":"step","frames":-1})", "\"frames\" must be a whole number from 0 to 1000000, not -1"},
        {{}, R"({"op":"step","frames":1000001})", "from 0 to 1000000"},
        {{}, R"({"op":"step","frames":18446744073709551615})", "from 0 to 1000000"},
        {{}, R"({"op":"step","frames":1.5})", "from 0 to 1000000"},
        {{}, R"({"op":"step","frames":"3"})", "not a text"},
        {{}, R"({"op":"step","dt":0})", "\"dt\" must be above 0 and at most 1"},
        {{}, R"({"op":"step","dt":1.5})", "\"dt\" must be above 0"},
        {{}, R"({"op":"step","dt":-0.01})", "\"dt\" must be above 0"},
        {{}, R"({"op":"step","dt":1e999})", "malformed JSON"},
        {{}, R"({"op":"step","dt":1e-300})", "\"dt\" must be above 0"},
        {{}, R"({"op":"state","op":"quit"})", "the key 'op' appears twice"},
        {{}, R"({"op":"step","frames":1,"frames":1000})", "the key 'frames' appears twice"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"targetEnemies","value":{"a":1,"a":2}})",
         "the key 'a' appears twice"},
        {{}, R"({"op":"wait"})", "wait: \"seconds\" is missing"},
        {{}, R"({"op":"wait","seconds":-1})", "must not be negative"},
        {{}, R"({"op":"wait","seconds":100000,"dt":0.01})", "more than 1000000 frames"},
        {{}, R"({"op":"load","scene":"Nowhere"})", "no scene named 'Nowhere' (scenes: StartUp, MainMenu, GamePlay)"},
        {{}, R"({"op":"load","index":3})", "\"index\" must be a whole number from 0 to 2"},
        {{}, R"({"op":"load","scene":"MainMenu","index":1})", "give only one of"},
        {{}, R"({"op":"load"})", "needs \"scene\" or \"index\""},
        {{}, R"({"op":"set_static","field":"gold","value":1})", "StaticClass has no field 'gold'"},
        {{}, R"({"op":"set_static","field":"levelIndex","value":2.5})", "whole number"},
        {{}, R"({"op":"set_static","field":"levelIndex","value":3000000000})", "whole number"},
        {{}, R"({"op":"set_static","field":"volume","value":"loud"})", "finite number"},
        {{}, R"({"op":"set_static","field":"volume","value":1e300})", "beyond float range"},
        {{}, R"({"op":"set_active","path":"Nope","value":true})", "no object at path 'Nope'"},
        {{}, R"({"op":"set_active","name":"Restart","value":true})", "objects are named 'Restart' (Canvas/levelWin/Restart, Canvas/PausePanel/Restart"},
        // Quoted cut short inside a character: the reply must still be valid UTF-8.
        {{}, R"({"op":"set_active","value":true,"path":")" + repeat("\xe4\xb8\xad", 40) + "\"}",
         "no object at path '\xe4\xb8\xad"},
        {{}, R"({"op":"set_active","path":"Canvas/levelWin","value":1})", "must be true or false"},
        {{}, R"({"op":"click"})", "needs \"button\""},
        {{}, R"({"op":"click","button":"Restart"})", "no active, interactable button named 'Restart' ("},
        {{}, R"({"op":"click","button":"Heading"})", "no active, interactable button named 'Heading'"},
        {{}, R"({"op":"click","path":"Canvas/levelWin/Next"})", "hidden or not interactable"},
        {{}, R"({"op":"click","path":"Canvas/levelWin"})", "'Canvas/levelWin' is not a button"},
        {{}, R"({"op":"click","button":"Next","path":"Canvas/objectiveScreen/ObjectiveOK"})", "is not named 'Next'"},
        {{R"({"op":"set_active","path":"Canvas/levelWin","value":true})",
          R"({"op":"set_active","path":"Canvas/PausePanel","value":true})"},
         R"({"op":"click","button":"Restart"})",
         "2 active buttons are named 'Restart' (Canvas/levelWin/Restart, Canvas/PausePanel/Restart)"},
        {{R"({"op":"set_field","path":"Canvas/objectiveScreen/ObjectiveOK","component":"Button","field":"interactable","value":false})"},
         R"({"op":"click","button":"ObjectiveOK"})", "(1 hidden or not interactable)"},
        {{}, R"({"op":"slider","name":"volume","value":0.5})", "no active, interactable slider named 'volume' (1 hidden"},
        {{R"({"op":"click","button":"SettingsButton"})"}, R"({"op":"slider","name":"volume","value":"x"})",
         "finite number"},
        {{}, R"({"op":"key","key":""})", "must be a key name"},
        {{}, R"({"op":"key","key":"Left Shift"})", "must be a key name"},
        {{}, R"({"op":"key","key":"G","action":"tap"})", "\"press\", \"down\" or \"up\""},
        {{}, R"({"op":"find"})", "needs \"tag\" or \"name\" or \"path\""},
        {{}, R"({"op":"find","tag":"Player","name":"Player"})", "give only one of"},
        {{}, R"({"op":"find","tag":"Player","includeInactive":"yes"})", "must be true or false"},
        {{}, R"({"op":"get","path":"Player","component":"Text","field":"text"})",
         "'Player' has no 'Text' component (it has: "},
        {{}, R"({"op":"get","path":"Canvas/objectiveScreen/objectiveStatement","component":"Text","field":"fontSize"})",
         "Text declares no inspectable field 'fontSize' (fields: text)"},
        {{}, R"({"op":"get","path":"Level1","component":"LevelHandler"})", "\"field\" is missing"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"targetEnemies","value":"many"})",
         "LevelHandler.targetEnemies: expected a whole number"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"targetEnemies","value":1e12})",
         "number out of range"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"targetEnemies","value":1e300})",
         "takes a whole number"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"targetEnemies","value":2.5})",
         "takes a whole number"},
        {{}, R"({"op":"set_field","path":"Canvas/levelWin","component":"Image","field":"fillAmount","value":1e300})",
         "within float range"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"player","value":"Nowhere"})",
         "no object at path 'Nowhere'"},
        {{}, R"({"op":"set_field","path":"Level1","component":"LevelHandler","field":"player","value":5})",
         "written as a path or null"},
        {{},
         R"({"op":"set_field","path":"GameController","component":"LevelMasterHandler","field":"objectiveStatement","value":"Player"})",
         "that object has no Text"},
        {{}, R"({"op":"set_field","path":"GameController","component":"LevelMasterHandler","field":"levels","value":"Level1"})",
         "list of paths"},
        {{}, R"({"op":"callback","object":"Nobody","method":"OnButton"})", "no active object named 'Nobody'"},
        {{}, R"({"op":"callback","object":"GameMenu","method":"OnButton"})", "takes 'OnButton' without an argument"},
        {{}, R"({"op":"callback","object":"GameMenu","method":"NeverDeclaredAnywhere","arg":"x"})", "with a text"},
        {{}, R"({"op":"send","tag":"NeverATag","message":"Ping"})", "no object has ever had the tag 'NeverATag'"},
        {{}, R"({"op":"send","tag":"Enemy","message":"ApplyDamage"})", "ApplyDamage needs \"damage\""},
        {{}, R"({"op":"send","tag":"Enemy","message":"ApplyDamage","damage":"lots"})", "\"damage\" must be a whole number"},
        {{}, R"({"op":"send","path":"Nope","message":"Ping"})", "no object at path 'Nope'"},
        {{}, R"({"op":"setting","key":"Gold","value":1})", "'Gold' is not a key the game stores"},
        {{}, R"({"op":"setting","key":"CurrentCash","value":1.5})", "whole number"},
        {{}, R"({"op":"screenshot","file":"shot.png"})", "no renderer in this build"},
        {{}, R"({"op":"screenshot"})", "\"file\" is missing"},
    };
    for (const Refusal& c : cases) {
        // A fresh game for each case, because the setup of one case, such as showing two panels,
        // would change which error the next one gets.
        DriverFixture f;
        f.playLevelOne();
        for (const auto& line : c.setup)
            f.ok(line);
        // Taken after the setup and right before the request, so any difference afterwards comes
        // from the request itself.
        auto before = f.snapshot();
        Json reply = f.send(c.request);
        // With true as the default, a reply that lacks "ok" fails here instead of counting as a
        // refusal.
        EXPECT_EQ(reply.value("ok", true), false) << c.request;
        EXPECT_NE(reply.value("error", std::string()).find(c.error), std::string::npos)
            << c.request << "\n  error: " << reply.value("error", std::string()) << "\n  wanted: " << c.error;
        EXPECT_TRUE(f.snapshot() == before) << "a refused request changed the game: " << c.request;
        // Even a malformed request must leave the session open, so that a script can go on after a
        // mistake.
        EXPECT_FALSE(f.driver->finished()) << c.request;
    }
}

TEST(AutomationRequests, IdsComeBackOnSuccessAndFailure)
{
    DriverFixture f;
    // Each entry is JSON text that is pasted in as it stands, which is why the text id carries its
    // own quotes.
    for (const char* id : {"7", "\"run-3\"", "null", "true", "1.5"}) {
        // Parsed instead of compared as text, so the type has to survive too: the number 7 must
        // not come back as "7".
        Json expected = Json::parse(id);
        // One id goes through three kinds of reply: a success, an unknown op, and a known op with
        // a bad argument.
        EXPECT_EQ(f.send(std::string(R"({"op":"state","id":)") + id + "}")["id"], expected);
        EXPECT_EQ(f.send(std::string(R"({"op":"fly","id":)") + id + "}")["id"], expected);
        EXPECT_EQ(f.send(std::string(R"({"op":"step","frames":-2,"id":)") + id + "}")["id"], expected);
    }
    // A request without an id gets a reply without the key, not one with an empty value.
    EXPECT_FALSE(f.send(R"({"op":"state"})").contains("id"));
}

TEST(AutomationRequests, StepAndWaitRunFramesAndReportTheClocks)
{
    DriverFixture f;
    Json r = f.ok(R"({"op":"step"})");
    // One frame when "frames" is left out, and the count starts from 0 in a new fixture.
    EXPECT_EQ(r["frame"], 1);
    r = f.ok(R"({"op":"step","frames":3,"dt":0.25})");
    EXPECT_EQ(r["frame"], 4);
    // One default frame of 1/60 and three of 0.25 add up to about 0.7667 seconds, which also shows
    // that a large dt is taken as given. The tolerance covers float rounding.
    EXPECT_NEAR(r["time"].get<double>(), 1.0 / 60.0 + 0.75, 1e-6);
    // Zero frames is allowed and runs nothing, which makes it a way to read the clocks.
    EXPECT_EQ(f.ok(R"({"op":"step","frames":0})")["frame"], 4);
    // A second of 1/60 frames is 60 frames, not 61: the clocks' slack absorbs the float sum.
    EXPECT_EQ(f.ok(R"({"op":"wait","seconds":1})")["frame"], 64);
    // Half a second at 0.1 a frame is five frames, taking the count from 64 to 69; the wait of 0
    // seconds after it adds none.
    EXPECT_EQ(f.ok(R"({"op":"wait","seconds":0.5,"dt":0.1})")["frame"], 69);
    EXPECT_EQ(f.ok(R"({"op":"wait","seconds":0})")["frame"], 69);
    // Checks the count in the replies against the runtime's own, so a frame that was run but not
    // reported would show.
    EXPECT_EQ(f.rt->time().frameCount(), 69u);
}

TEST(AutomationRequests, TimeStopsUnderTheObjectiveAndWaitCountsUnscaledTime)
{
    DriverFixture f;
    f.playLevelOne();
    Json state = f.ok(R"({"op":"state"})");
    EXPECT_EQ(state["scene"], "GamePlay");
    EXPECT_EQ(state["sceneIndex"], 2);
    // The objective is still open here, and it holds the game clock at a scale of 0.
    EXPECT_EQ(state["timeScale"], 0.0);
    const double t = state["time"];
    // Half a second is 30 frames at 1/60. The scaled clock must not move at all, so the time is
    // compared exactly. A wait that counted scaled time would never end here, since that clock
    // stands still.
    Json r = f.ok(R"({"op":"wait","seconds":0.5})");
    EXPECT_EQ(r["time"], t);
    EXPECT_EQ(r["frame"], state["frame"].get<int>() + 30);
}

TEST(AutomationRequests, LoadRunsOneFrameSoTheSceneIsActive)
{
    // The name and index 1 must lead to the same scene, so both requests go through the same
    // checks.
    for (const char* line : {R"({"op":"load","scene":"MainMenu"})", R"({"op":"load","index":1})"}) {
        DriverFixture f;
        Json r = f.ok(line);
        EXPECT_EQ(r["scene"], "MainMenu");
        // The load costs exactly one frame, which tests that count frames have to include.
        EXPECT_EQ(f.rt->time().frameCount(), 1u);
        EXPECT_EQ(f.rt->scenes().activeIndex(), 1);
    }
}

TEST(AutomationRequests, StateListsStaticFieldsAndRegisteredFlags)
{
    DriverFixture f;
    f.playLevelOne();
    // Whatever the game has registered so far, by name with its value.
    auto registered = [&f] {
        Json out = Json::object();
        for (const auto& flag : game::FlagRegistry::all())
            out[flag.name] = flag.get(*f.rt);
        return out;
    };
    Json state = f.ok(R"({"op":"state"})");
    EXPECT_EQ(state["flags"], registered());
    // The level index that the game reports starts at 1 while the table starts at 0, so level 1 is
    // entry 0.
    const auto& level = content::levelTable()[0];
    // Compared as a whole object, so a field added to the reply or dropped from it fails the test
    // just as a wrong value does.
    EXPECT_EQ(state["static"], (Json{{"levelIndex", 1},
                                     {"characterIndex", 0},
                                     {"targetEnemies", level.targetEnemies},
                                     {"targetDestruction", level.targetDestroy},
                                     {"targetPeople", level.targetPadestrians},
                                     {"volume", 1.0},
                                     {"music", 1.0}}));

    // Every flag of the game's table, each with this runtime's value.
    EXPECT_EQ(state["flags"].size(), game::FlagRegistry::all().size());
    // Set directly in the game and not through a request, to show that state reads the live
    // values. The flags are kept per runtime, hence the runtime passed in.
    game::FlagRegistry::find("JumpHappened")->set(*f.rt, 1);
    game::FlagRegistry::find("currentGun")->set(*f.rt, 3);
    state = f.ok(R"({"op":"state"})");
    EXPECT_EQ(state["flags"], registered());
    EXPECT_EQ(state["flags"]["JumpHappened"], 1);
    EXPECT_EQ(state["flags"]["currentGun"], 3);

    // A negative target is accepted: set_static checks the kind of number, not whether it makes
    // sense for the game.
    f.ok(R"({"op":"set_static","field":"targetPeople","value":-2})");
    f.ok(R"({"op":"set_static","field":"music","value":0.25})");
    EXPECT_EQ(StaticClass::of(*f.rt).targetPeople, -2);
    EXPECT_EQ(StaticClass::of(*f.rt).music, 0.25f);
}

TEST(AutomationRequests, ClicksPressTheOneUsableButtonAsATapWould)
{
    DriverFixture f;
    f.playLevelOne();
    f.ok(R"({"op":"click","button":"ObjectiveOK"})");
    // The click is complete when the reply comes back, so the clock is running again without a
    // step in between.
    EXPECT_EQ(f.rt->time().timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen"));

    f.ok(R"({"op":"click","button":"Pause"})");
    EXPECT_TRUE(f.shown("Canvas/PausePanel"));
    EXPECT_EQ(f.ok(R"({"op":"hostcalls"})")["calls"], Json::array({"OnPauseCha"}));
    // Reading the host calls empties the record, so the second request finds nothing. Take them
    // once and keep the reply.
    EXPECT_EQ(f.ok(R"({"op":"hostcalls"})")["calls"], Json::array());
    // Only the pause panel's Restart is showing now, so the name is enough.
    f.ok(R"({"op":"click","button":"Restart"})");
    // The click only asks for the load; the scene changes in the frame that the next step runs.
    EXPECT_TRUE(f.rt->scenes().loadPending());
    f.ok(R"({"op":"step"})");
    EXPECT_EQ(f.rt->scenes().activeName(), "StartUp");
}

// A tap lands on what is on top: "Play" under the first-run notice is refused as press refuses it, and changes
// nothing; "force" presses it all the same.
TEST(AutomationRequests, AClickOnACoveredButtonIsRefusedUnlessForced)
{
    DriverFixture f;
    f.ok(R"({"op":"load","scene":"MainMenu"})");
    // The test means nothing unless the notice is really covering the button, so it stops here if
    // it is not.
    ASSERT_TRUE(f.shown("Canvas/disclaimer"));
    const struct {
        const char* line;
    } refused[] = {{R"({"op":"click","button":"Play"})"}, {R"({"op":"click","path":"Canvas/mainMenu/Column/Play"})"},
                   {R"({"op":"press","name":"Play"})"}};
    // All three share one game, which works because a refused request changes nothing; the
    // snapshot checks that for each of them.
    for (const auto& c : refused) {
        const auto before = f.snapshot();
        Json r = f.send(c.line);
        EXPECT_EQ(r.value("ok", true), false) << c.line;
        // The quote is left open at the end, so the covering object may be the notice itself or
        // something inside it.
        EXPECT_NE(r.value("error", std::string()).find("covered there by 'Canvas/disclaimer"), std::string::npos)
            << c.line << " -> " << r.dump();
        EXPECT_TRUE(f.snapshot() == before) << c.line;
    }
    EXPECT_FALSE(f.shown("Canvas/characterScreen"));
    // Skips the cover test, so the character screen opens although the notice was never answered.
    f.ok(R"({"op":"click","button":"Play","force":true})");
    EXPECT_TRUE(f.shown("Canvas/characterScreen"));
    // "force" must be a real true or false; the number 1 is refused and not read as true.
    EXPECT_EQ(f.send(R"({"op":"click","button":"Agree","force":1})").value("ok", true), false);

    // Uncovered, it is the tap it always was.
    f.ok(R"({"op":"load","scene":"MainMenu"})");
    f.ok(R"({"op":"click","button":"Agree"})");
    EXPECT_FALSE(f.shown("Canvas/disclaimer"));
    f.ok(R"({"op":"click","button":"Play"})");
    EXPECT_TRUE(f.shown("Canvas/characterScreen"));
}

TEST(AutomationRequests, ShowHideByPathOrUniqueName)
{
    DriverFixture f;
    f.playLevelOne();
    // By name this finds the panel while it is hidden, which it has to do in order to show it. A
    // name that several objects share is refused, so this works only while levelWin is unique.
    f.ok(R"({"op":"set_active","name":"levelWin","value":true})");
    EXPECT_TRUE(f.shown("Canvas/levelWin"));
    f.ok(R"({"op":"set_active","path":"Canvas/levelWin","value":false})");
    EXPECT_FALSE(f.shown("Canvas/levelWin"));
    f.ok(R"({"op":"set_active","path":"Canvas/PausePanel","value":true})");
    // Unlike set_active, a click needs its target to be showing, so the panel has to be made
    // active first.
    f.ok(R"({"op":"click","path":"Canvas/PausePanel/Resume"})");
    EXPECT_FALSE(f.shown("Canvas/PausePanel"));
}

TEST(AutomationRequests, SliderMovesAsADragWouldAndClamps)
{
    DriverFixture f;
    f.playLevelOne();
    // The sliders are hidden until the settings panel opens, and a hidden slider is refused.
    f.ok(R"({"op":"click","button":"SettingsButton"})");
    EXPECT_EQ(f.ok(R"({"op":"slider","name":"volume","value":0.25})")["value"], 0.25);
    // A value beyond the slider's end is not an error: 7 is clamped to 1, and the reply gives the
    // value the slider ended up with.
    EXPECT_EQ(f.ok(R"({"op":"slider","path":"Canvas/SettingsPanel/music","value":7})")["value"], 1.0);
    f.ok(R"({"op":"step"})");
    EXPECT_EQ(StaticClass::of(*f.rt).volume, 0.25f); // the game follows its sliders each frame
    // Reads the slider itself as well, so the copy kept by the game and the control it came from
    // are shown to agree.
    EXPECT_EQ(f.ok(R"({"op":"get","path":"Canvas/SettingsPanel/volume","component":"Slider","field":"value"})")["value"],
              0.25);
}

TEST(AutomationRequests, KeysPressHoldAndRelease)
{
    DriverFixture f;
    auto& in = f.rt->input();
    f.ok(R"({"op":"key","key":"G"})");
    // Without an "action" the key is pressed: it goes down at once, before any frame has run.
    EXPECT_TRUE(in.getKeyDown("G"));
    f.ok(R"({"op":"step"})");
    EXPECT_FALSE(in.getKey("G"));
    // The press is let go by the step, so after it the key reads as just released. A script that
    // wants the key down for longer has to use "down".
    EXPECT_TRUE(in.getKeyUp("G"));
    f.ok(R"({"op":"key","key":"Space","action":"down"})");
    // "down" has no frame limit, so the key stays held over any number of steps until the "up"
    // below.
    f.ok(R"({"op":"step","frames":3})");
    EXPECT_TRUE(in.getKey("Space"));
    f.ok(R"({"op":"key","key":"Space","action":"up"})");
    EXPECT_FALSE(in.getKey("Space"));
    // An explicit "up" shows at once, without a step, whereas the release of a plain press came
    // with its frame.
    EXPECT_TRUE(in.getKeyUp("Space"));
}

TEST(AutomationRequests, FindByTagNameAndPath)
{
    DriverFixture f;
    f.playLevelOne();
    const auto& level = content::levelTable()[0];
    Json enemies = f.ok(R"({"op":"find","tag":"Enemy"})")["objects"];
    // An assert, because the loop below uses the same index in the level's table.
    ASSERT_EQ(enemies.size(), level.enemies.size());
    for (size_t i = 0; i < enemies.size(); ++i) {
        EXPECT_EQ(enemies[i]["tag"], "Enemy");
        // Also fixes the order: find lists the enemies in the order in which the table places
        // them.
        EXPECT_EQ(enemies[i]["name"], level.enemies[i].kind);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(enemies[i]["position"][k].get<double>(), level.enemies[i].position[k], 0.3); // they move
    }
    // Both panels that hold a Restart are closed, so nothing is found. That is a success with an
    // empty list, not an error.
    EXPECT_EQ(f.ok(R"({"op":"find","name":"Restart"})")["objects"], Json::array());
    Json restarts = f.ok(R"({"op":"find","name":"Restart","includeInactive":true})")["objects"];
    // Counted from the runtime's objects, so the reply is checked against the whole scene and not
    // against a fixed number.
    size_t named = 0;
    for (const auto& o : f.rt->objects())
        named += o->name() == "Restart" ? 1 : 0;
    ASSERT_EQ(restarts.size(), named);
    // The checks below index the first two entries.
    ASSERT_GE(named, 2u);
    EXPECT_EQ(restarts[0]["path"], "Canvas/levelWin/Restart");
    EXPECT_EQ(restarts[1]["path"], "Canvas/PausePanel/Restart");
    // "active" is the object's own switch, while "activeInHierarchy" also depends on its parents.
    // This Restart is switched on inside a panel that is off, so the two differ.
    EXPECT_EQ(restarts[0]["active"], true);
    EXPECT_EQ(restarts[0]["activeInHierarchy"], false);
    Json ok = f.ok(R"({"op":"find","path":"Canvas/objectiveScreen/ObjectiveOK"})")["objects"];
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_NE(std::find(ok[0]["components"].begin(), ok[0]["components"].end(), "Button"), ok[0]["components"].end());
    Json player = f.ok(R"({"op":"find","tag":"Player"})")["objects"];
    ASSERT_EQ(player.size(), 1u);
    EXPECT_NEAR(player[0]["position"][2].get<double>(), level.start.z, 1e-4);
    EXPECT_EQ(player[0]["euler"].size(), 3u);
    // find answers an unknown tag with an empty list, whereas send refuses a tag that no object
    // has ever had.
    EXPECT_EQ(f.ok(R"({"op":"find","tag":"NoSuchTagAnywhere"})")["objects"], Json::array());
}

TEST(AutomationRequests, FieldsReadAndWriteByTheirDeclaredKinds)
{
    DriverFixture f;
    f.playLevelOne();
    auto get = [&](const std::string& path, const std::string& comp, const std::string& field) {
        return f.ok(R"({"op":"get","path":")" + path + R"(","component":")" + comp + R"(","field":")" + field +
                    R"("})")["value"];
    };
    // The value is pasted in as raw JSON, so a text needs its own quotes inside the C++ string,
    // while numbers, null and lists go in bare.
    auto set = [&](const std::string& path, const std::string& comp, const std::string& field, const std::string& v) {
        f.ok(R"({"op":"set_field","path":")" + path + R"(","component":")" + comp + R"(","field":")" + field +
             R"(","value":)" + v + "}");
    };
    EXPECT_EQ(get("Canvas/objectiveScreen/objectiveStatement", "Text", "text"), content::levelTable()[0].objective);
    EXPECT_EQ(get("Canvas/levelWin", "Image", "fillAmount"), 1.0);
    // A reference to an object reads as that object's path. A reference to a component, like the
    // statement below, reads as the path of the object that carries it.
    EXPECT_EQ(get("Level1", "LevelHandler", "player"), "Player");
    EXPECT_EQ(get("GameController", "LevelMasterHandler", "objectiveStatement"),
              "Canvas/objectiveScreen/objectiveStatement");
    EXPECT_EQ(get("Level1", "LevelHandler", "spawnPoints"), Json::array({"Level1/spawnPoint1", "Level1/spawnPoint2"}));
    EXPECT_EQ(get("Level1", "LevelHandler", "once"), false);

    set("Canvas/levelWin", "Image", "fillAmount", "0.25");
    EXPECT_EQ(get("Canvas/levelWin", "Image", "fillAmount"), 0.25);
    set("Canvas/objectiveScreen/objectiveStatement", "Text", "text", "\"任务\"");
    // Text outside ASCII has to come back unchanged from the request, the field and the reply.
    EXPECT_EQ(get("Canvas/objectiveScreen/objectiveStatement", "Text", "text"), "任务");
    set("Level1", "LevelHandler", "targetEnemies", "5");
    EXPECT_EQ(get("Level1", "LevelHandler", "targetEnemies"), 5);
    set("Level1", "LevelHandler", "player", "null");
    // Writing null clears the reference, and a cleared reference reads as null and not as an empty
    // path.
    EXPECT_EQ(get("Level1", "LevelHandler", "player"), nullptr);
    set("GameController", "LevelMasterHandler", "objectiveStatement", "\"Canvas/levelWin/Heading\"");
    // A path is enough to set a component reference; the object it names must have a component of
    // the field's type, here a Text.
    EXPECT_EQ(get("GameController", "LevelMasterHandler", "objectiveStatement"), "Canvas/levelWin/Heading");
    set("Level1", "LevelHandler", "spawnPoints", "[\"Player\", null]");
    // The write replaces the whole list, so the two spawn points are gone, and an empty entry
    // keeps its place as null.
    EXPECT_EQ(get("Level1", "LevelHandler", "spawnPoints"), Json::array({"Player", nullptr}));
}

TEST(AutomationRequests, CallbacksArriveAsTheHostDeliversThem)
{
    DriverFixture f;
    f.playLevelOne();
    // Goes to GameMenu with the button's name as its text and no click on the button itself; the
    // effects must be those of dismissing the objective.
    f.ok(R"({"op":"callback","object":"GameMenu","method":"OnButton","arg":"ObjectiveOK"})");
    EXPECT_EQ(f.rt->time().timeScale(), 1.0f);
    EXPECT_FALSE(f.shown("Canvas/objectiveScreen"));
}

TEST(AutomationRequests, SendReachesEachObjectWithAReceiver)
{
    DriverFixture f;
    f.playLevelOne();
    // A tag made up for this test, so no object of the scene can add to the counts.
    const engine::Name probeTag("AutomationProbe");
    engine::GameObject& taker = f.rt->createObject("Taker");
    engine::GameObject& bystander = f.rt->createObject("Bystander");
    taker.setTag(probeTag);
    bystander.setTag(probeTag);
    auto& probe = taker.addComponent<DamageProbe>();
    // Both objects have the tag, but only one has a component that takes the message. The count is
    // of objects reached, not of objects matched.
    EXPECT_EQ(f.ok(R"({"op":"send","tag":"AutomationProbe","message":"ApplyDamage","damage":40})")["count"], 1);
    EXPECT_EQ(probe.received, std::vector<int>{40});
    // Damage sent by the driver has no attacker behind it, so code that handles it must cope with
    // an invalid owner.
    EXPECT_TRUE(probe.ownerless);
    EXPECT_EQ(f.ok(R"({"op":"send","path":"Bystander","message":"ApplyDamage","damage":40})")["count"], 0);
    EXPECT_EQ(f.ok(R"({"op":"send","tag":"AutomationProbe","message":"Ping"})")["count"], 1);
    EXPECT_EQ(probe.received, (std::vector<int>{40, -1}));
    // A message name that no class declares is not an error; it reaches nobody and counts 0.
    EXPECT_EQ(f.ok(R"({"op":"send","tag":"AutomationProbe","message":"NoClassDeclaresThis"})")["count"], 0);
    taker.setActive(false); // hidden objects take no messages
    EXPECT_EQ(f.ok(R"({"op":"send","tag":"AutomationProbe","message":"Ping"})")["count"], 0);
    EXPECT_EQ(probe.received.size(), 2u);
    // Bystander was passed over several times, and the driver must do so without filling the
    // game's log with complaints.
    EXPECT_EQ(f.rt->log().count("SendMessage Ping has no receiver! (object 'Bystander')"), 0u);

    taker.setActive(true);
    // The receiver was found and then failed, so the reply has "ok" false and still counts it,
    // with "failed" telling how many threw. The exception ends up in the reply and does not end
    // the session.
    Json tripped = f.send(R"({"op":"send","tag":"AutomationProbe","message":"Trip"})");
    EXPECT_EQ(tripped["ok"], false);
    EXPECT_EQ(tripped["count"], 1);
    EXPECT_EQ(tripped["failed"], 1);
    EXPECT_EQ(tripped["error"], "send: 'Trip' failed on 'Taker': MissingObject: probe tripped (DamageProbe.Trip on 'Taker')");
    EXPECT_EQ(probe.received, (std::vector<int>{40, -1, -2}));
}

TEST(AutomationRequests, LogSettingsAndHostCallsDrainOrList)
{
    DriverFixture f;
    f.playLevelOne();
    Json lines = f.ok(R"({"op":"log"})")["lines"];
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], (Json{{"level", "info"}, {"text", "Scene GamePlay loaded"}}));
    // Each log request takes the lines gathered so far, so asking again at once gives an empty
    // list.
    EXPECT_EQ(f.ok(R"({"op":"log"})")["lines"], Json::array());
    f.rt->log().error(std::string("bad \xff byte"));
    // The byte 0xff cannot occur in UTF-8, so it comes back as the replacement character, whose
    // three bytes are EF BF BD. Without that the reply would not be valid JSON text.
    EXPECT_EQ(f.ok(R"({"op":"log"})")["lines"][0], (Json{{"level", "error"}, {"text", "bad \xEF\xBF\xBD byte"}}));

    f.ok(R"({"op":"setting","key":"CurrentCash","value":250})");
    Json values = f.ok(R"({"op":"settings"})")["values"];
    // Progress, the options and the key bindings: each once.
    EXPECT_EQ(values.size(), game::keys::all.size() + game::keys::options.size() + game::controls::storedKeys().size());
    EXPECT_EQ(values["CurrentCash"], 250);
    EXPECT_EQ(values["Language"], 0);
    EXPECT_EQ(values["KeyPunch"], 0);
    f.ok(R"({"op":"setting","key":"OnScreenControls","value":2})");
    EXPECT_EQ(f.rt->settings().getInt("OnScreenControls"), 2);
    // values is the reply from before the last write and does not follow later changes; it has to
    // be asked for again to see them.
    EXPECT_EQ(values["LevelsUnlocked"], 0);
    // Read from the settings store itself, to show that the request wrote there and not just into
    // the reply.
    EXPECT_EQ(f.rt->settings().getInt("CurrentCash"), 250);
}

TEST(AutomationRequests, HostCallsNeedARecordingHost)
{
    // The argument picks the host. With this one there is no record to read, and that is reported
    // as an error so that it cannot be mistaken for an empty list.
    DriverFixture f("none");
    Json r = f.send(R"({"op":"hostcalls"})");
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r["error"].get<std::string>().find("the none host keeps no record"), std::string::npos);
}

TEST(AutomationRequests, ScreenshotGoesThroughTheHookIntoItsFolderByAPlainName)
{
    DriverFixture f;
    // The process id keeps test runs at the same time out of each other's folder. It is deleted
    // first, since a run that was cut short may have left one behind.
    const auto folder = std::filesystem::temp_directory_path() / ("colossus-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::vector<std::string> asked;
    // An empty text means the picture was written, and any other text becomes the error in the
    // reply. Here bad.png is made to fail and the rest to succeed.
    f.driver->setScreenshot([&](const std::string& file, const engine::UiRect* crop) {
        EXPECT_EQ(crop, nullptr);
        asked.push_back(file);
        return file == (folder / "bad.png").string() ? std::string("cannot write bad.png") : std::string();
    });
    // Sent before the folder is set on purpose; the order of these two calls is what is being
    // tested.
    Json noFolder = f.send(R"({"op":"screenshot","file":"out.png"})");
    f.driver->setScreenshotFolder(folder);
    Json good = f.send(R"({"op":"screenshot","file":"out.png"})");
    Json bad = f.send(R"({"op":"screenshot","file":"bad.png"})");
    std::vector<Json> pathTricks;
    // Climbing out, a subfolder, an absolute path, a backslash and the two dot names. dump()
    // escapes the backslash, which would otherwise break the JSON.
    for (const char* name : {"../out.png", "../../x.png", "sub/out.png", "/etc/x.png", "..\\x.png", ".", ".."})
        pathTricks.push_back(f.send(R"({"op":"screenshot","file":)" + Json(name).dump() + "}"));
    EXPECT_NE(noFolder.value("error", std::string()).find("no folder for screenshots"), std::string::npos);
    EXPECT_EQ(good, (Json{{"ok", true}, {"file", "out.png"}, {"path", (folder / "out.png").string()}}));
    EXPECT_EQ(bad["error"], "screenshot: cannot write bad.png");
    for (const Json& r : pathTricks)
        EXPECT_NE(r.value("error", std::string()).find("must be a plain file name without a folder"), std::string::npos)
            << r.dump();
    // Two entries only: the refused names and the request without a folder never got as far as the
    // hook.
    EXPECT_EQ(asked, (std::vector<std::string>{(folder / "out.png").string(), (folder / "bad.png").string()}));
    // The folder was deleted above and the hook writes nothing, so finding it here shows that the
    // driver made it.
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    std::filesystem::remove_all(folder);
}

TEST(AutomationRequests, QuitEndsTheSessionAndAGameQuitDoesToo)
{
    DriverFixture f;
    EXPECT_FALSE(f.driver->finished());
    f.ok(R"({"op":"quit"})");
    EXPECT_TRUE(f.driver->finished());

    // A second fixture, because the first session is over and cannot show a quit that comes from
    // the game.
    DriverFixture g;
    g.rt->quit(); // as a desktop host's "Quit" would
    EXPECT_TRUE(g.driver->finished());
    // The step still succeeds but reports frame 0, so a script has to look at the frame count to
    // notice that its ten frames did not run.
    EXPECT_EQ(g.ok(R"({"op":"step","frames":10})")["frame"], 0); // no frame runs once the game is ending
}
