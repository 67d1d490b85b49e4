// Measuring texts as the painter draws them: widths from the font, lines broken at spaces and between
// Chinese characters, and a word split only when it is wider than its box.
#include <gtest/gtest.h>

#include "engine/render/TextMetrics.h"

namespace {

using engine::TextMetrics;

TEST(TextMetrics, BreaksLinesWhereThePainterDoes)
{
    const TextMetrics& m = TextMetrics::shared();
    ASSERT_TRUE(m.hasFont()) << "the interface font is not installed";
    const float size = 24.0f;
    const float locked = m.width("Locked", size);
    ASSERT_GT(locked, 0.0f);
    EXPECT_GT(m.width("Locked", 2 * size), locked * 1.8f) << "widths follow the size";
    EXPECT_FLOAT_EQ(m.width("Locked Locked", size), 2 * locked + m.width(" ", size));

    const struct {
        const char* text;
        float box; // in widths of "Locked"
        size_t lines;
        const char* broken;
    } cases[] = {
        {"Locked", 1.2f, 1, ""},
        {"Locked", 0.8f, 2, "Locked"},         // "Locke / d"
        {"锁 Locked", 1.2f, 2, ""},             // at the space
        {"Locked Locked", 2.5f, 1, ""},
        {"Locked Locked", 1.5f, 2, ""},
        {"联系客服联系客服", 1.0f, 3, ""},      // between characters: no word is split
        {"Locked\nLocked", 3.0f, 2, ""},       // a written line break stays
    };
    for (const auto& c : cases) {
        const auto lines = m.wrap(c.text, size, locked * c.box);
        EXPECT_EQ(lines.lines.size(), c.lines) << c.text << " in " << c.box;
        EXPECT_EQ(lines.brokenWord, c.broken) << c.text << " in " << c.box;
        EXPECT_FLOAT_EQ(lines.height, static_cast<float>(lines.lines.size()) * size) << c.text;
        if (!*c.broken) {
            EXPECT_LE(lines.width, locked * c.box + 0.5f) << c.text << " in " << c.box;
        }
    }
}

} // namespace
