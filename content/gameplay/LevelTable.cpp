// Reading the level files. Every fault names its file and line, so that a designer who mistyped a template or
// asked for more enemies than the level places finds the line without a debugger.
#include "content/gameplay/LevelTable.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "content/gameplay/EnemyTemplates.h"

namespace content {

namespace {

using nlohmann::json;

// Counts the lines the parser has read through, so that each key and value is known by its line.
class LineCounter {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    LineCounter() = default;
    LineCounter(const char* at, int* line) : at_(at), line_(line) {}
    reference operator*() const { return *at_; }
    LineCounter& operator++()
    {
        if (*at_ == '\n')
            ++*line_;
        ++at_;
        return *this;
    }
    LineCounter operator++(int)
    {
        LineCounter was = *this;
        ++*this;
        return was;
    }
    bool operator==(const LineCounter& o) const { return at_ == o.at_; }
    bool operator!=(const LineCounter& o) const { return at_ != o.at_; }

private:
    const char* at_ = nullptr;
    int* line_ = nullptr;
};

// Builds the document as the library does and notes the line of every key and element by its JSON pointer.
class LineNotingParser {
public:
    LineNotingParser(json& into, const int& line) : dom_(into, false), line_(line) {}

    std::map<std::string, int> lines;
    std::string syntaxError;
    int syntaxLine = 0;

    bool null() { return value(dom_.null()); }
    bool boolean(bool v) { return value(dom_.boolean(v)); }
    bool number_integer(json::number_integer_t v) { return value(dom_.number_integer(v)); }
    bool number_unsigned(json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value(dom_.number_float(v, s)); }
    bool string(json::string_t& v) { return value(dom_.string(v)); }
    bool binary(json::binary_t& v) { return value(dom_.binary(v)); }
    bool start_object(std::size_t n)
    {
        enter(false);
        return dom_.start_object(n);
    }
    bool key(json::string_t& k)
    {
        frames_.back().key = k;
        note(path());
        return dom_.key(k);
    }
    bool end_object()
    {
        leave();
        return dom_.end_object();
    }
    bool start_array(std::size_t n)
    {
        enter(true);
        return dom_.start_array(n);
    }
    bool end_array()
    {
        leave();
        return dom_.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e)
    {
        syntaxLine = line_;
        std::string what = e.what();
        // The library's own position is in bytes and lines of its own count; the line above is the file's.
        if (auto colon = what.find(": "); colon != std::string::npos)
            what = what.substr(colon + 2);
        syntaxError = what;
        return dom_.parse_error(position, token, e);
    }

private:
    struct Frame {
        bool array;
        size_t index = 0;
        std::string key;
        std::string at; // this container's own pointer
    };

    std::string path() const
    {
        if (frames_.empty())
            return "";
        const Frame& f = frames_.back();
        return f.at + "/" + (f.array ? std::to_string(f.index) : f.key);
    }
    void note(const std::string& p) { lines.emplace(p, line_); }
    void enter(bool array)
    {
        const std::string at = path();
        note(at);
        frames_.push_back({array, 0, {}, at});
    }
    void leave()
    {
        frames_.pop_back();
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().index;
    }
    bool value(bool ok)
    {
        note(path());
        if (!frames_.empty() && frames_.back().array)
            ++frames_.back().index;
        return ok;
    }

    nlohmann::detail::json_sax_dom_parser<json> dom_;
    const int& line_;
    std::vector<Frame> frames_;
};

// Checks one parsed level and collects its faults with their lines.
class LevelChecker {
public:
    LevelChecker(const std::string& file, const std::map<std::string, int>& lines) : file_(file), lines_(lines) {}

    std::vector<std::string> faults;

    void fault(const std::string& pointer, const std::string& what)
    {
        faults.push_back(file_ + ":" + std::to_string(lineOf(pointer)) + ": " + what);
    }

    // The members of an object, each known and none missing.
    bool members(const json& object, const std::string& pointer, std::initializer_list<const char*> required,
                 std::initializer_list<const char*> optional = {})
    {
        if (!object.is_object()) {
            fault(pointer, name(pointer) + " should be an object { ... }");
            return false;
        }
        bool whole = true;
        for (const char* k : required)
            if (!object.contains(k)) {
                fault(pointer, name(pointer) + " has no \"" + k + "\"");
                whole = false;
            }
        for (const auto& [k, v] : object.items()) {
            const auto known = [&](std::initializer_list<const char*> list) {
                return std::any_of(list.begin(), list.end(), [&](const char* n) { return k == n; });
            };
            if (!known(required) && !known(optional)) {
                fault(pointer + "/" + k, "unknown key \"" + k + "\" in " + name(pointer));
                whole = false;
            }
        }
        return whole;
    }

    std::optional<std::string> text(const json& v, const std::string& pointer)
    {
        if (!v.is_string() || v.get<std::string>().empty()) {
            fault(pointer, name(pointer) + " should be a text in quotes, not empty");
            return std::nullopt;
        }
        return v.get<std::string>();
    }

    std::optional<float> number(const json& v, const std::string& pointer)
    {
        if (!v.is_number()) {
            fault(pointer, name(pointer) + " should be a number");
            return std::nullopt;
        }
        return v.get<float>();
    }

    std::optional<int> count(const json& v, const std::string& pointer)
    {
        if (!v.is_number_integer() || v.get<long long>() < 0 || v.get<long long>() > 1000) {
            fault(pointer, name(pointer) + " should be a whole number from 0");
            return std::nullopt;
        }
        return v.get<int>();
    }

    std::optional<glm::vec3> point(const json& v, const std::string& pointer)
    {
        if (!v.is_array() || v.size() != 3 || !std::all_of(v.begin(), v.end(), [](const json& c) { return c.is_number(); })) {
            fault(pointer, name(pointer) + " should be a point [x, height, z] in metres");
            return std::nullopt;
        }
        return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
    }

private:
    // "enemies 3 at" for "/enemies/2/at": what a designer reads in the file, counted from 1.
    static std::string name(const std::string& pointer)
    {
        if (pointer.empty())
            return "the level";
        std::string out;
        std::stringstream parts(pointer.substr(1));
        for (std::string part; std::getline(parts, part, '/');) {
            const bool index = !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
            out += (out.empty() ? "" : " ") + (index ? std::to_string(std::stoul(part) + 1) : "\"" + part + "\"");
        }
        return out;
    }

    int lineOf(std::string pointer) const
    {
        for (;;) {
            if (auto it = lines_.find(pointer); it != lines_.end())
                return it->second;
            if (pointer.empty())
                return 1;
            pointer.erase(pointer.rfind('/'));
        }
    }

    const std::string& file_;
    const std::map<std::string, int>& lines_;
};

std::string joined(const std::vector<std::string>& faults)
{
    std::string out;
    for (const auto& f : faults)
        out += (out.empty() ? "" : "\n") + f;
    return out;
}

std::filesystem::path& chosenFolder()
{
    static std::filesystem::path folder;
    return folder;
}

std::optional<std::vector<LevelData>>& readTable()
{
    static std::optional<std::vector<LevelData>> table;
    return table;
}

} // namespace

LevelRead readLevelText(const std::string& text, const std::string& file)
{
    LevelRead out;
    json doc;
    int line = 1;
    LineNotingParser parser(doc, line);
    const char* begin = text.data();
    const bool parsed = json::sax_parse(LineCounter(begin, &line), LineCounter(begin + text.size(), &line), &parser);
    if (!parsed || !parser.syntaxError.empty()) {
        out.error = file + ":" + std::to_string(parser.syntaxLine ? parser.syntaxLine : line) + ": not JSON: " +
                    (parser.syntaxError.empty() ? "unreadable" : parser.syntaxError);
        return out;
    }
    LevelChecker check(file, parser.lines);
    LevelData level{};
    check.members(doc, "", {"objective", "message", "start", "targets", "enemies", "mission"});
    if (!doc.is_object()) {
        out.error = joined(check.faults);
        return out;
    }
    if (doc.contains("objective"))
        level.objective = check.text(doc["objective"], "/objective").value_or("");
    if (doc.contains("message"))
        level.message = check.text(doc["message"], "/message").value_or("");

    if (doc.contains("start") && check.members(doc["start"], "/start", {"at", "facing"})) {
        const json& start = doc["start"];
        level.start = check.point(start["at"], "/start/at").value_or(glm::vec3(0));
        level.startEuler = {0.0f, check.number(start["facing"], "/start/facing").value_or(0.0f), 0.0f};
    }

    if (doc.contains("enemies")) {
        const json& placed = doc["enemies"];
        if (!placed.is_array())
            check.fault("/enemies", "\"enemies\" should be a list [ ... ] of placements");
        else
            for (size_t i = 0; i < placed.size(); ++i) {
                const std::string at = "/enemies/" + std::to_string(i);
                if (!check.members(placed[i], at, {"template", "at"}))
                    continue;
                EnemyPlacement e{check.text(placed[i]["template"], at + "/template").value_or(""),
                                 check.point(placed[i]["at"], at + "/at").value_or(glm::vec3(0))};
                if (!e.kind.empty() && !enemyTemplate(e.kind))
                    check.fault(at + "/template", "unknown enemy template \"" + e.kind +
                                                      "\" (the templates are named in content/gameplay/EnemyTemplates.cpp)");
                level.enemies.push_back(e);
            }
    }

    if (doc.contains("targets") && check.members(doc["targets"], "/targets", {"enemies", "structures", "pedestrians"})) {
        const json& targets = doc["targets"];
        level.targetEnemies = check.count(targets["enemies"], "/targets/enemies").value_or(0);
        level.targetDestroy = check.count(targets["structures"], "/targets/structures").value_or(0);
        level.targetPadestrians = check.count(targets["pedestrians"], "/targets/pedestrians").value_or(0);
        // Spawned groups come and go with the hero's wanderings: only the placed enemies are sure to be there.
        if (level.targetEnemies > static_cast<int>(level.enemies.size()))
            check.fault("/targets/enemies", "the target of " + std::to_string(level.targetEnemies) +
                                                " enemies cannot be reached: the level places " +
                                                std::to_string(level.enemies.size()));
        if (level.targetDestroy > kMostStructures)
            check.fault("/targets/structures", "the target of " + std::to_string(level.targetDestroy) +
                                                   " structures cannot be reached: a level's street holds " +
                                                   std::to_string(kMostStructures));
    }

    if (doc.contains("mission") && check.members(doc["mission"], "/mission", {"checkpoints", "goal"})) {
        const json& points = doc["mission"]["checkpoints"];
        if (!points.is_array())
            check.fault("/mission/checkpoints", "\"checkpoints\" should be a list [ ... ] of points");
        else
            for (size_t i = 0; i < points.size(); ++i)
                if (auto p = check.point(points[i], "/mission/checkpoints/" + std::to_string(i)))
                    level.mission.checkpoints.push_back(*p);
        level.mission.goal = check.point(doc["mission"]["goal"], "/mission/goal").value_or(glm::vec3(0));
    }
    if (!check.faults.empty())
        out.error = joined(check.faults);
    else
        out.levels.push_back(std::move(level));
    return out;
}

LevelRead readLevelFolder(const std::filesystem::path& folder)
{
    LevelRead out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        out.error = folder.string() + ": no level folder here";
        return out;
    }
    static const std::regex levelName(R"(level(\d+)\.json)");
    std::map<int, std::filesystem::path> numbered;
    std::vector<std::string> faults;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, levelName)) {
            if (entry.path().extension() == ".json")
                faults.push_back(entry.path().string() + ":1: not a level file name: levels are named levelNN.json");
            continue;
        }
        const int n = std::stoi(m[1].str());
        if (!numbered.emplace(n, entry.path()).second)
            faults.push_back(entry.path().string() + ":1: a second file for level " + std::to_string(n) + " (with " +
                             numbered[n].filename().string() + ")");
    }
    int expected = 1;
    for (const auto& [n, path] : numbered) {
        if (n != expected) {
            faults.push_back(path.string() + ":1: level " + std::to_string(n) + " follows level " +
                             std::to_string(expected - 1) + ": the numbers run without a gap from 1");
            expected = n;
        }
        ++expected;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LevelRead one = readLevelText(text, path.string());
        if (!one.ok())
            faults.push_back(one.error);
        else
            out.levels.push_back(std::move(one.levels.front()));
    }
    if (numbered.empty() && faults.empty())
        faults.push_back(folder.string() + ": no level files (levelNN.json) here");
    out.error = joined(faults);
    if (!out.ok())
        out.levels.clear();
    return out;
}

std::filesystem::path levelFolder()
{
    if (!chosenFolder().empty())
        return chosenFolder();
    std::error_code ec;
    std::vector<std::filesystem::path> candidates;
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        candidates.push_back(binary.parent_path() / "data" / "levels");
        candidates.push_back(binary.parent_path().parent_path() / "data" / "levels");
    }
    candidates.push_back(std::filesystem::current_path(ec) / "data" / "levels");
    candidates.push_back("/data/levels");
    for (const auto& c : candidates)
        if (std::filesystem::is_directory(c, ec))
            return c;
    return candidates.front();
}

void useLevelFolder(const std::filesystem::path& folder)
{
    chosenFolder() = folder;
    readTable().reset();
}

bool loadLevels(std::string& error)
{
    if (readTable())
        return true;
    LevelRead read = readLevelFolder(levelFolder());
    if (!read.ok()) {
        error = read.error;
        if (chosenFolder().empty() && !std::filesystem::is_directory(levelFolder()))
            error += " (nor above it, nor in the working folder; --levels DIR names one)";
        return false;
    }
    readTable() = std::move(read.levels);
    return true;
}

const std::vector<LevelData>& levelTable()
{
    std::string error;
    if (!loadLevels(error))
        throw std::runtime_error("the levels cannot be played:\n" + error);
    return *readTable();
}

} // namespace content
