// The level files: every one in the tree reads, a fault names its file and line, and a level added as a file
// alone is on the level screen and is played to a win.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <span>
#include <string>

#include "app/autoplay/Autoplayer.h"
#include "content/gameplay/LevelTable.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/core/StoredKeys.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/GameFixture.h"

namespace fs = std::filesystem;

namespace {

// The shipped folder, used here as a source to read and copy from. A test that needs a changed
// folder builds it in a Scratch, so the tree stays as it was.
fs::path treeLevels() { return fs::path(testing_support::sourceDir()) / "data" / "levels"; }

// Binary mode keeps the bytes as stored, so the texts searched for below match on every platform.
// A file that cannot be opened gives an empty string, and the fault then shows in the caller's
// checks.
std::string readText(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before the
// caller's next line reads it.
void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// A fresh folder, gone with the test.
struct Scratch {
    fs::path dir;
    Scratch()
    {
        // The test's name in the path keeps the tests of this file out of each other's folders
        // when they run side by side.
        dir = fs::temp_directory_path() /
              ("colossus-levels-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left its files here, and a leftover level would change
        // what the folder reads as.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    // The override goes first, so that a later test in the same process is not left pointed at a
    // deleted folder. The error_code form of remove_all reports failure without throwing, since an
    // exception leaving a destructor ends the program.
    ~Scratch()
    {
        content::useLevelFolder({});
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

} // namespace

TEST(LevelFiles, EveryFileInTheTreeReadsAndIsTheOneTheGameFinds)
{
    size_t files = 0;
    // Walks the whole data folder, wider than the levels folder read below, so that the two counts
    // differ if a .json file lies anywhere else. Reading each file alone first gives every broken
    // one its own failure.
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(testing_support::sourceDir()) / "data"))
        if (entry.path().extension() == ".json") {
            ++files;
            const content::LevelRead one = content::readLevelText(readText(entry.path()), entry.path().string());
            EXPECT_TRUE(one.ok()) << one.error;
        }
    const content::LevelRead all = content::readLevelFolder(treeLevels());
    ASSERT_TRUE(all.ok()) << all.error;
    EXPECT_EQ(all.levels.size(), files) << "every file in the data folder is a level";
    EXPECT_GE(all.levels.size(), 10u);

    // Beside the test binary, as beside the game's: the tree it was built from.
    EXPECT_EQ(fs::weakly_canonical(content::levelFolder()), fs::weakly_canonical(treeLevels()));
    EXPECT_EQ(content::levelTable().size(), all.levels.size());
    // The table is in order of play: index 0 must speak of "Level 1" and index 9 of "Level 10".
    // The enemies placed must cover the target by themselves, without counting on groups that
    // spawn later.
    for (size_t i = 0; i < all.levels.size(); ++i) {
        const auto& level = content::levelTable()[i];
        EXPECT_NE(level.objective.find("Level " + std::to_string(i + 1)), std::string::npos) << level.objective;
        EXPECT_FALSE(level.message.empty());
        EXPECT_GE(static_cast<int>(level.enemies.size()), level.targetEnemies);
        EXPECT_FALSE(level.mission.checkpoints.empty());
    }
}

namespace {

// A designer's mistake in a level file: `from` changed to `to`, refused with `says` on `line`.
struct Misstep {
    const char* what;
    // `from` has to occur in the file as it stands, and its first occurrence is the one replaced.
    // To insert text, `to` repeats `from` after the new part.
    std::string from, to;
    // Counted from 1 in the changed text, so a `to` that adds or removes lines before the fault
    // moves it.
    int line;
    const char* says;
};

// Each misstep made in turn on the tree's own file: the fault names the file and the line.
void expectEachRefused(const std::string& good, const std::string& file, std::span<const Misstep> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one mistake is gone before the next is made.
        std::string text = good;
        const size_t at = text.find(c.from);
        // Guards the replace, which throws when given npos. Being an ASSERT in a helper, it leaves
        // the helper and skips the remaining cases, while the calling test goes on.
        ASSERT_NE(at, std::string::npos) << file << " no longer has " << c.from;
        text.replace(at, c.from.size(), c.to);
        // The path is just a label for the message here, as the text is already in memory.
        const content::LevelRead read = content::readLevelText(text, "data/levels/" + file);
        EXPECT_FALSE(read.ok());
        // The colons on both sides pin the number: ":1: " is not found in ":12: ".
        EXPECT_NE(read.error.find("data/levels/" + file + ":" + std::to_string(c.line) + ": "), std::string::npos)
            << read.error;
        EXPECT_NE(read.error.find(c.says), std::string::npos) << read.error;
    }
}

} // namespace

// Each case changes level 1's file as a designer might by mistake; the fault names the file and the line.
TEST(LevelFiles, AFaultNamesItsFileAndLine)
{
    const std::string good = readText(treeLevels() / "level01.json");
    const Misstep cases[] = {
        {"an unknown template", "\"template\": \"EnemyGunner\", \"at\": [2, 0, 24]",
         "\"template\": \"EnemyTank\", \"at\": [2, 0, 24]", 7, "unknown enemy template \"EnemyTank\""},
        {"more enemies than placed", "\"enemies\": 2, \"structures\"", "\"enemies\": 3, \"structures\"", 5,
         "the target of 3 enemies cannot be reached: the level places 2"},
        {"more structures than the street holds", "\"structures\": 1", "\"structures\": 9", 5,
         "the target of 9 structures cannot be reached"},
        {"a count below zero", "\"pedestrians\": 3", "\"pedestrians\": -1", 5, "should be a whole number from 0"},
        {"a missing message", "  \"message\": \"敌人2 建筑1 行人3\",\n", "", 1, "has no \"message\""},
        {"an empty message", "\"message\": \"敌人2 建筑1 行人3\"", "\"message\": \"\"", 3, "should be a text"},
        {"a mistyped key", "\"message\":", "\"mesage\":", 3, "unknown key \"mesage\""},
        {"a point without its height", "\"goal\": [-80, 0, 0]", "\"goal\": [-80, 0]", 12,
         "should be a point [x, height, z]"},
        {"a missing comma", "\"facing\": 0},", "\"facing\": 0}", 5, "not JSON"},
    };
    expectEachRefused(good, "level01.json", cases);
    // The control: unchanged, the same text reads, so each refusal above comes from its one edit.
    EXPECT_TRUE(content::readLevelText(good, "level01.json").ok());
}

// The placements out of the pound's reach: a roof's post and a structure beyond the street, each fault on its line.
TEST(LevelFiles, ARoofPlacementsFaultNamesItsFileLineAndField)
{
    const std::string good = readText(treeLevels() / "level03.json");
    const std::string sentry = "{\"template\": \"EnemySentry\", \"on\": \"roof\", \"at\": [-60, -20]}";
    const std::string tower = "\"enemies\": [\n";
    const Misstep cases[] = {
        {"a place that is neither", sentry, "{\"template\": \"EnemySentry\", \"on\": \"attic\", \"at\": [-60, -20]}",
         10, "enemy 4 \"on\" should be \"roof\" or \"street\""},
        {"a height on a roof", sentry, "{\"template\": \"EnemySentry\", \"on\": \"roof\", \"at\": [-60, 0, -20]}", 10,
         "enemy 4 \"at\" should be [x, z] in metres on a roof"},
        {"a roof outside the city", sentry, "{\"template\": \"EnemySentry\", \"on\": \"roof\", \"at\": [900, -20]}", 10,
         "enemy 4 \"at\" is outside the city"},
        {"a walker on a roof", sentry, "{\"template\": \"EnemySoldier\", \"on\": \"roof\", \"at\": [-60, -20]}", 10,
         "\"EnemySoldier\" cannot stand on a roof"},
        {"a street point without its height", sentry, "{\"template\": \"EnemySentry\", \"at\": [-60, -20]}", 10,
         "enemy 4 \"at\" should be a point [x, height, z]"},
        {"an unknown structure", tower,
         "\"structures\": [\n    {\"kind\": \"crane\", \"on\": \"roof\", \"at\": [60, 20]}\n  ],\n  " + tower, 7,
         "structure 1 \"kind\" should be \"tower\" or \"billboard\", not \"crane\""},
        {"a structure on the street", tower,
         "\"structures\": [\n    {\"kind\": \"tower\", \"on\": \"street\", \"at\": [60, 0, 20]}\n  ],\n  " + tower, 7,
         "structure 1 \"on\" should be \"roof\""},
        {"a structure without its place", tower,
         "\"structures\": [\n    {\"kind\": \"tower\", \"at\": [60, 20]}\n  ],\n  " + tower, 7,
         "structure 1 has no \"on\""},
    };
    expectEachRefused(good, "level03.json", cases);
    // Read right, the post keeps its point and its line for the roof's search when the level starts.
    const content::LevelRead read = content::readLevelText(good, "level03.json");
    // Has to stop the test on failure, since front() and back() below need a level and an enemy to
    // return.
    ASSERT_TRUE(read.ok()) << read.error;
    const auto& post = read.levels.front().enemies.back();
    EXPECT_TRUE(post.onRoof);
    EXPECT_EQ(post.line, 10);
    // A roof's "at" has two numbers, and the second is z: [-60, -20] gives x -60 and z -20, with
    // the height left to the roof's search.
    EXPECT_FLOAT_EQ(post.position.x, -60.0f);
    EXPECT_FLOAT_EQ(post.position.z, -20.0f);
}

TEST(LevelFiles, AFolderRefusesAGapAStrayNameAndNothing)
{
    // One folder is taken through its faults in turn, and each readLevelFolder call sees the files
    // as they are at that moment. Every step repairs or replaces the fault before it, so the order
    // of the steps matters.
    Scratch s;
    EXPECT_NE(content::readLevelFolder(s.dir).error.find("no level files"), std::string::npos);
    fs::copy_file(treeLevels() / "level01.json", s.dir / "level01.json");
    fs::copy_file(treeLevels() / "level03.json", s.dir / "level03.json");
    content::LevelRead read = content::readLevelFolder(s.dir);
    EXPECT_NE(read.error.find("level03.json:1: level 3 follows level 1"), std::string::npos) << read.error;
    // The same text under a name without a level number: now the name is the fault, where before
    // it was the gap.
    fs::rename(s.dir / "level03.json", s.dir / "second.json");
    read = content::readLevelFolder(s.dir);
    EXPECT_NE(read.error.find("second.json:1: not a level file name"), std::string::npos) << read.error;
    fs::remove(s.dir / "second.json");
    read = content::readLevelFolder(s.dir);
    ASSERT_TRUE(read.ok()) << read.error;
    // One level is a complete folder; what counts is that the numbers run on without a gap.
    EXPECT_EQ(read.levels.size(), 1u);

    // The game refuses to start on a broken folder and says where.
    writeText(s.dir / "level02.json", "{\n  \"objective\": \"x\"\n}\n");
    content::useLevelFolder(s.dir);
    std::string error;
    // The same broken folder seen both ways: loadLevels returns false and fills in the text, while
    // levelTable, which has no way to return an error, throws.
    EXPECT_FALSE(content::loadLevels(error));
    EXPECT_NE(error.find("level02.json:1: the level has no \"message\""), std::string::npos) << error;
    EXPECT_THROW(content::levelTable(), std::runtime_error);
}

// A designer's eleventh level: a file in the folder and nothing else. The level screen grows a tile for it, and a
// player who has won the ten picks it and wins it.
TEST(LevelFiles, AnEleventhLevelAddedAsAFileIsOnTheLevelScreenAndIsWon)
{
    // Declared before the fixture, so it is destroyed after it: the folder outlives the game that
    // reads it.
    Scratch s;
    // The shipped levels have to come along, because a folder that jumps to level 11 is refused
    // for its gap.
    for (const auto& entry : fs::directory_iterator(treeLevels()))
        fs::copy_file(entry.path(), s.dir / entry.path().filename());
    // The two enemies placed just meet the target of two. No "structures" are listed, so the one
    // to wreck has to come from the street.
    writeText(s.dir / "level11.json", R"({
  "objective": "第11关 / Level 11\n摧毁 2 个敌人, 1 座建筑, 打倒 2 个行人\nDestroy 2 enemies, wreck 1 structure and take down 2 pedestrians.",
  "message": "敌人2 建筑1 行人2",
  "start": {"at": [-40, 0, 60], "facing": 180},
  "targets": {"enemies": 2, "structures": 1, "pedestrians": 2},
  "enemies": [
    {"template": "EnemySoldier", "at": [-38, 0, 30]},
    {"template": "EnemyGunner", "at": [-42, 0, -24]}
  ],
  "mission": {
    "checkpoints": [[-70, 0, 40], [-80, 0, 10]],
    "goal": [-120, 0, 0]
  }
}
)");
    content::useLevelFolder(s.dir);
    ASSERT_EQ(content::levelTable().size(), 11u);

    testing_support::GameFixture game;
    // Stored before scene 0 loads, so the level screen comes up with the eleventh level already
    // open.
    game.rt->settings().setInt(game::keys::LevelsUnlocked, 11); // the ten won before
    game.rt->scenes().load(0);
    app::autoplay::AutoplayPlan plan;
    plan.firstLevel = 11;
    plan.lastLevel = 11;
    app::autoplay::Autoplayer bot(*game.rt, plan);
    bool sawTiles = false;
    // The bot acts before each frame and ends the loop by returning false. The cap stops a bot
    // that gets stuck: 200,000 frames at 60 a second are about 55 minutes of game time.
    for (long frame = 0; bot.beforeFrame() && frame < 200'000; ++frame) {
        game.frame();
        // Looked up anew each frame, since the bot moves between scenes and a kept pointer could
        // outlive its screen.
        engine::GameObject* screen = game.rt->findPath("Canvas/levelScreen");
        if (sawTiles || !screen || !screen->activeInHierarchy())
            continue;
        // Set before the checks, so they run once, on the first frame that shows the screen.
        sawTiles = true;
        // Eleven tiles, each open, on the screen, none over another.
        auto& ui = game.rt->service<engine::UiSystem>();
        const glm::vec2 size = ui.screenSize();
        // Dereferences what it finds, so it may be called for a tile only after the ASSERT below
        // has seen that tile. The inner loop keeps to this by asking for tiles below n.
        auto rect = [&](int n) { return ui.rectOf(*screen->findChild("Level" + std::to_string(n))->getComponent<engine::UiRect>()); };
        for (int n = 1; n <= 11; ++n) {
            engine::GameObject* tile = screen->findChild("Level" + std::to_string(n));
            ASSERT_NE(tile, nullptr) << n;
            EXPECT_FALSE(tile->findChild("Lock")->activeSelf()) << n;
            const engine::ScreenRect box = rect(n);
            EXPECT_TRUE(box.x >= 0 && box.y >= 0 && box.x + box.w <= size.x && box.y + box.h <= size.y) << n;
            for (int m = 1; m < n; ++m) {
                const engine::ScreenRect other = rect(m);
                // Two boxes overlap when they cross on both axes. The comparisons are strict, so
                // tiles that share an edge pass: one from 0 to 100 and the next starting at 100 do
                // not cross.
                EXPECT_FALSE(box.x < other.x + other.w && other.x < box.x + box.w && box.y < other.y + other.h &&
                             other.y < box.y + box.h)
                    << "tiles " << m << " and " << n << " overlap";
            }
        }
        EXPECT_EQ(screen->findChild("Level12"), nullptr);
    }
    // Without this, a screen that never showed would skip every tile check and still pass.
    EXPECT_TRUE(sawTiles);
    ASSERT_TRUE(bot.succeeded()) << bot.problem();
    ASSERT_EQ(bot.results().size(), 1u);
    EXPECT_EQ(bot.results()[0].level, 11);
    EXPECT_TRUE(bot.results()[0].won);
    // Index 10 is level 11. The table still reads from the scratch folder here, so this compares
    // the screen with the text written above.
    EXPECT_EQ(game.object("Canvas/objectiveScreen/objectiveStatement").getComponent<engine::Text>()->text(),
              content::levelTable()[10].objective);
}
