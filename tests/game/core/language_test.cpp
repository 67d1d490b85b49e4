// The language setting: one text written in two languages, shown in either or both.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content/gameplay/LevelTable.h"
#include "engine/audio/AudioService.h"
#include "engine/platform/Settings.h"
#include "engine/ui/Widgets.h"
#include "game/core/Language.h"
#include "game/core/StoredKeys.h"
#include "tests/support/GameFixture.h"

namespace {

using game::language::shown;
constexpr int kBoth = game::language::Both, kChinese = game::language::Chinese, kEnglish = game::language::English;

TEST(Language, EachWayTheTextsAreWritten)
{
    const struct {
        const char* text;
        const char* chinese;
        const char* english;
        const char* both; // null: the text as written
    } cases[] = {
        {"复活 Revive", "复活", "Revive", nullptr},
        {"胜利! / Level Complete", "胜利!", "Level Complete", nullptr},
        // The figure is written once and read in both languages.
        {"+100 金币 / coins", "+100 金币", "+100 coins", nullptr},
        {"第1关 / Level 1\n摧毁 3 个敌人, 2 座建筑\nDestroy 3 enemies, wreck 2 structures.", "第1关\n摧毁 3 个敌人, 2 座建筑",
         "Level 1\nDestroy 3 enemies, wreck 2 structures.", nullptr},
        {"穿过检查点, 到达绿色信标。 Pass the checkpoints.", "穿过检查点, 到达绿色信标。", "Pass the checkpoints.", nullptr},
        {"生命 HP", "生命", "HP", nullptr},
        // Labels written in Chinese only take their English from the word list when both are shown.
        {"拳", "拳", "Punch", "拳 Punch"},
        {"敌人", "敌人", "Enemies", "敌人 Enemies"},
        {"联系客服", "联系客服", "Support", "联系客服 Support"},
        {"隐私政策\nPrivacy policy", "隐私政策", "Privacy policy", nullptr},
        {"500 金币", "500 金币", "500 coins", "500 金币 coins"},
        {"未知", "未知", "未知", nullptr},
        {"敌人2 建筑1 行人13", "敌人2 建筑1 行人13", "Enemies 2 Buildings 1 People 13",
         "敌人2 建筑1 行人13 Enemies 2 Buildings 1 People 13"},
        {"第2", "第2", "第2", nullptr},
        {"OK", "OK", "OK", nullptr},
        {"K / PadX", "K / PadX", "K / PadX", nullptr},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shown(c.text, kBoth), c.both ? c.both : c.text);
        EXPECT_EQ(shown(c.text, kChinese), c.chinese) << c.text;
        EXPECT_EQ(shown(c.text, kEnglish), c.english) << c.text;
    }
}

bool hasChinese(const std::string& s)
{
    for (unsigned char c : s)
        if (c >= 0xE0) // three-byte UTF-8: the Chinese block (and its punctuation) lives there
            return true;
    return false;
}

// Every text the scenes build reads in English without a Chinese character, and every Chinese text keeps
// its Chinese in Chinese.
TEST(Language, EveryTextOfEveryScene)
{
    testing_support::GameFixture f;
    for (const char* scene : {"StartUp", "MainMenu", "GamePlay"}) {
        if (std::string(scene) == "GamePlay")
            f.playLevel(1);
        else
            f.load(scene);
        for (auto* t : f.runtime().findObjectsOfType<engine::Text>(true)) {
            const std::string& text = t->text();
            EXPECT_FALSE(hasChinese(shown(text, kEnglish))) << scene << ": " << t->gameObject().name() << " \"" << text << "\"";
            if (hasChinese(text)) {
                EXPECT_TRUE(hasChinese(shown(text, kChinese))) << scene << ": " << text;
            }
        }
    }
}

// The texts the levels set when they start: each objective and each typed mission, in either language.
TEST(Language, EveryLevelsObjectiveAndMission)
{
    std::vector<std::string> texts;
    for (const auto& l : content::levelTable()) {
        texts.push_back(l.objective);
        texts.push_back(l.message);
    }
    for (const auto& t : texts) {
        EXPECT_FALSE(hasChinese(shown(t, kEnglish))) << t;
        EXPECT_TRUE(hasChinese(shown(t, kChinese))) << t;
        EXPECT_EQ(shown(t, kChinese).find_first_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos) << t;
    }
}

// The start-up screen, the first a player sees, is drawn in the stored language and heard at the stored volume.
TEST(Language, TheStartUpScreenTakesTheStoredOptions)
{
    testing_support::GameFixture f;
    f.runtime().settings().setInt(game::keys::Language, kChinese);
    f.runtime().settings().setInt(game::keys::MasterVolume, 30);
    f.load("StartUp");
    EXPECT_EQ(game::language::current(f.runtime()), kChinese);
    EXPECT_FLOAT_EQ(f.runtime().service<engine::AudioService>().volume(), 0.3f);
}

// The stored setting is what the interface draws, from the next scene on and at once from the panel.
TEST(Language, TheSettingChangesWhatIsDrawn)
{
    testing_support::GameFixture f;
    f.runtime().settings().setInt(game::keys::Language, kEnglish);
    f.load("MainMenu");
    auto& heading = *f.object("Canvas/settings/Box/Heading").getComponent<engine::Text>();
    EXPECT_EQ(heading.shown(), "Settings");
    f.click("Settings");
    f.click("Language"); // English -> both
    EXPECT_EQ(heading.shown(), heading.text());
    f.click("Language"); // -> Chinese
    EXPECT_EQ(heading.shown(), "设置");
}

// The typed mission text types the language shown only, so that half-typed it never shows the other.
TEST(Language, TheMissionTextTypesTheLanguageShown)
{
    testing_support::GameFixture f;
    f.runtime().settings().setInt(game::keys::Language, kEnglish);
    f.load("MainMenu"); // where the setting is taken up
    f.playLevel(1);
    f.click("ObjectiveOK");
    auto& typed = *f.object("Canvas/MissionText/Text").getComponent<engine::Text>();
    bool some = false;
    for (int i = 0; i < 60 * 20 && !f.shown("Canvas/MissionText/OkButton"); ++i) {
        f.frame();
        some = some || !typed.text().empty();
        ASSERT_FALSE(hasChinese(typed.shown())) << typed.text();
    }
    EXPECT_TRUE(some);
    EXPECT_TRUE(f.shown("Canvas/MissionText/OkButton"));
}

} // namespace
