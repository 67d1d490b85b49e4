// Text measures from the font's own advances, at the whole-pixel sizes the painter bakes glyphs at.
#include "engine/render/TextMetrics.h"

#include <cmath>
#include <fstream>
#include <iterator>

#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wsign-compare"
#pragma clang diagnostic ignored "-Wimplicit-fallthrough"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#endif
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <imstb_truetype.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace engine {

namespace {

// Decodes the UTF-8 character at `i` and moves `i` past it, by at least one byte, so loops over it
// end. `i` must be below s.size(). The bytes E4 B8 AD give 0x4, then 0x138, then 0x4E2D.
char32_t next(std::string_view s, size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the string is taken as single bytes, which keeps the reads
    // below in bounds.
    if (i + len > s.size())
        len = 1;
    char32_t v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += len;
    return v;
}

// Decides where a line may break without a space. The first range also takes in Japanese kana;
// Hangul syllables lie outside all three, so they join into words as Latin letters do.
bool ideograph(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}

} // namespace

struct TextMetrics::Font {
    std::vector<unsigned char> data;
    // Keeps pointers into `data` after stbtt_InitFont, so `data` must not be resized or freed
    // while this is in use.
    stbtt_fontinfo info{};
    bool ok = false;
};

const TextMetrics& TextMetrics::shared()
{
    static const TextMetrics metrics;
    return metrics;
}

TextMetrics::TextMetrics(const char* fontPath) : font_(std::make_unique<Font>())
{
    std::ifstream in(fontPath, std::ios::binary);
    font_->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (font_->data.empty())
        return;
    // A .ttc file holds several fonts; index 0 takes the first. A negative offset means the bytes
    // are not a font that can be used.
    const int offset = stbtt_GetFontOffsetForIndex(font_->data.data(), 0);
    font_->ok = offset >= 0 && stbtt_InitFont(&font_->info, font_->data.data(), offset) != 0;
}

// Defined here because the unique_ptr needs the complete Font to delete it, and the header only
// declares that type.
TextMetrics::~TextMetrics() = default;

bool TextMetrics::hasFont() const noexcept { return font_->ok; }

float TextMetrics::width(std::string_view line, float size) const
{
    if (!font_->ok || size <= 0.0f)
        return 0.0f;
    // Glyphs are baked at the nearest whole pixel size with whole-pixel advances, then drawn scaled.
    const int px = std::max(6, static_cast<int>(std::lround(size)));
    // At size 13.4 the advances are rounded at 13 pixels and their sum is multiplied by 13.4 / 13.
    // Rounding happens per glyph, so the result can differ from the rounded sum. A size of 4 is
    // measured at 6 and scaled down.
    const float scale = stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(px));
    float w = 0.0f;
    for (size_t i = 0; i < line.size();) {
        const char32_t c = next(line, i);
        int advance = 0, bearing = 0;
        stbtt_GetCodepointHMetrics(&font_->info, static_cast<int>(c), &advance, &bearing);
        w += std::floor(static_cast<float>(advance) * scale + 0.5f);
    }
    return w * size / static_cast<float>(px);
}

// Works paragraph by paragraph: cuts the text into pieces, then fills lines greedily, measuring
// the whole candidate line each time. Without a font every width is 0, so for a maxWidth of 0 or
// more only newlines break.
TextMetrics::Lines TextMetrics::wrap(const std::string& text, float size, float maxWidth) const
{
    Lines out;
    // Trailing spaces go before measuring, so a space left at a break never widens the result.
    auto finish = [&](std::string line) {
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out.width = std::max(out.width, width(line, size));
        out.lines.push_back(std::move(line));
    };
    size_t from = 0;
    while (true) {
        const size_t nl = text.find('\n', from);
        const std::string para = text.substr(from, nl == std::string::npos ? std::string::npos : nl - from);
        // Pieces that may not be split: a Latin word, one Chinese character, one space.
        std::vector<std::string> pieces;
        // "Lv 5中x" becomes "Lv", " ", "5", "中", "x".
        for (size_t i = 0; i < para.size();) {
            const size_t start = i;
            const char32_t c = next(para, i);
            const bool joins = c != ' ' && !ideograph(c);
            if (joins && !pieces.empty() && !pieces.back().empty() && pieces.back().back() != ' ') {
                size_t j = 0;
                const std::string& last = pieces.back();
                char32_t first = next(last, j);
                // Looking at the first character is enough, because an ideograph is never joined
                // by what follows and so stands alone in its piece.
                if (!ideograph(first)) {
                    pieces.back() += para.substr(start, i - start);
                    continue;
                }
            }
            pieces.push_back(para.substr(start, i - start));
        }
        std::string line;
        for (const std::string& piece : pieces) {
            // Spaces at the start of a line are dropped; elsewhere they are added unmeasured, and
            // count once the next piece is tried after them.
            if (piece == " ") {
                if (!line.empty())
                    line += piece;
                continue;
            }
            if (width(line + piece, size) <= maxWidth + 0.5f) {
                line += piece;
                continue;
            }
            if (!line.empty())
                finish(line);
            line.clear();
            if (width(piece, size) <= maxWidth + 0.5f) {
                line = piece;
                continue;
            }
            // Too wide alone: split where the box ends, as the painter does ("Locke / d").
            if (out.brokenWord.empty())
                out.brokenWord = piece;
            // The check for an empty line puts at least one character on each, however narrow the
            // box. The remainder stays in `line`, so the next piece can follow it.
            for (size_t i = 0; i < piece.size();) {
                const size_t start = i;
                next(piece, i);
                const std::string c = piece.substr(start, i - start);
                if (!line.empty() && width(line + c, size) > maxWidth + 0.5f) {
                    finish(line);
                    line.clear();
                }
                line += c;
            }
        }
        // Runs for an empty paragraph too, so blank lines count: "a\n\nb" at size 10 gives 3 lines
        // and height 30, and an empty text gives one empty line.
        finish(line);
        if (nl == std::string::npos)
            break;
        from = nl + 1;
    }
    out.height = static_cast<float>(out.lines.size()) * size;
    return out;
}

} // namespace engine
