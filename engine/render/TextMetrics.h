// How wide and tall a text comes out in the interface's font, and where its lines break, without drawing it:
// layouts and their checks measure what the painter will draw.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The font every interface text is drawn in.
inline constexpr const char* kInterfaceFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

class TextMetrics {
public:
    // Loaded once per process; without the font file every measure is 0 and hasFont() is false.
    static const TextMetrics& shared();
    explicit TextMetrics(const char* fontPath = kInterfaceFont);
    ~TextMetrics();
    TextMetrics(const TextMetrics&) = delete;
    TextMetrics& operator=(const TextMetrics&) = delete;

    bool hasFont() const noexcept;
    // One line's width at that font size (pixels), as the painter advances it.
    float width(std::string_view line, float size) const;

    struct Lines {
        std::vector<std::string> lines;
        float width = 0.0f;  // the widest line
        float height = 0.0f; // lines times the font size
        // A word (Latin letters and digits) that is wider than the box by itself, and so is split inside.
        std::string brokenWord;
    };
    // The text broken at `maxWidth` the way the painter breaks it: at spaces and between Chinese characters,
    // and inside a word only when the word alone is wider than the box.
    Lines wrap(const std::string& text, float size, float maxWidth) const;

private:
    struct Font;
    std::unique_ptr<Font> font_;
};

} // namespace engine
