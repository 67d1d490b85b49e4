// Data files: each value knows its line, a table's values by their keys' lines, and a broken file says where.
#include <gtest/gtest.h>

#include "engine/platform/DataFile.h"

TEST(DataFile, EveryValueKnowsTheLineItWasWrittenOn)
{
    const engine::DataFile f = engine::readJson("{\n"
                                                "  \"name\": \"first\",\n"
                                                "  \"count\": 3,\n"
                                                "  \"ratio\": 0.5\n"
                                                "  ,\"list\": [\n"
                                                "    1,\n"
                                                "    {\"at\": [2, 0, 4]}\n"
                                                "  ],\n"
                                                "  \"empty\": {}\n"
                                                "}\n");
    ASSERT_TRUE(f.ok()) << f.error;
    const engine::DataValue& root = f.root;
    ASSERT_TRUE(root.isTable());
    // Keys come back in the order written; sorted, "count" would be first.
    EXPECT_EQ(root.keys(), (std::vector<std::string>{"name", "count", "ratio", "list", "empty"}));
    const struct {
        const char* key;
        int line;
    } lines[] = {{"name", 2}, {"count", 3}, {"ratio", 4}, {"list", 5}, {"empty", 9}};
    for (const auto& l : lines) {
        // find gives null for an absent key, so this must stop the test before the next line
        // dereferences it.
        ASSERT_TRUE(root.find(l.key)) << l.key;
        EXPECT_EQ(root.find(l.key)->line(), l.line) << l.key;
    }
    EXPECT_EQ(root.find("name")->text(), "first");
    EXPECT_TRUE(root.find("count")->isWhole());
    EXPECT_FALSE(root.find("ratio")->isWhole());
    EXPECT_DOUBLE_EQ(root.find("ratio")->number(), 0.5);
    const auto& list = root.find("list")->items();
    ASSERT_EQ(list.size(), 2u);
    // An array element has no key and goes by its own line.
    EXPECT_EQ(list[1].line(), 7);
    ASSERT_TRUE(list[1].find("at"));
    EXPECT_EQ(list[1].find("at")->line(), 7);
    EXPECT_EQ(list[1].find("at")->items().size(), 3u);
    EXPECT_EQ(root.find("missing"), nullptr);
    EXPECT_EQ(list[0].find("at"), nullptr) << "a number has no keys";
}

TEST(DataFile, ABrokenFileSaysOnWhichLine)
{
    const struct {
        const char* text;
        int line;
    } cases[] = {{"{\n  \"a\": 1\n  \"b\": 2\n}\n", 3}, {"{\n  \"a\": [1, 2,\n}\n", 3}, {"", 1}, {"{\n\n  \"a\": tru\n}", 3}};
    for (const auto& c : cases) {
        const engine::DataFile f = engine::readJson(c.text);
        EXPECT_FALSE(f.ok()) << c.text;
        EXPECT_EQ(f.errorLine, c.line) << c.text << ": " << f.error;
        // Even text that opened a table leaves none behind after an error.
        EXPECT_FALSE(f.root.isTable());
    }
}
