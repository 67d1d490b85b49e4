// Reading the level files. Every fault names its file and line, so that a designer who mistyped a template or
// asked for more enemies than the level places finds the line without a debugger.
#include "content/gameplay/LevelTable.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <regex>
#include <stdexcept>

#include "content/city/City.h"
#include "content/gameplay/EnemyTemplates.h"
#include "engine/platform/DataFile.h"

namespace content {

namespace {

using engine::DataValue;

// Limit for roof placements: placed() accepts x and z from -kCityHalf to kCityHalf, both ends
// included.
constexpr float kCityHalf = city::kExtent;

// Checks one level file's values and collects its faults, each with its line.
class LevelChecker {
public:
    // Keeps a reference to the name, not a copy, so the string must outlive the checker. In
    // readLevelText both last until the function returns.
    explicit LevelChecker(const std::string& file) : file_(file) {}

    // Faults stand in the order the checks ran, not in line order. An empty list is what lets
    // readLevelText hand the level out.
    std::vector<std::string> faults;

    void fault(const DataValue& at, const std::string& what) { fault(at.line(), what); }
    void fault(int line, const std::string& what) { faults.push_back(file_ + ":" + std::to_string(line) + ": " + what); }

    // A table whose keys are all known and none missing.
    bool table(const DataValue& v, const std::string& name, std::initializer_list<const char*> keys,
               std::initializer_list<const char*> optional = {})
    {
        // Without a table there are no keys to look through, so one fault is enough and the key
        // checks are skipped.
        if (!v.isTable()) {
            fault(v, name + " should be a table { ... }");
            return false;
        }
        // Goes on after a fault so that one call reports each bad key. Callers rely on a true
        // result: it means each key in `keys` is present, and they dereference find() without a
        // null test.
        bool whole = true;
        for (const char* k : keys)
            if (!v.find(k)) {
                fault(v, name + " has no \"" + k + "\"");
                whole = false;
            }
        // keys() and items() run in step: the value of the i-th key is the i-th item, and it
        // supplies the line for the fault.
        for (size_t i = 0; i < v.keys().size(); ++i) {
            const std::string& k = v.keys()[i];
            auto named = [&](const char* n) { return k == n; };
            // Optional keys are accepted here but not asked for in the loop above. An enemy
            // without "on" passes, while one with "onn" gets a fault and makes the result false.
            if (std::none_of(keys.begin(), keys.end(), named) &&
                std::none_of(optional.begin(), optional.end(), named)) {
                fault(v.items()[i], "unknown key \"" + k + "\" in " + name);
                whole = false;
            }
        }
        return whole;
    }

    // Returns an empty string after a fault. Callers that go on to check the word test for empty
    // first, so one mistake is not reported twice.
    std::string text(const DataValue& v, const std::string& name)
    {
        if (!v.isText() || v.text().empty()) {
            fault(v, name + " should be a text in quotes, not empty");
            return {};
        }
        return v.text();
    }

    // A wrong type reads as 0 with a fault recorded, so the caller can go on to the next value. No
    // range is checked here.
    float number(const DataValue& v, const std::string& name)
    {
        if (!v.isNumber()) {
            fault(v, name + " should be a number");
            return 0.0f;
        }
        return static_cast<float>(v.number());
    }

    int count(const DataValue& v, const std::string& name)
    {
        // The type is tested before the value is read as a number. 0 and 1000 pass, while -1, 1001
        // and 2.5 are faults, so the cast to int below cannot overflow.
        if (!v.isWhole() || v.number() < 0 || v.number() > 1000) {
            fault(v, name + " should be a whole number from 0");
            return 0;
        }
        return static_cast<int>(v.number());
    }

    // An empty result keeps a faulty point apart from a real [0, 0, 0]. Checkpoints are dropped on
    // it; the other callers put the origin in its place and read on.
    std::optional<glm::vec3> point(const DataValue& v, const std::string& name)
    {
        const auto& c = v.items();
        // The size test comes before the three elements are indexed. [10, 0] and [10, 0, "a"] both
        // fail here.
        if (!v.isList() || c.size() != 3 || !std::all_of(c.begin(), c.end(), [](const DataValue& n) { return n.isNumber(); })) {
            fault(v, name + " should be a point [x, height, z] in metres");
            return std::nullopt;
        }
        return glm::vec3(static_cast<float>(c[0].number()), static_cast<float>(c[1].number()),
                         static_cast<float>(c[2].number()));
    }

    // Where a placement stands: on the street at [x, height, z], or with "on": "roof" at [x, z], its height
    // being the roof's, found when the city stands.
    std::optional<glm::vec3> placed(const DataValue& entry, const std::string& name, bool& onRoof)
    {
        // Set first, so that an entry without "on" counts as standing on the street and a fault
        // below does not leave the caller's old value.
        onRoof = false;
        if (const DataValue* on = entry.find("on")) {
            if (!on->isText() || (on->text() != "roof" && on->text() != "street")) {
                fault(*on, name + " \"on\" should be \"roof\" or \"street\"");
                return std::nullopt;
            }
            onRoof = on->text() == "roof";
        }
        // Dereferenced without a test: the entry must already have passed table() with "at" among
        // its required keys, as both callers see to.
        const DataValue& at = *entry.find("at");
        if (!onRoof)
            return point(at, name + " \"at\"");
        const auto& c = at.items();
        if (!at.isList() || c.size() != 2 ||
            !std::all_of(c.begin(), c.end(), [](const DataValue& n) { return n.isNumber(); })) {
            fault(at, name + " \"at\" should be [x, z] in metres on a roof: the roof gives the height");
            return std::nullopt;
        }
        // The second number is z, not height: [40, -20] becomes (40, 0, -20). The 0 only holds the
        // place until the roof is found.
        const glm::vec3 p(static_cast<float>(c[0].number()), 0.0f, static_cast<float>(c[1].number()));
        if (std::fabs(p.x) > kCityHalf || std::fabs(p.z) > kCityHalf) {
            fault(at, name + " \"at\" is outside the city (x and z within " + std::to_string(int(kCityHalf)) + ")");
            return std::nullopt;
        }
        return p;
    }

private:
    const std::string& file_;
};

// Puts a line break between faults and none at the end. No faults give an empty string, which
// LevelRead::ok() takes as success.
std::string joined(const std::vector<std::string>& faults)
{
    std::string out;
    for (const auto& f : faults)
        out += (out.empty() ? "" : "\n") + f;
    return out;
}

// Holds the folder set by useLevelFolder for the whole run. An empty path means none was chosen
// and levelFolder() searches.
std::filesystem::path& chosenFolder()
{
    static std::filesystem::path folder;
    return folder;
}

// Empty until loadLevels succeeds, and emptied again by useLevelFolder. What levelTable() returns
// refers to this vector, so such a reference must not be kept across a change of folder.
std::optional<std::vector<LevelData>>& readTable()
{
    static std::optional<std::vector<LevelData>> table;
    return table;
}

} // namespace

// Bad JSON ends the read with a single fault. Otherwise the sections are read even after a fault,
// so a designer sees the mistakes together. The result holds either one level or an error.
LevelRead readLevelText(const std::string& text, const std::string& file)
{
    LevelRead out;
    const engine::DataFile read = engine::readJson(text);
    if (!read.ok()) {
        out.error = file + ":" + std::to_string(read.errorLine) + ": not JSON: " + read.error;
        return out;
    }
    const DataValue& doc = read.root;
    LevelChecker check(file);
    // The braces zero the three target counts, which have no initial values of their own, for the
    // case that "targets" is missing or faulty.
    LevelData level{};
    // The result is not used: a missing or unknown key is recorded, and the sections that are
    // there are still read. That is why each find() below is tested for null.
    check.table(doc, "the level", {"objective", "message", "start", "targets", "enemies", "mission"}, {"structures"});
    if (!doc.isTable()) {
        out.error = joined(check.faults);
        return out;
    }
    if (const DataValue* v = doc.find("objective"))
        level.objective = check.text(*v, "\"objective\"");
    if (const DataValue* v = doc.find("message"))
        level.message = check.text(*v, "\"message\"");

    // table() must come before the dereferences: it is what proves that "at" and "facing" exist.
    if (const DataValue* start = doc.find("start"); start && check.table(*start, "\"start\"", {"at", "facing"})) {
        level.start = check.point(*start->find("at"), "\"start\" \"at\"").value_or(glm::vec3(0));
        // Only the turn about the vertical axis comes from the file: "facing": 90 gives (0, 90,
        // 0).
        level.startEuler = {0.0f, check.number(*start->find("facing"), "\"start\" \"facing\""), 0.0f};
    }

    if (const DataValue* placed = doc.find("enemies")) {
        if (!placed->isList())
            check.fault(*placed, "\"enemies\" should be a list [ ... ] of placements");
        // The list test in the condition makes the loop run zero times for anything else. Names
        // count from 1, so the first entry is "enemy 1".
        for (size_t i = 0; placed->isList() && i < placed->items().size(); ++i) {
            const DataValue& e = placed->items()[i];
            const std::string name = "enemy " + std::to_string(i + 1);
            // An entry with a missing or unknown key is left out whole, as the lines below
            // dereference "template" and "at".
            if (!check.table(e, name, {"template", "at"}, {"on"}))
                continue;
            EnemyPlacement p;
            p.kind = check.text(*e.find("template"), name + " \"template\"");
            // Also fills p.onRoof, so it has to run before the roof test below.
            p.position = check.placed(e, name, p.onRoof).value_or(glm::vec3(0));
            p.line = e.line();
            // An empty kind already has its fault from text(). The roof rule is asked of known
            // templates only, and "on" must exist there because p.onRoof is set from it.
            if (!p.kind.empty() && !enemyTemplate(p.kind))
                check.fault(*e.find("template"), "unknown enemy template \"" + p.kind +
                                                     "\" (the templates are named in content/gameplay/EnemyTemplates.cpp)");
            // Who walks at the hero walks off a roof's edge into the air.
            else if (p.onRoof && !enemyHoldsARoof(p.kind))
                check.fault(*e.find("on"), name + " \"" + p.kind +
                                               "\" cannot stand on a roof: it would walk off it; an \"" +
                                               std::string(kRoofTemplate) + "\" holds its post");
            // Added even when its template or position was faulty, so that the count compared with
            // the target below does not produce a second, misleading fault.
            level.enemies.push_back(p);
        }
    }

    if (const DataValue* placed = doc.find("structures")) {
        if (!placed->isList())
            check.fault(*placed, "\"structures\" should be a list [ ... ] of placements");
        for (size_t i = 0; placed->isList() && i < placed->items().size(); ++i) {
            const DataValue& e = placed->items()[i];
            const std::string name = "structure " + std::to_string(i + 1);
            // "on" is required here, unlike for enemies. StructurePlacement has no roof flag,
            // because a structure that passes the checks stands on a roof.
            if (!check.table(e, name, {"kind", "on", "at"}))
                continue;
            StructurePlacement p;
            p.kind = check.text(*e.find("kind"), name + " \"kind\"");
            if (!p.kind.empty() && p.kind != "tower" && p.kind != "billboard")
                check.fault(*e.find("kind"),
                            name + " \"kind\" should be \"tower\" or \"billboard\", not \"" + p.kind + "\"");
            bool onRoof = false;
            p.position = check.placed(e, name, onRoof).value_or(glm::vec3(0));
            // The street's own structures are laid out along it; a placed one is there to stand out of reach.
            if (!onRoof && e.find("on") && e.find("on")->isText())
                check.fault(*e.find("on"), name + " \"on\" should be \"roof\": the street lays out its own");
            p.line = e.line();
            level.structures.push_back(p);
        }
    }

    // Read after both placement lists, since the checks below compare the targets with their
    // sizes.
    if (const DataValue* targets = doc.find("targets");
        targets && check.table(*targets, "\"targets\"", {"enemies", "structures", "pedestrians"})) {
        const DataValue& enemies = *targets->find("enemies");
        const DataValue& structures = *targets->find("structures");
        level.targetEnemies = check.count(enemies, "\"targets\" \"enemies\"");
        level.targetDestroy = check.count(structures, "\"targets\" \"structures\"");
        level.targetPadestrians = check.count(*targets->find("pedestrians"), "\"targets\" \"pedestrians\"");
        // Spawned groups come and go with the hero's wanderings: only the placed enemies are sure to be there.
        if (level.targetEnemies > static_cast<int>(level.enemies.size()))
            check.fault(enemies, "the target of " + std::to_string(level.targetEnemies) +
                                     " enemies cannot be reached: the level places " + std::to_string(level.enemies.size()));
        // With the street's 8 and 2 placed structures, a target of 10 passes and 11 is a fault.
        // The message mentions placed structures only when there are some.
        if (level.targetDestroy > kMostStructures + static_cast<int>(level.structures.size()))
            check.fault(structures,
                        "the target of " + std::to_string(level.targetDestroy) +
                            " structures cannot be reached: a level's street holds " + std::to_string(kMostStructures) +
                            (level.structures.empty() ? std::string()
                                                      : " and it places " + std::to_string(level.structures.size())));
    }

    if (const DataValue* mission = doc.find("mission");
        mission && check.table(*mission, "\"mission\"", {"checkpoints", "goal"})) {
        const DataValue& points = *mission->find("checkpoints");
        if (!points.isList())
            check.fault(points, "\"checkpoints\" should be a list [ ... ] of points");
        // A faulty point is left out but keeps its number: if the second of three is wrong, the
        // faults speak of "checkpoint 2" and the third is still "checkpoint 3".
        for (size_t i = 0; points.isList() && i < points.items().size(); ++i)
            if (auto p = check.point(points.items()[i], "checkpoint " + std::to_string(i + 1)))
                level.mission.checkpoints.push_back(*p);
        level.mission.goal = check.point(*mission->find("goal"), "\"goal\"").value_or(glm::vec3(0));
    }

    level.file = file;
    // One fault is enough to withhold the level, so values filled in after a fault do not reach
    // the game.
    if (!check.faults.empty())
        out.error = joined(check.faults);
    else
        out.levels.push_back(std::move(level));
    return out;
}

// Works in two passes: the first sorts file names by level number, the second reads the files in
// that order. Faults from both are gathered, and a single one empties the result.
LevelRead readLevelFolder(const std::filesystem::path& folder)
{
    LevelRead out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        out.error = folder.string() + ": no level folder here";
        return out;
    }
    // The whole name must match, and leading zeros do not count: level1.json and level01.json both
    // give level 1 and so clash.
    static const std::regex levelName(R"(level(\d+)\.json)");
    // A directory is listed in no set order. The map sorts by number, so level 10 comes after
    // level 9 and not after level 1.
    std::map<int, std::filesystem::path> numbered;
    std::vector<std::string> faults;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        std::smatch m;
        if (!std::regex_match(name, m, levelName)) {
            // Other kinds of file may lie in the folder and are passed over; only a misnamed .json
            // is a fault.
            if (entry.path().extension() == ".json")
                faults.push_back(entry.path().string() + ":1: not a level file name: levels are named levelNN.json");
            continue;
        }
        const int n = std::stoi(m[1].str());
        // emplace keeps the entry that is already there, so the fault names the later file and
        // numbered[n] still gives the first.
        if (!numbered.emplace(n, entry.path()).second)
            faults.push_back(entry.path().string() + ":1: a second file for level " + std::to_string(n) + " (with " +
                             numbered[n].filename().string() + ")");
    }
    int expected = 1;
    for (const auto& [n, path] : numbered) {
        // With files 1, 2 and 4, level 4 is met while 3 is expected, and the fault says it follows
        // level 2. Moving `expected` on to 4 reports the gap once and not again for level 5.
        if (n != expected) {
            faults.push_back(path.string() + ":1: level " + std::to_string(n) + " follows level " +
                             std::to_string(expected - 1) + ": the numbers run without a gap from 1");
            expected = n;
        }
        ++expected;
        std::ifstream in(path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LevelRead one = readLevelText(text, path.string());
        // one.error may hold several lines. front() is valid because a read without faults holds
        // exactly one level.
        if (!one.ok())
            faults.push_back(one.error);
        else
            out.levels.push_back(std::move(one.levels.front()));
    }
    // Said only when nothing else was, so a folder whose one .json is misnamed reports just the
    // name.
    if (numbered.empty() && faults.empty())
        faults.push_back(folder.string() + ": no level files (levelNN.json) here");
    // All or nothing: with no faults, levels[i] is level i + 1, which is how the callers index the
    // table.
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
    // This link exists on Linux. Where it cannot be read, ec is set and only the working folder is
    // tried.
    const std::filesystem::path binary = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // For a binary at tree/build/game this tries tree/build/data/levels, then
        // tree/data/levels. The order of the list is the order of preference.
        candidates.push_back(binary.parent_path() / "data" / "levels");
        candidates.push_back(binary.parent_path().parent_path() / "data" / "levels");
    }
    candidates.push_back(std::filesystem::current_path(ec) / "data" / "levels");
    for (const auto& c : candidates)
        if (std::filesystem::is_directory(c, ec))
            return c;
    // Not empty, as the working folder is added in any case. Returning a folder that does not
    // exist lets the reader name it in its fault.
    return candidates.front();
}

void useLevelFolder(const std::filesystem::path& folder)
{
    chosenFolder() = folder;
    // Without this a table read earlier would go on being served from the old folder.
    readTable().reset();
}

bool loadLevels(std::string& error)
{
    // Only a successful read is kept. After a failure the table stays empty and the next call
    // reads the folder again.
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
