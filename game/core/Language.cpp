// Picking one language out of a two-language text.
#include "game/core/Language.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace game::language {

namespace {

struct Chosen {
    int mode = Both;
};

// The labels written in Chinese only, as an English player reads them.
const std::unordered_map<std::string_view, std::string_view>& words()
{
    static const std::unordered_map<std::string_view, std::string_view> w = {
        {"拳", "Punch"},         {"跳", "Jump"},          {"砸", "Slam"},
        {"火", "Fire ball"},     {"踢", "Kick"},          {"冲", "Sprint"},
        {"枪", "Aim"},           {"收", "Holster"},       {"换", "Gun"},
        {"射", "Fire"},          {"变", "Change"},        {"升", "Up"},
        {"降", "Down"},          {"敌人", "Enemies"},     {"建筑", "Buildings"},
        {"行人", "People"},      {"暂停", "Pause"},       {"设置", "Settings"},
        {"退出", "Exit"},        {"锁", "Locked"},        {"金币", "coins"},
        {"更多精彩", "More"},    {"联系客服", "Support"}, {"获得金币", "Get coins"},
        {"视频加钱", "Watch for coins"}, {"回复血量", "Restore health"}, {"微信登录", "WeChat login"},
        {"QQ登录", "QQ login"},          {"隐私声明", "Privacy notice"},  {"隐私政策", "Privacy policy"},
        {"巨型机器人 · 城市之战", "Giant Robot: City Battle"},
    };
    return w;
}

// UTF-8 code point at i, and its length.
char32_t at(const std::string& s, size_t i, size_t& len)
{
    const auto c = static_cast<unsigned char>(s[i]);
    len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    if (i + len > s.size()) {
        len = 1;
        return c;
    }
    char32_t v = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (size_t k = 1; k < len; ++k)
        v = (v << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    return v;
}

bool chinese(char32_t c)
{
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0x3000 && c <= 0x303F) || (c >= 0xFF00 && c <= 0xFFEF);
}
bool latin(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool hasChinese(const std::string& s)
{
    for (size_t i = 0, n = 0; i < s.size(); i += n)
        if (chinese(at(s, i, n)))
            return true;
    return false;
}
bool hasLatin(const std::string& s)
{
    for (char c : s)
        if (latin(static_cast<unsigned char>(c)))
            return true;
    return false;
}

std::string trimmed(std::string s)
{
    auto junk = [](char c) { return c == ' ' || c == '/'; };
    while (!s.empty() && (junk(s.back()) || s.back() == '+')) // "中文 + English"
        s.pop_back();
    size_t from = 0;
    while (from < s.size() && junk(s[from]))
        ++from;
    return s.substr(from);
}

// English for a Chinese-only line: the whole of it, else word by word ("500 金币"); else the line.
std::string english(const std::string& line)
{
    if (auto it = words().find(line); it != words().end())
        return std::string(it->second);
    std::string out, word;
    bool all = true;
    auto flush = [&] {
        if (word.empty())
            return;
        auto it = words().find(word);
        // A count written straight after its label ("敌人2") follows the label's English after a space.
        size_t digits = word.size();
        while (digits > 0 && word[digits - 1] >= '0' && word[digits - 1] <= '9')
            --digits;
        if (it == words().end() && digits > 0 && digits < word.size()) {
            if (auto label = words().find(std::string_view(word).substr(0, digits)); label != words().end()) {
                out += std::string(label->second) + " " + word.substr(digits);
                word.clear();
                return;
            }
        }
        all = all && (!hasChinese(word) || it != words().end());
        out += it != words().end() ? std::string(it->second) : word;
        word.clear();
    };
    for (char c : line) {
        if (c == ' ') {
            flush();
            out += ' ';
        } else {
            word += c;
        }
    }
    flush();
    return all ? out : line;
}

bool digit(char c) { return c >= '0' && c <= '9'; }
bool hasDigit(const std::string& s) { return std::any_of(s.begin(), s.end(), digit); }

// The figure a line opens with ("+100 ", "500 "), with its space; empty when it opens otherwise.
std::string leadingFigure(const std::string& s)
{
    size_t i = 0;
    while (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    const size_t digits = i;
    while (i < s.size() && digit(s[i]))
        ++i;
    if (i == digits || i >= s.size() || s[i] != ' ')
        return {};
    return s.substr(0, i + 1);
}

// A figure written once, on the Chinese side ("+100 金币 / coins"), belongs to both.
std::string withFigure(std::string shownPart, const std::string& otherPart)
{
    if (hasDigit(shownPart))
        return shownPart;
    return leadingFigure(otherPart) + shownPart;
}

// One line, both languages in it: Chinese runs until its last Chinese character, English follows.
std::string pick(const std::string& line, int mode)
{
    if (const size_t slash = line.find(" / "); slash != std::string::npos) {
        std::string a = trimmed(line.substr(0, slash)), b = trimmed(line.substr(slash + 3));
        if (hasChinese(a) != hasChinese(b)) {
            const bool first = hasChinese(a) == (mode == Chinese);
            return withFigure(first ? a : b, first ? b : a);
        }
    }
    if (!hasChinese(line))
        return line;
    if (!hasLatin(line))
        return mode == English ? english(line) : line;
    size_t end = 0; // just past the last Chinese character
    for (size_t i = 0, n = 0; i < line.size(); i += n)
        if (chinese(at(line, i, n)))
            end = i + n;
    std::string first = trimmed(line.substr(0, end)), rest = trimmed(line.substr(end));
    if (!hasLatin(rest)) // English inside the Chinese ("第1关 HP 值"): nothing to split off
        return mode == English ? english(line) : line;
    return mode == Chinese ? first : withFigure(rest, first);
}

// Both languages: a Chinese-only label gains its English from the word list ("敌人 Enemies",
// "500 金币 coins"); every other line is written in both already, or in neither.
std::string both(const std::string& line)
{
    if (!hasChinese(line) || hasLatin(line))
        return line;
    std::string e = english(line);
    if (e == line || hasChinese(e))
        return line;
    const std::string figure = leadingFigure(line);
    if (!figure.empty() && e.compare(0, figure.size(), figure) == 0)
        e = e.substr(figure.size());
    return line + " " + e;
}

} // namespace

std::string shown(const std::string& text, int mode)
{
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t nl; (nl = text.find('\n', from)) != std::string::npos; from = nl + 1)
        lines.push_back(text.substr(from, nl - from));
    lines.push_back(text.substr(from));
    if (mode != Chinese && mode != English) {
        // A text with an English line of its own needs none from the word list.
        if (std::any_of(lines.begin(), lines.end(), [](const std::string& l) { return hasLatin(l) && !hasChinese(l); }))
            return text;
        std::string out;
        for (size_t i = 0; i < lines.size(); ++i) {
            out += i ? "\n" : "";
            out += both(lines[i]);
        }
        return out;
    }
    // A Chinese line over its English one: keep the lines of the language shown, if the text has any.
    bool anyChinese = false, anyEnglish = false;
    for (const auto& l : lines) {
        anyChinese = anyChinese || hasChinese(l);
        anyEnglish = anyEnglish || (hasLatin(l) && !hasChinese(l));
    }
    std::string out;
    bool first = true;
    for (const auto& l : lines) {
        const bool chineseLine = hasChinese(l), englishLine = hasLatin(l) && !chineseLine;
        if (mode == Chinese && englishLine && anyChinese)
            continue;
        if (mode == English && chineseLine && !hasLatin(l) && anyEnglish)
            continue;
        // Two appends: GCC 12 at -O3 falsely reports an overlap (-Wrestrict) for a literal + a temporary string.
        out += first ? "" : "\n";
        out += pick(l, mode);
        first = false;
    }
    return out;
}

void use(engine::Runtime& rt, int mode)
{
    const int m = mode == Chinese || mode == English ? mode : Both;
    rt.state<Chosen>().mode = m;
    rt.service<engine::UiSystem>().setTextFilter([m](const std::string& t) { return shown(t, m); });
}

int current(engine::Runtime& rt) { return rt.state<Chosen>().mode; }

} // namespace game::language
