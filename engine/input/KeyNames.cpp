// The key table, and the look-alike search that turns "LeftCtrl" into "LeftControl".
#include "engine/input/KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {

namespace {

// Maps keyboard usages to the names used for bindings and suggests names for misspelt ones. Two
// constant tables hold the data: kKeys lists keyboard keys with their usages, kButtons lists mouse
// and pad buttons, whose zero usages can never match. Lookups scan the tables from the front, so
// table order also decides ties between equally close suggestions. nearKeyNames lowers both
// spellings, then scores keyboard names with distance and within, while isKeyName compares the
// text exactly.
constexpr std::array kKeys = {
    KeyName{"A", {4, 0}},      KeyName{"B", {5, 0}},           KeyName{"C", {6, 0}},
    KeyName{"D", {7, 0}},      KeyName{"E", {8, 0}},           KeyName{"F", {9, 0}},
    KeyName{"G", {10, 0}},     KeyName{"H", {11, 0}},          KeyName{"I", {12, 0}},
    KeyName{"J", {13, 0}},     KeyName{"K", {14, 0}},          KeyName{"L", {15, 0}},
    KeyName{"M", {16, 0}},     KeyName{"N", {17, 0}},          KeyName{"O", {18, 0}},
    KeyName{"P", {19, 0}},     KeyName{"Q", {20, 0}},          KeyName{"R", {21, 0}},
    KeyName{"S", {22, 0}},     KeyName{"T", {23, 0}},          KeyName{"U", {24, 0}},
    KeyName{"V", {25, 0}},     KeyName{"W", {26, 0}},          KeyName{"X", {27, 0}},
    KeyName{"Y", {28, 0}},     KeyName{"Z", {29, 0}},          KeyName{"1", {30, 0}},
    KeyName{"2", {31, 0}},     KeyName{"3", {32, 0}},          KeyName{"4", {33, 0}},
    KeyName{"5", {34, 0}},     KeyName{"6", {35, 0}},          KeyName{"7", {36, 0}},
    KeyName{"8", {37, 0}},     KeyName{"9", {38, 0}},          KeyName{"0", {39, 0}},
    KeyName{"Return", {40, 88}}, // the keypad's Enter too
    KeyName{"Escape", {41, 0}}, KeyName{"Backspace", {42, 0}}, KeyName{"Tab", {43, 0}},
    KeyName{"Space", {44, 0}}, KeyName{"F1", {58, 0}},         KeyName{"F2", {59, 0}},
    KeyName{"F3", {60, 0}},    KeyName{"F4", {61, 0}},         KeyName{"F5", {62, 0}},
    KeyName{"F6", {63, 0}},    KeyName{"F7", {64, 0}},         KeyName{"F8", {65, 0}},
    KeyName{"F9", {66, 0}},    KeyName{"F10", {67, 0}},        KeyName{"F11", {68, 0}},
    KeyName{"F12", {69, 0}},   KeyName{"Right", {79, 0}},      KeyName{"Left", {80, 0}},
    KeyName{"Down", {81, 0}},  KeyName{"Up", {82, 0}},         KeyName{"LeftControl", {224, 0}},
    KeyName{"LeftShift", {225, 0}}, KeyName{"LeftAlt", {226, 0}}, KeyName{"RightControl", {228, 0}},
    KeyName{"RightShift", {229, 0}}, KeyName{"RightAlt", {230, 0}},
};

// Mouse and gamepad buttons held as keys, so one binding table names all three; no keyboard makes them.
constexpr std::array kButtons = {
    KeyName{"MouseLeft", {0, 0}},       KeyName{"MouseRight", {0, 0}},       KeyName{"MouseMiddle", {0, 0}},
    KeyName{"PadA", {0, 0}},            KeyName{"PadB", {0, 0}},             KeyName{"PadX", {0, 0}},
    KeyName{"PadY", {0, 0}},            KeyName{"PadLeftShoulder", {0, 0}},  KeyName{"PadRightShoulder", {0, 0}},
    KeyName{"PadLeftTrigger", {0, 0}},  KeyName{"PadRightTrigger", {0, 0}},  KeyName{"PadLeftStick", {0, 0}},
    KeyName{"PadRightStick", {0, 0}},   KeyName{"PadStart", {0, 0}},         KeyName{"PadBack", {0, 0}},
    KeyName{"PadUp", {0, 0}},           KeyName{"PadDown", {0, 0}},          KeyName{"PadLeft", {0, 0}},
    KeyName{"PadRight", {0, 0}},
};

// The cast to unsigned char matters: tolower is undefined for negative values, which bytes above
// 127 become where char is signed.
std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Counts the insertions, deletions and substitutions that turn a into b, keeping a single row of
// the usual table. "leftctrl" to "leftcontrol" costs 3, for the missing "o", "n" and "o".
size_t distance(const std::string& a, const std::string& b)
{
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        // Holds the previous row's value at j - 1, which the loop below overwrites before it is
        // needed for a substitution or match.
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// "ctrl" in "leftcontrol": the letters in order, as people shorten names.
bool within(const std::string& part, const std::string& whole)
{
    // The search resumes just past each match, so letters must appear in order and a doubled
    // letter needs two places in the whole.
    size_t at = 0;
    for (char c : part) {
        at = whole.find(c, at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    return true;
}

} // namespace

std::span<const KeyName> keyNames() { return kKeys; }

std::span<const KeyName> buttonKeyNames() { return kButtons; }

// Zero fills the unused second usage of most keys, so without the usage > 0 test an unknown code
// of 0 would match "A". Both 40 and 88 give "Return".
std::string_view keyNameForUsage(int usage)
{
    for (const KeyName& k : kKeys)
        if (usage > 0 && (k.usages[0] == usage || k.usages[1] == usage))
            return k.name;
    return {};
}

// Case counts here: "Space" is a key name, "space" is not.
bool isKeyName(std::string_view name)
{
    auto named = [&](const KeyName& k) { return name == k.name; };
    return std::any_of(kKeys.begin(), kKeys.end(), named) || std::any_of(kButtons.begin(), kButtons.end(), named);
}

std::vector<std::string> nearKeyNames(std::string_view name, size_t most)
{
    const std::string wanted = lower(name);
    // An empty text is one edit from every single-character name, so it would otherwise suggest
    // letters and digits.
    if (wanted.empty())
        return {};
    // Only the case wrong: that one name, not every name a letter away.
    for (const KeyName& k : kKeys)
        if (lower(k.name) == wanted)
            return {k.name};
    std::vector<std::pair<size_t, std::string>> scored;
    for (const KeyName& k : kKeys) {
        const std::string known = lower(k.name);
        // Names up to five letters allow one edit, longer ones a third of their length: 11 / 3 = 3
        // for "leftcontrol". "ctrl" is 7 edits away from that and gets in only as a shortening,
        // which needs two letters because a lone one occurs in many names.
        size_t d = distance(wanted, known);
        bool shortened = wanted.size() >= 2 && within(wanted, known);
        if (d <= std::max<size_t>(1, known.size() / 3) || shortened)
            scored.emplace_back(d, k.name);
    }
    // Stable, so equal distances keep table order, and the cut to `most` below drops the farthest
    // names.
    std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (size_t i = 0; i < scored.size() && i < most; ++i)
        out.push_back(scored[i].second);
    return out;
}

} // namespace engine
