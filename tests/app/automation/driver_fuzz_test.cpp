/*
 * Feeds seeded random input to the automation driver, first line by line through handle() and then
 * as a whole stream through runSession(). LineMaker produces the input, from raw bytes to sensible
 * requests, and checkReply() judges each answer by rules that hold for any input. After a fuzz run
 * the same game instance must still play level 1 to its win, which shows that the noise left it
 * usable. The last tests use fixed input to pin down how lines are split, how overlong ones are
 * skipped and how quit ends a session.
 */
#include <chrono>
// Random and malformed lines into the driver and the session loop: one reply per line, and the game plays on.
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/automation/Session.h"
#include "engine/platform/Settings.h"
#include "game/core/StaticClass.h"
#include "tests/support/DriverFixture.h"

using testing_support::DriverFixture;
using testing_support::Json;

namespace {

// Lines of every kind a broken or hostile client could send, from one seed.
class LineMaker {
public:
    // The seed fixes the whole sequence for a given standard library, so a failure can be repeated
    // from its seed and line number.
    explicit LineMaker(uint32_t seed) : rng_(seed) {}

    // Out of twelve draws, two give raw bytes, two token soup, two damaged requests, one deep
    // nesting and five intact requests. The weight on intact ones lets much of the run get past
    // the parser.
    std::string next()
    {
        switch (pick(12)) {
        case 0:
        case 1: return randomBytes(pick(200));
        case 2:
        case 3: return tokenSoup();
        case 4:
        case 5: return mutate(request());
        case 6: return deep();
        default: return request();
        }
    }

private:
    // Returns 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest
    // size_t.
    size_t pick(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }
    // The list must not be empty: pick(0) returns 0, and v[0] would then be out of range.
    template <class T>
    const T& any(const std::vector<T>& v)
    {
        return v[pick(v.size())];
    }

    // Covers all 256 byte values, so newlines, zero bytes and invalid UTF-8 turn up inside lines.
    std::string randomBytes(size_t n)
    {
        std::string s;
        for (size_t i = 0; i < n; ++i)
            s.push_back(static_cast<char>(pick(256)));
        return s;
    }
    std::string tokenSoup()
    {
        // Pieces of valid JSON mixed with things a parser must reject or handle with care: a lone
        // surrogate, a broken UTF-8 pair, a number too big for a double, and 18446744073709551616,
        // one more than 64 unsigned bits can hold.
        static const std::vector<std::string> tokens = {
            "{", "}", "[", "]", ":", ",", "\"op\"", "\"step\"", "\"frames\"", "\"id\"", "1e400", "-0", "NaN",
            "Infinity", "true", "null", "\"\\ud800\"", "\"\xc3\x28\"", "18446744073709551616", "0x10", "'a'", " "};
        std::string s;
        // The count is drawn once, from 0 to 29, so an empty line is possible.
        for (size_t i = pick(30); i > 0; --i)
            s += any(tokens);
        return s;
    }
    // Anything at all: wrong kinds, edge numbers, odd texts.
    std::string value()
    {
        // Many numbers sit on the edges of 32-bit and 64-bit integers, where a careless conversion
        // would wrap. The last entry is a string of 3000 characters.
        static const std::vector<std::string> values = {
            "-1", "0", "1", "3", "1000001", "2147483648", "9223372036854775807", "-9223372036854775808",
            "18446744073709551615", "0.5", "1e-9", "1e308", "-0.0", "2.5", "true", "false", "null", "\"\"",
            "\"\\u00ff\\u4e2d\"", "\"a/b//c\"", "\"/\"", "[]", "[1,2,3]", "[\"Player\",null]", "{}", "{\"a\":[{}]}",
            std::string("\"").append(3000, 'x').append("\"")};
        return any(values);
    }
    // Mostly a value that makes sense for that field in this game, so requests get past the checks.
    std::string valueFor(const std::string& field)
    {
        // No frame count between 1000 and the cap: a fuzz run must stay quick.
        static const std::map<std::string, std::vector<std::string>> pools = {
            {"scene", {"GamePlay", "MainMenu", "StartUp"}},
            {"index", {"0", "1", "2"}},
            {"frames", {"0", "1", "2", "10", "61"}},
            {"dt", {"0.0166", "0.1", "1", "0.02"}},
            {"seconds", {"0", "0.1", "1", "1.5"}},
            {"field", {"levelIndex", "targetEnemies", "targetDestruction", "targetPeople", "volume", "text", "value",
                       "fillAmount", "interactable", "player", "levels", "objectiveStatement", "once", "spawnPoints"}},
            {"value", {"0", "1", "2", "11", "-3", "0.5", "[0,1]", "[0.5,-0.5]", "true", "false", "null", "\"Player\"", "\"Level2\"",
                       "[\"Level1\"]", "\"hi\""}},
            {"path", {"Canvas/levelWin", "Canvas/objectiveScreen", "Canvas/objectiveScreen/ObjectiveOK",
                      "Canvas/PausePanel", "Canvas/SettingsPanel", "Canvas/SettingsPanel/volume", "Canvas/levelWin/Next",
                      "Canvas/PausePanel/Restart", "Level1", "Level2", "Player", "GameController", "GameMenu",
                      "Canvas/objectiveScreen/objectiveStatement", "Canvas", "EnemyGunner", "Canvas/RobotCanvas/Joystick",
                      "Canvas/RobotCanvas/PunchButton", "Level1/Population/Pedestrian", "#1.1", "#99999.7", "#x"}},
            {"name", {"levelWin", "PausePanel", "volume", "music", "Level1", "Player", "Restart", "Canvas", "PunchButton",
                      "SprintButton", "ObjectiveOK", "Joystick", "Horizontal", "Vertical"}},
            {"under", {"Canvas", "EnemyGunner", "Level1", "#1.1"}},
            {"stick", {"Canvas/RobotCanvas/Joystick", "Canvas/CarCanvas/Joystick", "Player"}},
            {"crop", {"Canvas/levelWin", "Canvas/Hud", "Player"}},
            {"depth", {"0", "1", "3"}},
            {"finger", {"0", "1", "99"}},
            {"x", {"0", "170", "640", "1280", "1300"}},
            {"y", {"0", "550", "360", "720"}},
            {"dx", {"1", "-1"}},
            {"dy", {"1", "-2"}},
            {"all", {"true", "false"}},
            {"button", {"ObjectiveOK", "Next", "Restart", "Pause", "Resume", "SettingsButton", "Home", "MainMenu",
                        "Nextquro"}},
            {"key", {"G", "5", "Space", "CurrentCash", "LevelsUnlocked", "quroNext", "LeftCtrl", "g"}},
            {"action", {"press", "down", "up", "move", "wheel"}},
            {"tag", {"Enemy", "Player", "GameController", "Untagged"}},
            {"includeInactive", {"true", "false"}},
            {"component", {"Text", "Button", "Slider", "Image", "UiRect", "LevelHandler", "LevelMasterHandler",
                           "GameMenuHandler", "MenuHandlersScript"}},
            {"object", {"GameMenu", "GameController", "MenuHandlers", "Level1"}},
            {"method", {"OnButton", "Pause", "Resume", "Restart", "LoadNextLevel", "LevelWinFunction", "Victory"}},
            {"arg", {"ObjectiveOK", "Next", "Restart", "MainMenu", "Nextquro"}},
            {"message", {"ApplyDamage", "LoadNextLevel", "Victory", "Pause", "ActivateEnemies", "Ping"}},
            {"damage", {"10", "-5", "1000"}},
            {"file", {"shot.png"}},
        };
        // A field with no pool gets a value of any kind, and so does one in five of the rest, so
        // wrong types also reach ops that are otherwise well formed.
        auto it = pools.find(field);
        if (it == pools.end() || pick(5) == 0)
            return value();
        const std::string& v = any(it->second);
        // Pool entries are stored without quotes, and this decides which are already JSON. [0,1]
        // and -3 go out as they are, while Canvas and #1.1 get quotes. The key 5 therefore goes
        // out as a number, not as text.
        bool bare = v.empty() || v[0] == '-' || v[0] == '[' || v[0] == '"' || (v[0] >= '0' && v[0] <= '9') ||
                    v == "true" || v == "false" || v == "null";
        return bare ? v : "\"" + v + "\"";
    }
    std::string request()
    {
        // Every op but quit (tested on its own), mostly with its own fields, now and then another's.
        static const std::vector<std::pair<std::string, std::vector<std::string>>> ops = {
            {"load", {"scene", "index"}},
            {"step", {"frames", "dt"}},
            {"wait", {"seconds", "dt"}},
            {"state", {}},
            {"set_static", {"field", "value"}},
            {"set_active", {"path", "name", "value", "all"}},
            {"click", {"button", "path"}},
            {"slider", {"name", "path", "value"}},
            {"key", {"key", "action"}},
            {"press", {"name", "path"}},
            {"hold", {"name", "path", "frames"}},
            {"release", {"name", "path"}},
            {"touch", {"action", "finger", "x", "y"}},
            {"pointer", {"action", "x", "y", "button", "dx", "dy"}},
            {"axis", {"name", "stick", "value", "frames"}},
            {"find", {"tag", "name", "path", "includeInactive"}},
            {"list", {"depth", "under"}},
            {"get", {"path", "component", "field"}},
            {"set_field", {"path", "component", "field", "value"}},
            {"callback", {"object", "method", "arg"}},
            {"send", {"tag", "path", "message", "damage", "all"}},
            {"hostcalls", {}},
            {"log", {}},
            {"settings", {}},
            {"setting", {"key", "value"}},
            {"screenshot", {"file", "crop"}},
            {"fly", {}},
        };
        const auto& [op, own] = any(ops);
        std::string s = "{\"op\":\"" + op + "\"";
        // Each field is kept three times in four, so requests with missing fields are common: an
        // op with four fields has all of them about 32 times in 100.
        for (const auto& field : own)
            if (pick(4) != 0)
                s += ",\"" + field + "\":" + valueFor(field);
        // The borrowed field may be one the request already has, which puts the same key in the
        // object twice.
        if (pick(10) == 0) {
            const auto& other = any(ops).second;
            if (!other.empty()) {
                const std::string& field = any(other);
                s += ",\"" + field + "\":" + valueFor(field);
            }
        }
        // The id is drawn from value(), so it may be an array, an object or a very long string as
        // well as a plain number.
        if (pick(3) == 0)
            s += ",\"id\":" + value();
        return s + "}";
    }
    // Cuts the line short, overwrites one byte, inserts one to four bytes, or doubles it. Doubling
    // leaves two objects back to back, which is not one JSON value.
    std::string mutate(std::string s)
    {
        switch (pick(4)) {
        // The + 1 makes the full length a possible result, so the line can also come through
        // uncut, or be cut to nothing.
        case 0: s.resize(pick(s.size() + 1)); break;
        case 1:
            if (!s.empty())
                s[pick(s.size())] = static_cast<char>(pick(256));
            break;
        case 2: s.insert(pick(s.size() + 1), randomBytes(1 + pick(4))); break;
        default: s += s; break;
        }
        return s;
    }
    // Nesting runs from 1000 to 30999 levels, enough to strain code that recurses once per level.
    // Half the lines are valid JSON with the nesting inside the id, and the others are brackets
    // that are opened and not closed.
    std::string deep()
    {
        size_t depth = 1000 + pick(30000);
        if (pick(2))
            return "{\"op\":\"state\",\"id\":" + std::string(depth, '[') + std::string(depth, ']') + "}";
        return std::string(depth, pick(2) ? '[' : '{');
    }

    std::mt19937 rng_;
};

// What a good reply to `line` looks like, whatever the line was.
void checkReply(const std::string& line, const std::string& reply)
{
    // Replies are separated by newlines, so one inside a reply would look like two replies to the
    // client.
    ASSERT_EQ(reply.find('\n'), std::string::npos);
    // Exceptions are turned off, so a reply that is not JSON becomes a discarded value and fails
    // the is_object check with its text printed.
    Json r = Json::parse(reply, nullptr, false);
    ASSERT_TRUE(r.is_object()) << reply;
    ASSERT_TRUE(r.contains("ok") && r["ok"].is_boolean()) << reply;
    if (!r["ok"].get<bool>()) {
        ASSERT_TRUE(r.contains("error") && r["error"].is_string() && !r["error"].get<std::string>().empty()) << reply;
    }
    // The line itself may not parse. Only when it is an object with a simple id must the reply
    // repeat that id; arrays and objects as ids are not compared.
    Json request = Json::parse(line, nullptr, false);
    if (request.is_object() && request.contains("id") && request["id"].is_primitive()) {
        EXPECT_EQ(r["id"], request["id"]) << line;
    }
}

// A level still plays to its win panel through the driver.
void playsLevelOneToTheWin(DriverFixture& f)
{
    // The level index is set before the scene loads, so that the load starts level 1 whatever
    // index the fuzzing left behind.
    f.ok(R"({"op":"set_static","field":"levelIndex","value":1})");
    f.ok(R"({"op":"load","scene":"GamePlay"})");
    // Earlier random requests may have changed the cash, so the win is checked as a gain of 100
    // over this reading and not as a fixed sum.
    const int cash = f.rt->settings().getInt("CurrentCash");
    f.ok(R"({"op":"click","button":"ObjectiveOK"})");
    // Setting all three counters to zero meets the level's targets without fighting. The field
    // comes last in the request so that its name can be appended with the closing quote and brace.
    for (const char* counter : {"targetEnemies", "targetDestruction", "targetPeople"})
        f.ok(std::string(R"({"op":"set_static","value":0,"field":")") + counter + "\"}");
    // The win does not have to show at once: a second of game time and two more frames pass before
    // the panel is checked.
    f.ok(R"({"op":"wait","seconds":1})");
    f.ok(R"({"op":"step","frames":2})");
    EXPECT_TRUE(f.shown("Canvas/levelWin"));
    EXPECT_EQ(f.rt->settings().getInt("CurrentCash"), cash + 100);
}

} // namespace

// Each seed gets its own game, and all 1500 lines go to that one instance, so damage from one line
// can show up in a later one.
TEST(AutomationFuzz, EveryLineGetsOneWellFormedReplyAndTheGameStillPlays)
{
    for (uint32_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        DriverFixture f;
        LineMaker maker(seed);
        for (int i = 0; i < 1500; ++i) {
            std::string line = maker.next();
            auto t0 = std::chrono::steady_clock::now();
            std::string reply = f.driver->handle(line);
            auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            // Slow lines are only reported. A time limit that failed the test would depend on the
            // machine it runs on.
            if (ms > 20) std::fprintf(stderr, "%.0f ms: %s\n", ms, line.substr(0, 200).c_str());
            checkReply(line, reply);
            // An ASSERT in checkReply leaves only that function, so the loop has to ask for the
            // failure itself and stop, naming the line that caused it.
            if (HasFatalFailure()) {
                ADD_FAILURE() << "line " << i << ": " << line.substr(0, 300);
                return;
            }
        }
        // LineMaker has no quit among its ops, so the driver must still be taking requests after
        // the run.
        EXPECT_FALSE(f.driver->finished());
        playsLevelOneToTheWin(f);
    }
}

namespace {

// Runs a whole session over memory streams and returns its replies split into lines, without their
// newlines. The input is opened for reading only, so the const_cast leads to no write.
std::vector<std::string> runStream(DriverFixture& f, const std::string& input, size_t maxLine)
{
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "r");
    char* buffer = nullptr;
    size_t size = 0;
    std::FILE* out = open_memstream(&buffer, &size);
    EXPECT_EQ(app::runSession(*f.driver, in, out, maxLine), 0);
    std::fclose(in);
    // The memory stream sets buffer and size for good when it is closed, so this has to come
    // before the text is copied. The buffer belongs to the caller and is freed after that.
    std::fclose(out);
    std::string text(buffer, size);
    std::free(buffer);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        // The last reply needs its newline as well. Text left over without one fails the test and
        // ends the loop.
        size_t nl = text.find('\n', at);
        EXPECT_NE(nl, std::string::npos) << "a reply without its newline";
        if (nl == std::string::npos)
            break;
        lines.push_back(text.substr(at, nl - at));
        at = nl + 1;
    }
    return lines;
}

} // namespace

// Replies are matched to lines by position, so a single line answered twice or not at all would
// shift everything after it.
TEST(AutomationFuzz, TheSessionAnswersEveryLineOfARandomStream)
{
    DriverFixture f;
    LineMaker maker(7);
    std::vector<std::string> lines;
    std::string input;
    for (int i = 0; i < 1500; ++i) {
        std::string line = maker.next();
        // A newline inside a line would make the session see two lines and break the count. Other
        // odd bytes stay in.
        std::erase(line, '\n');
        if (i % 97 == 0)
            line = std::string(5000 + i, 'z'); // over this run's limit
        lines.push_back(line);
        // Every fifth line ends in a carriage return and newline, so both endings are mixed in one
        // stream.
        input += line + (i % 5 == 0 ? "\r\n" : "\n");
    }
    input += R"({"op":"state","id":"last"})"; // the last line may lack its newline
    lines.push_back(R"({"op":"state","id":"last"})");

    auto replies = runStream(f, input, 4096);
    // Fatal, because the loop below indexes replies by the positions in lines.
    ASSERT_EQ(replies.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        // Decided by length and not by position, since deep nesting can also go over 4096 bytes,
        // not only the lines of z put in above.
        if (lines[i].size() > 4096)
            EXPECT_EQ(Json::parse(replies[i])["error"], "line longer than 4096 bytes; skipped");
        else
            checkReply(lines[i], replies[i]);
    }
    EXPECT_EQ(Json::parse(replies.back())["ok"], true);
    playsLevelOneToTheWin(f);
}

// The limit is 4 bytes, so abcd passes and abcde is dropped. The x after it must still arrive,
// which shows that the rest of a long line is not read as a new one.
TEST(AutomationFuzz, LinesSplitOnNewlinesAndOverlongOnesAreSkippedWhole)
{
    struct Case {
        std::string input;
        std::vector<std::string> expected; // "!" for a line too long
    };
    // The entry with a zero byte gives explicit lengths, because a plain literal would stop at
    // that byte and lose what follows.
    const std::vector<Case> cases = {
        {"", {}},
        {"\n", {""}},
        {"ab\ncd", {"ab", "cd"}},
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"abcd\nabcde\nx\n", {"abcd", "!", "x"}},
        {"abcdefghijkl", {"!"}},
        {std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"\r\n\r\n", {"", ""}},
    };
    for (const Case& c : cases) {
        std::FILE* in = fmemopen(const_cast<char*>(c.input.data()), c.input.size(), "r");
        // fmemopen is allowed to refuse a size of zero, so empty input is read from an empty
        // temporary file.
        if (c.input.empty())
            in = std::tmpfile();
        app::LineReader reader(in, 4);
        std::vector<std::string> got;
        std::string line;
        for (;;) {
            auto status = reader.next(line);
            if (status == app::LineReader::Status::End)
                break;
            // For an overlong line only the status counts, and whatever is in line is ignored.
            got.push_back(status == app::LineReader::Status::TooLong ? "!" : line);
        }
        std::fclose(in);
        EXPECT_EQ(got, c.expected) << testing::PrintToString(c.input);
    }
}

// Tests both sides of the limit: ten bytes over is skipped, while a line of exactly the limit is
// read. That one holds only spaces, so the driver itself refuses it as empty, which proves it got
// through.
TEST(AutomationFuzz, ALineOverTheMebibyteLimitIsRefusedAndTheNextOneServed)
{
    DriverFixture f;
    std::string input = std::string(app::kMaxRequestLine + 10, '{') + "\n" + R"({"op":"state"})" + "\n" +
                        std::string(app::kMaxRequestLine, ' ') + "\n";
    auto replies = runStream(f, input, app::kMaxRequestLine);
    ASSERT_EQ(replies.size(), 3u);
    EXPECT_EQ(Json::parse(replies[0])["error"], "line longer than 1048576 bytes; skipped");
    EXPECT_EQ(Json::parse(replies[1])["ok"], true);
    EXPECT_NE(Json::parse(replies[2])["error"].get<std::string>().find("empty line"), std::string::npos);
}

// The state request after quit must get no answer, so one reply to two lines is the correct
// result.
TEST(AutomationFuzz, QuitStopsTheSessionAfterItsReply)
{
    DriverFixture f;
    auto replies = runStream(f, "{\"op\":\"quit\",\"id\":1}\n{\"op\":\"state\"}\n", app::kMaxRequestLine);
    ASSERT_EQ(replies.size(), 1u);
    // The whole object is compared, so an extra field in the reply would fail. The order of the
    // keys does not matter.
    EXPECT_EQ(Json::parse(replies[0]), (Json{{"id", 1}, {"ok", true}}));
}
