// The real game as a black box: level 1 from its objective screen to the win panel over the protocol, then level 2.
#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "content/gameplay/LevelTable.h"
#include "tests/support/GameProcess.h"

using nlohmann::json;
using testing_support::GameProcess;

namespace {

// The one object at that path, with its flags, as "find" reports it (hidden ones too).
json objectAt(GameProcess& game, const std::string& path)
{
    // The path is pasted between the quotes as it stands, so it must hold nothing that JSON would
    // need escaped, such as a quote or a backslash.
    json objects = game.ok(R"({"op":"find","includeInactive":true,"path":")" + path + "\"}")["objects"];
    EXPECT_EQ(objects.size(), 1u) << path;
    // A failed EXPECT doesn't return, so zero matches still reach this line. The empty object then
    // yields null for any flag, which equals neither true nor false, and the caller's check fails
    // as well instead of reading past an empty array.
    return objects.empty() ? json::object() : objects[0];
}

std::string objectiveText(GameProcess& game)
{
    // A reply without "value" becomes an empty string, so the caller's comparison fails with a
    // readable difference instead of an exception.
    return game.ok(R"({"op":"get","path":"Canvas/objectiveScreen/objectiveStatement","component":"Text","field":"text"})")
        .value("value", std::string());
}

size_t countText(const json& lines, const std::string& text)
{
    // Only an exact match of the whole text counts; a log line that merely contains the words is
    // passed over.
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(),
                                             [&](const json& l) { return l.value("text", std::string()) == text; }));
}

} // namespace

TEST(Scenario, LevelOneFromItsObjectiveToTheWinPanelThenLevelTwo)
{
    GameProcess game;
    // No frame runs before a request asks for one.
    json state = game.ok(R"({"op":"state","id":"first"})");
    EXPECT_EQ(state["id"], "first");
    EXPECT_EQ(state["frame"], 0);

    EXPECT_EQ(game.ok(R"({"op":"load","scene":"GamePlay"})")["scene"], "GamePlay");
    // The table counts from zero while levelIndex counts from one: level 1 is entry 0 here, and
    // level 2 is entry 1 further down.
    EXPECT_EQ(objectiveText(game), content::levelTable()[0].objective);
    state = game.ok(R"({"op":"state"})");
    // Game time stands still while the objective is on screen. The click on ObjectiveOK has to set
    // it back to 1, or the one-second wait below could not lead to the win.
    EXPECT_EQ(state["timeScale"], 0.0);
    EXPECT_EQ(state["static"]["levelIndex"], 1);
    EXPECT_EQ(state["static"]["targetEnemies"], content::levelTable()[0].targetEnemies);
    EXPECT_EQ(objectAt(game, "Canvas/objectiveScreen")["activeInHierarchy"], true);

    game.ok(R"({"op":"click","button":"ObjectiveOK"})");
    EXPECT_EQ(game.ok(R"({"op":"state"})")["timeScale"], 1.0);
    EXPECT_EQ(objectAt(game, "Canvas/objectiveScreen")["activeInHierarchy"], false);

    // Stands in for the fights until combat lands: the level's counters, straight to zero.
    for (const char* counter : {"targetEnemies", "targetDestruction", "targetPeople"})
        game.ok(std::string(R"({"op":"set_static","value":0,"field":")") + counter + "\"}");
    // The win is seen in the next frame's update and paid one second of game time later; the
    // panel's own start (and its host call) comes one frame after it shows.
    game.ok(R"({"op":"wait","seconds":1})");
    // These two frames come on top of the second of game time, making room for the frame that
    // notices the zeroed counters and for the one in which the panel starts. Without them the host
    // call checked below might not have been made yet.
    game.ok(R"({"op":"step","frames":2})");

    json lines = game.ok(R"({"op":"log"})")["lines"];
    // Exactly one: the counters stay at zero for several frames, and the win must not be declared
    // again in each of them.
    EXPECT_EQ(countText(lines, "Level Win"), 1u) << lines.dump();
    EXPECT_EQ(objectAt(game, "Canvas/levelWin")["activeInHierarchy"], true);
    EXPECT_EQ(game.ok(R"({"op":"state"})")["timeScale"], 0.0);
    json values = game.ok(R"({"op":"settings"})")["values"];
    // Both figures are absolute, not differences, so they hold only when the process begins with
    // settings untouched by an earlier run.
    EXPECT_EQ(values["CurrentCash"], 100);
    EXPECT_EQ(values["LevelsUnlocked"], 2);
    json calls = game.ok(R"({"op":"hostcalls"})")["calls"];
    // The call may stand anywhere in the list, since other host calls can come before or after it.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnPanelCha"), calls.end()) << calls.dump();

    game.ok(R"({"op":"click","button":"Next"})");
    // A frame is run after the click so that the scene change is complete before the state is
    // read.
    game.ok(R"({"op":"step"})");
    state = game.ok(R"({"op":"state"})");
    EXPECT_EQ(state["scene"], "GamePlay");
    EXPECT_EQ(state["static"]["levelIndex"], 2);
    EXPECT_EQ(state["static"]["targetEnemies"], content::levelTable()[1].targetEnemies);
    EXPECT_EQ(state["timeScale"], 0.0);
    EXPECT_EQ(objectiveText(game), content::levelTable()[1].objective);
    // Both level roots are in the scene, and the active flag tells which one is being played.
    // objectAt asks for inactive objects too, so Level1 must still be found, just switched off.
    EXPECT_EQ(objectAt(game, "Level2")["activeInHierarchy"], true);
    EXPECT_EQ(objectAt(game, "Level1")["activeInHierarchy"], false);
    EXPECT_EQ(objectAt(game, "Canvas/levelWin")["activeInHierarchy"], false);

    // The whole reply is compared, so no extra field may appear. The id returns with the type it
    // was sent in: a number here, a string in the first request.
    EXPECT_EQ(game.ok(R"({"op":"quit","id":9})"), (json{{"id", 9}, {"ok", true}}));
    // Reading to the end of the output works only once the game has been told to quit; before that
    // the stream would stay open.
    EXPECT_EQ(game.restOfOutput(), ""); // standard output carries replies only
    EXPECT_EQ(game.waitExit(), 0);
    // The log went to standard error and the log file instead.
    EXPECT_NE(game.stderrText().find("[info] Level Win"), std::string::npos);
    // Read after waitExit, when the process can no longer be holding back unwritten log lines.
    std::ifstream file(game.dataDir() / "colossus.log");
    std::string logFile((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(logFile.find("[info] Level Win"), std::string::npos);
}

TEST(Scenario, GarbageIsAnsweredAndEndOfInputEndsTheGameCleanly)
{
    GameProcess game({"--scene", "MainMenu"});
    // A control byte, a byte that is never valid in UTF-8 and an unclosed brace: the reply must be
    // an ordinary refusal, not a crash or silence.
    json bad = game.request(std::string("\x01\xff{not json"));
    EXPECT_EQ(bad["ok"], false);
    // Frame 1 shows two things: the refused line ran no frame, and a step without "frames" runs
    // exactly one.
    EXPECT_EQ(game.ok(R"({"op":"step"})")["frame"], 1);
    EXPECT_EQ(game.ok(R"({"op":"state"})")["scene"], "MainMenu");
    // No quit is sent here; the end of input alone must lead to exit code 0.
    game.closeInput();
    EXPECT_EQ(game.restOfOutput(), "");
    EXPECT_EQ(game.waitExit(), 0);
}

TEST(Scenario, ScreenshotWritesAPngOfTheCurrentFrameAtTheChosenSize)
{
    GameProcess game({"--width", "320", "--height", "180"});
    game.ok(R"({"op":"load","scene":"GamePlay"})");
    const std::string file = (game.dataDir() / "screenshots" / "objective.png").string();
    // Sent with request because a refusal is a possible answer on a machine that cannot render,
    // and it leads to a skip.
    json r = game.request(R"({"op":"screenshot","file":"objective.png"})");
    if (!r.value("ok", false))
        GTEST_SKIP() << "no offscreen rendering here: " << r.dump();
    EXPECT_EQ(r["file"], "objective.png");
    EXPECT_EQ(r["path"], file);
    std::ifstream in(file, std::ios::binary);
    std::string png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The last read below takes bytes 20 to 23, so 24 bytes are the least that may be indexed.
    // ASSERT stops the test before a shorter file is read out of range.
    ASSERT_GE(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
    // PNG stores its numbers with the highest byte first. Each char passes through uint8_t because
    // a signed char would smear its sign over the upper bits: 180 is the byte 0xB4, which would
    // turn negative. For 320 the bytes are 00 00 01 40, giving 256 + 64.
    auto be32 = [&](size_t at) {
        return (uint32_t(uint8_t(png[at])) << 24) | (uint32_t(uint8_t(png[at + 1])) << 16) |
               (uint32_t(uint8_t(png[at + 2])) << 8) | uint32_t(uint8_t(png[at + 3]));
    };
    // The width starts at 16, after the 8-byte signature, the 4-byte chunk length and the 4-byte
    // chunk type; the height follows 4 bytes later.
    EXPECT_EQ(be32(16), 320u); // the header chunk's width and height
    EXPECT_EQ(be32(20), 180u);
    const json state = game.ok(R"({"op":"state"})");
    EXPECT_EQ(state["frame"], 1); // taking it ran no frame
    // The game plays at the picture's size, so what lays itself out as it runs is where the picture shows it.
    EXPECT_EQ(state["screen"], json::array({320, 180}));

}

TEST(Scenario, ScreenshotRequestsOnlyAddNewFilesToTheirFolder)
{
    GameProcess game({"--width", "64", "--height", "36"});
    game.ok(R"({"op":"load","scene":"GamePlay"})");
    // This first picture does three jobs: it shows whether rendering works, it brings the folder
    // into being for the links below, and it is the existing file that a later request must not
    // replace.
    if (!game.request(R"({"op":"screenshot","file":"first.png"})").value("ok", false))
        GTEST_SKIP() << "no offscreen rendering here";
    const auto shots = game.dataDir() / "screenshots";
    const auto settings = game.dataDir() / "settings.db";
    game.ok(R"({"op":"setting","key":"CurrentCash","value":1500})");
    // A write that followed this link would land in the settings file.
    std::filesystem::create_symlink(settings, shots / "link.png");
    // With this link, "up/settings.db" leads to the real settings file although the path seems to
    // stay inside the folder.
    std::filesystem::create_symlink(game.dataDir(), shots / "up");
    // The temporary stream closes at the end of the statement, so the text is on disk before any
    // request is sent.
    std::ofstream(shots / "kept.png") << "a picture the player keeps";
    auto bytes = [](const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    // Taken after the cash was set and before the refused requests, so any difference later comes
    // from those requests.
    const std::string settingsBefore = bytes(settings);
    const struct {
        std::string file, error;
    } refused[] = {
        {"../../x.png", "must be a plain file name"},
        {"/tmp/x.png", "must be a plain file name"},
        {"up/settings.db", "must be a plain file name"},
        {"..", "must be a plain file name"},
        {"first.png", "already there"},
        {"kept.png", "already there"},
        {"link.png", "already there"},
    };
    for (const auto& c : refused) {
        // dump() adds the quotes and escapes the name, so any file name in the table makes a valid
        // request.
        json r = game.request(R"({"op":"screenshot","file":)" + json(c.file).dump() + "}");
        EXPECT_EQ(r["ok"], false) << c.file;
        EXPECT_NE(r.value("error", std::string()).find(c.error), std::string::npos) << c.file << ": " << r.dump();
    }
    EXPECT_EQ(bytes(shots / "kept.png"), "a picture the player keeps");
    EXPECT_EQ(bytes(settings), settingsBefore);
    // Swapping the link for a new picture would leave the settings bytes untouched, so the check
    // above would miss it; this one catches it.
    EXPECT_TRUE(std::filesystem::is_symlink(shots / "link.png"));
    EXPECT_EQ(game.ok(R"({"op":"settings"})")["values"]["CurrentCash"], 1500);
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(shots))
        names.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"first.png", "kept.png", "link.png", "up"})) << "no partial files left";

    // The test never creates this folder, so the game has to make it before it can write the
    // picture.
    const auto elsewhere = game.dataDir() / "chosen";
    GameProcess chosen({"--width", "64", "--height", "36", "--screenshot-dir", elsewhere.string()});
    chosen.ok(R"({"op":"load","scene":"GamePlay"})");
    EXPECT_EQ(chosen.ok(R"({"op":"screenshot","file":"there.png"})")["path"], (elsewhere / "there.png").string());
    EXPECT_TRUE(std::filesystem::is_regular_file(elsewhere / "there.png"));
}

TEST(Scenario, DamageSentOverTheProtocolKillsTheLevelsEnemies)
{
    GameProcess game;
    game.ok(R"({"op":"load","scene":"GamePlay"})");
    game.ok(R"({"op":"click","button":"ObjectiveOK"})");
    const size_t enemies = game.ok(R"({"op":"find","tag":"Enemy"})")["objects"].size();
    // An ASSERT, because the count of receivers below means little if the scene did not start with
    // the table's enemies.
    ASSERT_EQ(enemies, content::levelTable()[0].enemies.size());
    EXPECT_EQ(game.ok(R"({"op":"send","tag":"Enemy","message":"ApplyDamage","damage":100000})")["count"], enemies);
    game.ok(R"({"op":"step","frames":5})");
    EXPECT_EQ(game.ok(R"({"op":"state"})")["static"]["targetEnemies"], 0);
}
