// The game as a library (colossus_host.h): handles, the host's handler, callbacks that wait for their scene,
// the traffic a recording host logs, and replays that carry the callbacks.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/Game.h"
#include "app/host/colossus_host.h"
#include "content/Scenes.h"
#include "engine/messages/ClassInfo.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/RunColossus.h"

namespace {

// Drives the game library through its C functions, and in two tests through app::Game directly,
// one frame of a sixtieth of a second at a time. Most tests make a game in the fixture's own
// folder, step it, and take its log into `log_`; the checks search those kept lines, so a line not
// yet taken is invisible to them. CountingHost plays the host's side and keeps the balance of refs
// given and returned. The replay test also runs the game's binary on the file a library run
// recorded.
constexpr double kFrame = 1.0 / 60.0;

// How the log tells a frame: its number and the game time at it.
std::string when(int frame)
{
    char text[64];
    // The time is the frame number times the float the game is stepped with, widened again, so
    // that rounding follows the game's: frame 1 gives " (frame 1, 0.02 s)" and frame 6 gives "
    // (frame 6, 0.10 s)".
    std::snprintf(text, sizeof text, " (frame %d, %.2f s)", frame, frame * static_cast<double>(static_cast<float>(kFrame)));
    return text;
}

// Gives each test a folder of its own and the helpers to step a game and search its log. `log_` is
// never cleared within a test, so a match may come from any earlier frame.
class HostApi : public testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name together keep tests that run at the same time out of each
        // other's folders.
        dir_ = std::filesystem::temp_directory_path() /
               ("colossus-host-" + std::to_string(::getpid()) + "-" + info->name());
        // A folder left by an earlier run under the same process id would bring its stored
        // settings along, so it goes first.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Only builds the name and creates nothing. The string is a temporary: keep it in a variable
    // for as long as its c_str() is in use.
    std::string path(const char* name) const { return (dir_ / name).string(); }

    // Makes a game that stores its data under the test's folder. With no scene given it begins in
    // StartUp. A failed create is reported but does not stop the test, so a caller that depends on
    // the handle must check it.
    colossus_game make(const char* scene = nullptr, const char* record = nullptr)
    {
        colossus_options o;
        colossus_options_init(&o);
        // A member rather than a local, so the text behind `data_dir` outlives this call.
        data_ = path("data");
        o.data_dir = data_.c_str();
        o.scene = scene;
        o.record = record;
        colossus_game g = 0;
        EXPECT_EQ(colossus_create(&o, &g), COLOSSUS_OK) << colossus_last_error();
        return g;
    }
    // Steps until a log line holds `text`, keeping every line; false after `most` frames.
    bool until(colossus_game g, const std::string& text, int most)
    {
        // The log is searched before each step, so text already there costs no frame. With `most`
        // at 5 there are at most five steps, and the search after the loop covers what the fifth
        // one logged.
        for (int i = 0; i < most; ++i) {
            if (logged(text))
                return true;
            EXPECT_EQ(colossus_step(g, kFrame), COLOSSUS_OK) << colossus_last_error();
            take(g);
        }
        return logged(text);
    }
    void take(colossus_game g)
    {
        // A lambda without captures converts to the plain function pointer the C interface takes;
        // the fixture travels as the context pointer instead.
        colossus_take_log(
            g, [](void* self, int level, const char* text) {
                // The "E " or "I " in front lets a test tell an error from a notice with the same
                // wording, as the search for "E Host callback" does.
                static_cast<HostApi*>(self)->log_.push_back((level ? "E " : "I ") + std::string(text));
            },
            this);
    }
    bool logged(const std::string& text) const
    {
        for (const auto& l : log_)
            if (l.find(text) != std::string::npos)
                return true;
        return false;
    }
    // Holds the key for two frames, releases it and runs `frames` more: 42 frames in all when 40
    // are asked for. The log is taken only at the end. A failed ASSERT here leaves this helper,
    // not the test that called it.
    void press(colossus_game g, const char* key, int frames)
    {
        ASSERT_EQ(colossus_key(g, key, 1), COLOSSUS_OK) << colossus_last_error();
        colossus_step(g, kFrame);
        colossus_step(g, kFrame);
        ASSERT_EQ(colossus_key(g, key, 0), COLOSSUS_OK);
        for (int i = 0; i < frames; ++i)
            colossus_step(g, kFrame);
        take(g);
    }

    std::filesystem::path dir_;
    std::string data_;
    std::vector<std::string> log_;
};

// A host's handler that hands out numbered refs and counts what comes back.
struct CountingHost {
    std::vector<std::string> calls;
    std::set<colossus_ref> open;
    // Starts above 0 because 0 means "no ref" in this table. Numbers are not used twice, so a late
    // release cannot hit a newer ref by chance.
    colossus_ref next = 100;
    // `noClass` fails the first step, before any ref exists; `failCall` fails the last one, when
    // two refs are open.
    bool noClass = false, failCall = false;
    int released = 0;

    // The table carries a raw pointer to this object, which must therefore stay in place for as
    // long as a game may call through it.
    colossus_host_calls table()
    {
        colossus_host_calls t{};
        t.context = this;
        t.player_class = [](void* c) -> colossus_ref {
            auto* h = static_cast<CountingHost*>(c);
            if (h->noClass)
                return 0;
            h->open.insert(h->next);
            return h->next++;
        };
        t.current_activity = [](void* c, colossus_ref cls) -> colossus_ref {
            auto* h = static_cast<CountingHost*>(c);
            // An activity is given only for a class ref that is still open; a ref released too
            // early ends the call here.
            if (!h->open.count(cls))
                return 0;
            h->open.insert(h->next);
            return h->next++;
        };
        t.call_method = [](void* c, colossus_ref activity, const char* method) -> int {
            auto* h = static_cast<CountingHost*>(c);
            if (!h->open.count(activity))
                return 1;
            // Recorded before `failCall` is looked at, so a failed call counts in `calls` as well.
            // A call on a ref that is not open is not recorded.
            h->calls.emplace_back(method);
            return h->failCall ? 1 : 0;
        };
        t.release = [](void* c, colossus_ref r) {
            auto* h = static_cast<CountingHost*>(c);
            // One correct call adds 2. If one of its refs were released a second time the count
            // would be 1002, which no check on twice the number of calls accepts.
            h->released += h->open.erase(r) ? 1 : 1000; // a ref released twice or never given shows at once
        };
        return t;
    }
};

} // namespace

TEST_F(HostApi, EveryEntryPointRefusesANullNeverGivenOrShutDownHandle)
{
    colossus_game gone = make("MainMenu");
    ASSERT_NE(gone, 0u);
    ASSERT_EQ(colossus_shutdown(gone), COLOSSUS_OK);
    CountingHost host;
    const colossus_host_calls calls = host.table();
    char hash[32];
    int32_t value = 0;
    // The other arguments are ones a live game could take, so the handle is what each call has to
    // be refused for.
    const std::vector<std::pair<const char*, std::function<int(colossus_game)>>> entries = {
        {"step", [](colossus_game g) { return colossus_step(g, kFrame); }},
        {"key", [](colossus_game g) { return colossus_key(g, "Return", 1); }},
        {"touch", [](colossus_game g) { return colossus_touch(g, 0, COLOSSUS_TOUCH_DOWN, 0.5f, 0.5f); }},
        {"set_screen", [](colossus_game g) { return colossus_set_screen(g, 800, 600); }},
        {"post_callback", [](colossus_game g) { return colossus_post_callback(g, "DengLu", "QQCallBack", nullptr); }},
        {"set_host_calls", [&](colossus_game g) { return colossus_set_host_calls(g, &calls); }},
        {"take_log", [](colossus_game g) { return colossus_take_log(g, [](void*, int, const char*) {}, nullptr); }},
        {"stored_int", [&](colossus_game g) { return colossus_stored_int(g, "denglu", &value); }},
        {"state_hash", [&](colossus_game g) { return colossus_state_hash(g, hash, sizeof hash); }},
        {"shutdown", [](colossus_game g) { return colossus_shutdown(g); }},
    };
    for (const auto& [name, call] : entries)
        for (colossus_game g : {colossus_game{0}, gone, gone + 1000}) {
            EXPECT_EQ(call(g), COLOSSUS_BAD_HANDLE) << name << " on " << g;
            EXPECT_NE(std::string(colossus_last_error()), "") << name;
        }

    // A new game never gets an old number.
    colossus_game next = make("MainMenu");
    EXPECT_NE(next, gone);
    // The thirty refused calls must not keep a new game on the same folder from running.
    EXPECT_EQ(colossus_step(next, kFrame), COLOSSUS_OK);
    EXPECT_EQ(colossus_shutdown(next), COLOSSUS_OK);
}

TEST_F(HostApi, BadOptionsAndArgumentsAreRefusedByName)
{
    // Stays 0 through all the failed creates below; the check before `make` proves that none of
    // them wrote a handle.
    colossus_game g = 0;
    EXPECT_EQ(colossus_create(nullptr, &g), COLOSSUS_BAD_ARGUMENT);
    colossus_options o;
    colossus_options_init(&o);
    EXPECT_EQ(colossus_create(&o, &g), COLOSSUS_BAD_ARGUMENT) << "no data folder";
    const std::string data = path("data");
    o.data_dir = data.c_str();
    o.size = 4;
    EXPECT_EQ(colossus_create(&o, &g), COLOSSUS_BAD_ARGUMENT) << "options of another version";
    // Filling the options again restores the right `size`; the data folder has to be set anew
    // after it.
    colossus_options_init(&o);
    o.data_dir = data.c_str();
    o.level = 11;
    EXPECT_EQ(colossus_create(&o, &g), COLOSSUS_BAD_ARGUMENT);
    // Back to 0, so that the scene's name is the one thing left to refuse.
    o.level = 0;
    o.scene = "Moon";
    // This status is not specific to scenes, so the message is checked for the name as well.
    EXPECT_EQ(colossus_create(&o, &g), COLOSSUS_FAILED);
    EXPECT_NE(std::string(colossus_last_error()).find("no scene Moon"), std::string::npos) << colossus_last_error();
    EXPECT_EQ(g, 0u);

    g = make("MainMenu");
    struct Case {
        const char* what;
        int status;
        std::function<int()> call;
    };
    CountingHost host;
    colossus_host_calls half = host.table();
    // With one of its four functions missing, the table must be refused as a whole.
    half.release = nullptr;
    char small[4];
    int32_t value = 0;
    // The lambdas hold references to `g`, `value`, `small` and the tables, and run only in the
    // loop below, while those still exist.
    const std::vector<Case> cases = {
        {"a frame of negative time", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_step(g, -0.1); }},
        {"a frame of a second", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_step(g, 1.0); }},
        {"a null key", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_key(g, nullptr, 1); }},
        {"an unknown key", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_key(g, "Retrun", 1); }},
        {"finger 5000", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_touch(g, 5000, COLOSSUS_TOUCH_DOWN, 0.5f, 0.5f); }},
        {"phase 7", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_touch(g, 0, 7, 0.5f, 0.5f); }},
        {"a screen of 0", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_set_screen(g, 0, 720); }},
        {"a null object", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_post_callback(g, nullptr, "QQCallBack", nullptr); }},
        {"a null method", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_post_callback(g, "DengLu", nullptr, nullptr); }},
        {"an unknown object", COLOSSUS_UNKNOWN_OBJECT, [&] { return colossus_post_callback(g, "Nobody", "QQCallBack", nullptr); }},
        {"an unknown method", COLOSSUS_UNKNOWN_METHOD, [&] { return colossus_post_callback(g, "DengLu", "Explode", nullptr); }},
        {"a missing text", COLOSSUS_UNKNOWN_METHOD, [&] { return colossus_post_callback(g, "InitQuDao", "InitCallBack", nullptr); }},
        {"a text too many", COLOSSUS_UNKNOWN_METHOD, [&] { return colossus_post_callback(g, "DengLu", "QQCallBack", "1"); }},
        {"three of four functions", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_set_host_calls(g, &half); }},
        {"a null log function", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_take_log(g, nullptr, nullptr); }},
        {"a null key to read", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_stored_int(g, nullptr, &value); }},
        {"nothing stored", COLOSSUS_NOT_FOUND, [&] { return colossus_stored_int(g, "NeverStored", &value); }},
        {"a hash buffer too small", COLOSSUS_BAD_ARGUMENT, [&] { return colossus_state_hash(g, small, sizeof small); }},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.call(), c.status) << c.what << ": " << colossus_last_error();
        EXPECT_NE(std::string(colossus_last_error()), "") << c.what;
    }
    int fromThere = 0;
    std::string why;
    // The message is read on the thread that was refused, straight after the call. The join makes
    // both results ready for the checks that follow.
    std::thread([&] {
        fromThere = colossus_step(g, kFrame);
        why = colossus_last_error();
    }).join();
    EXPECT_EQ(fromThere, COLOSSUS_WRONG_THREAD);
    EXPECT_NE(why.find("thread"), std::string::npos) << why;
    colossus_key(g, "Retrun", 1);
    // "Retrun" does not contain "Return", so a message that merely repeats the wrong name would
    // not pass.
    EXPECT_NE(std::string(colossus_last_error()).find("Return"), std::string::npos) << colossus_last_error();

    // None of them queued anything: the next frames deliver no callback.
    for (int i = 0; i < 3; ++i)
        colossus_step(g, kFrame);
    take(g);
    EXPECT_FALSE(logged("Host callback")) << "a refused callback was delivered";
    EXPECT_EQ(colossus_shutdown(g), COLOSSUS_OK);
}

TEST_F(HostApi, EachCallGoesThroughTheHandlerAndReleasesWhatItTook)
{
    colossus_game g = make();
    CountingHost host;
    const colossus_host_calls calls = host.table();
    // Set before the first frame, so that the login asked for at start-up already goes through
    // this handler.
    ASSERT_EQ(colossus_set_host_calls(g, &calls), COLOSSUS_OK);
    // Three hosts: a good one, one whose activity fails the call, one with no player class.
    ASSERT_TRUE(until(g, "Host call Login (frame ", 30)) << "the start-up scene asks for a login";
    EXPECT_EQ(host.calls, std::vector<std::string>{"Login"});
    EXPECT_TRUE(host.open.empty()) << "refs left open";
    // One class ref and one activity ref.
    EXPECT_EQ(host.released, 2);

    host.failCall = true;
    ASSERT_TRUE(until(g, "Host call Init (frame ", 200)) << "the menu sets up its channel";
    take(g);
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Init"), host.calls.end());
    EXPECT_TRUE(host.open.empty()) << "refs left open after a failed call";
    // Failed calls are in `calls` too, so the rule of two releases each still holds: Login and one
    // Init make 4.
    EXPECT_EQ(host.released, 2 * static_cast<int>(host.calls.size()));
    // No player class: nothing was handed out, so nothing comes back.
    host.noClass = true;
    const int before = host.released;
    const size_t callsBefore = host.calls.size();
    // Stops as soon as a call gets through, which the next check would report, or once the level
    // has loaded; otherwise after twelve presses.
    for (int i = 0; i < 12 && host.calls.size() == callsBefore && !logged("Scene GamePlay loaded"); ++i)
        press(g, "Return", 40);
    EXPECT_EQ(host.calls.size(), callsBefore) << "a call went on without a player class";
    EXPECT_EQ(host.released, before);
    // Shows that a call was really tried without a class; unchanged counts alone would also fit a
    // game that made no call.
    EXPECT_TRUE(logged("the host has no player class")) << "the failure is logged";
    EXPECT_TRUE(logged("failed the call Init")) << "the failure is logged";
    colossus_shutdown(g);
}

TEST_F(HostApi, ACallbackForAnotherScenesObjectWaitsForItAndTheHostsTableMatchesTheScenes)
{
    // The table names every object in the scenes it names, taking its callback, and in no other scene.
    for (const char* scene : {"StartUp", "MainMenu", "GamePlay"}) {
        app::Options o;
        o.headless = true;
        o.host = "none";
        o.dataDir = path(scene);
        o.scene = scene;
        app::Game game(o);
        std::string error;
        ASSERT_TRUE(game.start(error)) << error;
        engine::Runtime& rt = game.runtime();
        rt.log().setEcho(false);
        rt.frame(static_cast<float>(kFrame));
        for (const content::HostCallbackTarget& t : content::hostCallbackTargets()) {
            const bool here = std::string(t.scenes).find(scene) != std::string::npos;
            engine::Ref<engine::GameObject> o2 = rt.find(std::string(t.object));
            // Compared both ways: an object missing from a scene the table names fails, and so
            // does one found in a scene it leaves out.
            ASSERT_EQ(static_cast<bool>(o2), here) << t.object << " in " << scene;
            if (!here)
                continue;
            bool takes = false;
            for (const auto& comp : o2->components())
                if (const engine::MethodInfo* m = comp->info().find(engine::Name::find(std::string(t.method))))
                    takes = takes || (m->argType != nullptr) == t.text;
            EXPECT_TRUE(takes) << t.object << " in " << scene << " takes no " << t.method;
        }
    }

    // Posted in the start-up scene, the level's callback waits; Return presses lead into the level.
    colossus_game g = make();
    ASSERT_EQ(colossus_post_callback(g, "HealthHandler", "AddHealthMethod", nullptr), COLOSSUS_OK);
    ASSERT_TRUE(until(g, "Host callback HealthHandler.AddHealthMethod() waits: no 'HealthHandler' in scene StartUp", 5))
        << "not kept";
    EXPECT_FALSE(logged("E Host callback")) << "a waiting callback is no error";
    // Up to twelve presses of Return, each followed by 40 frames, as the number of menu steps is
    // not fixed here.
    for (int i = 0; i < 12 && !logged("Scene GamePlay loaded"); ++i)
        press(g, "Return", 40);
    ASSERT_TRUE(logged("Scene GamePlay loaded"));
    EXPECT_TRUE(logged("Host callback HealthHandler.AddHealthMethod() delivered in scene GamePlay"));
    colossus_shutdown(g);
}

TEST_F(HostApi, TooManyWaitingCallbacksDropTheOldestByName)
{
    colossus_game g = make();
    const size_t most = engine::Runtime::kMaxWaitingCallbacks;
    // Posted first and under a name of its own. With `most` more behind it the queue is one over
    // its limit, so this one has to go and the log line can mean no other.
    ASSERT_EQ(colossus_post_callback(g, "MenuSceneHandler", "RewardCoins", nullptr), COLOSSUS_OK);
    for (size_t i = 0; i < most; ++i)
        ASSERT_EQ(colossus_post_callback(g, "HealthHandler", "NoAddhealth", nullptr), COLOSSUS_OK);
    colossus_step(g, kFrame);
    take(g);
    EXPECT_TRUE(logged("E Host callback MenuSceneHandler.RewardCoins() dropped")) << "the oldest is named";
    colossus_shutdown(g);
}

namespace {

using testing_support::colossus;
using testing_support::Exit;

} // namespace

TEST_F(HostApi, ARunWithHostCallbacksReplaysToTheSameStateAndNeedsThem)
{
    const std::string replay = path("host.replay");
    colossus_game g = make(nullptr, replay.c_str());
    // Answers from another thread, as a phone's host sends them: the login panel is shown, then the caption set.
    ASSERT_TRUE(until(g, "Scene MainMenu loaded", 200));
    // Posting is allowed from a thread that did not create the game, unlike stepping, which is
    // refused there. The join makes sure all three are posted before the next frame.
    std::thread([g] {
        colossus_post_callback(g, "DengLu", "LoginSetTrue", nullptr);
        colossus_post_callback(g, "InitQuDao", "InitCallBack", "1");
        colossus_post_callback(g, "HealthHandler", "AddHealthMethod", nullptr);
    }).join();
    ASSERT_TRUE(until(g, "Host callback InitQuDao.InitCallBack(\"1\")", 5));
    // Half a second for the answers to take effect before the final state is recorded.
    for (int i = 0; i < 30; ++i)
        colossus_step(g, kFrame);
    // The game must be shut down before its recording is read below.
    ASSERT_EQ(colossus_shutdown(g), COLOSSUS_OK);

    std::vector<std::string> lines;
    {
        std::ifstream in(replay);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
    }
    int callbacks = 0;
    // Each line that holds the word adds 1, whatever else is on it.
    for (const auto& l : lines)
        callbacks += l.find("\"callback\"") != std::string::npos;
    EXPECT_EQ(callbacks, 3) << "each callback is stored with its frame";

    Exit played = colossus("--replay " + replay + " --headless");
    EXPECT_EQ(played.code, 0) << played.out;
    EXPECT_NE(played.out.find("the same"), std::string::npos) << played.out;

    // Without the login answer the panel stays hidden: a replay that dropped callbacks would not match.
    {
        // The inner scope closes the file, so that its lines are written out before the other
        // process reads it.
        std::ofstream out(path("cut.replay"));
        for (const auto& l : lines)
            if (l.find("LoginSetTrue") == std::string::npos)
                out << l << "\n";
    }
    Exit changed = colossus("--replay " + path("cut.replay") + " --headless");
    // Exit code 1 means the replay ran and ended in another state; a recording that is refused
    // gives 2.
    EXPECT_EQ(changed.code, 1) << changed.out;
    EXPECT_NE(changed.out.find("DIFFERENT"), std::string::npos) << changed.out;
}

TEST_F(HostApi, ARecordingHostLogsItsTrafficOutsideTheDriverOnly)
{
    for (const bool automation : {false, true}) {
        app::Options o;
        o.headless = true;
        o.automation = automation;
        o.host = "record";
        // A folder for each run, so the second does not start from what the first one stored.
        o.dataDir = path(automation ? "driver" : "plain");
        app::Game game(o);
        std::string error;
        ASSERT_TRUE(game.start(error)) << error;
        engine::Runtime& rt = game.runtime();
        rt.log().setEcho(false);
        // Runs frames 1 to 5; the callback posted after them is delivered in frame 6, which is the
        // frame its log line must name.
        for (int i = 0; i < 5; ++i)
            rt.frame(static_cast<float>(kFrame));
        rt.host().postCallback({"DengLu", "QQCallBack", std::nullopt});
        rt.frame(static_cast<float>(kFrame));
        // Compared with `!automation`, so the line must be there in the plain run and absent in
        // the driven one.
        EXPECT_EQ(rt.log().contains("Host call Login" + when(1)), !automation) << automation;
        EXPECT_EQ(rt.log().contains("Host callback DengLu.QQCallBack()" + when(6)), !automation) << automation;
    }
}
