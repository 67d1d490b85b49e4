// The navigation mesh kept in the data folder: read back on the next start, rebuilt when the scene's
// inputs change or the file is damaged, and said so once.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/platform/Fnv.h"
#include "engine/runtime/Runtime.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Emptied first, since tests that loop over cases ask for the same name again and each case must
// start without a cache file.
fs::path freshDir(const std::string& name)
{
    fs::path dir = fs::temp_directory_path() / ("colossus-navcache-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// A new start of the game on `dir`: a ground with a block on it, where `blockX` puts it.
struct Start {
    explicit Start(const fs::path& dir, float blockX = 0.0f) : rt(options(dir))
    {
        // The service also keeps meshes in memory for the whole process. Without this a second
        // Start would be served from there and the file would never be read.
        NavMeshService::clearCache(); // what a new process has in memory
        rt.createObject("Ground").addComponent<NavMeshSource>(glm::vec3(0, -0.5f, 0), glm::vec3(60, 1, 60), true);
        GameObject& block = rt.createObject("Block");
        block.transform().setPosition({blockX, 2, 0});
        block.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(10, 4, 30), false);
        // Comes after both sources are in place, since the mesh is made from them. Later checks
        // read whether this came from the file.
        built = rt.service<NavMeshService>().build();
    }
    static RuntimeOptions options(const fs::path& dir)
    {
        RuntimeOptions o;
        o.echoLog = false;
        // The folder the cache file is written to and read from; two Starts on the same one act as
        // two runs of the game.
        o.dataDir = dir;
        return o;
    }
    const NavMeshBuildStats& stats() { return rt.service<NavMeshService>().lastBuild(); }
    // The ends lie on either side of the block at both of the places used, x = 0 and x = 12, so
    // the path shows where the block stands.
    std::vector<glm::vec3> path() { return rt.service<NavMeshService>().findPath({-20, 0, 0}, {20, 0, 0}); }
    // Log lines from the navigation service (the runtime logs its own start too).
    std::vector<std::string> navLines()
    {
        std::vector<std::string> out;
        for (const auto& l : rt.log().lines())
            if (l.text.find("NavMeshService") != std::string::npos)
                out.push_back(l.text);
        return out;
    }
    Runtime rt;
    bool built = false;
};

// Gives an empty string when the file cannot be opened.
std::string readAll(const fs::path& f)
{
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The temporary stream is closed when the statement ends, so the bytes are in the file before the
// next Start looks.
void writeAll(const fs::path& f, const std::string& bytes) { std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes; }

} // namespace

TEST(NavMeshCache, TheNextStartReadsTheMeshFromTheDataFolderAndFindsTheSamePath)
{
    fs::path dir = freshDir("next");
    std::vector<glm::vec3> first;
    {
        Start s(dir);
        ASSERT_TRUE(s.built);
        EXPECT_FALSE(s.stats().fromCache);
        first = s.path();
        // No file at all is the ordinary first start and is not worth a log line, unlike a file
        // that is damaged or holds other meshes.
        EXPECT_TRUE(s.navLines().empty());
    }
    ASSERT_TRUE(fs::exists(dir / "navmesh.cache"));
    // A temporary file must not outlive the writing of the cache.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << "left behind: " << e.path();
    Start again(dir);
    ASSERT_TRUE(again.built);
    EXPECT_TRUE(again.stats().fromCache);
    EXPECT_TRUE(again.navLines().empty());
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(again.path(), first);
}

TEST(NavMeshCache, ADamagedFileIsRebuiltToldOnceAndWrittenSound)
{
    struct Damage {
        const char* what;
        std::function<std::string(std::string)> apply;
    };
    // The first three lose the file's form. The flipped byte keeps the form and the length, so
    // only the contents give it away; the tail adds bytes after a mesh that is whole; the last
    // claims 9 meshes in a file written with one.
    const Damage cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"text", [](std::string) { return std::string("not a navigation mesh at all"); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() / 2); }},
        {"a byte flipped in a tile", [](std::string b) { b[b.size() - 100] ^= 0x5a; return b; }},
        {"a longer tail", [](std::string b) { return b + "xyz"; }},
        {"a count past the end", [](std::string b) { b[8] = 9; return b; }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        fs::path dir = freshDir("damaged");
        std::vector<glm::vec3> first;
        {
            Start s(dir);
            first = s.path();
        }
        fs::path file = dir / "navmesh.cache";
        // Kept to compare with later: the same inputs must give the same file byte for byte, so
        // the rebuilt cache has to equal it.
        const std::string sound = readAll(file);
        writeAll(file, d.apply(sound));

        Start damaged(dir);
        ASSERT_TRUE(damaged.built);
        EXPECT_FALSE(damaged.stats().fromCache);
        auto lines = damaged.navLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("is damaged"), std::string::npos) << lines[0];
        EXPECT_EQ(damaged.path(), first);
        EXPECT_EQ(readAll(file), sound) << "written anew after the rebuild";

        // A third start shows that the repair lasts: the mesh comes from the file again and
        // nothing is logged.
        Start after(dir);
        EXPECT_TRUE(after.stats().fromCache);
        EXPECT_TRUE(after.navLines().empty());
    }
}

TEST(NavMeshCache, ChangedInputsAreBuiltAndKeptBesideTheOldMesh)
{
    fs::path dir = freshDir("changed");
    std::vector<glm::vec3> there;
    {
        Start s(dir, 0.0f);
        there = s.path();
    }
    std::vector<glm::vec3> moved;
    {
        Start s(dir, 12.0f);
        EXPECT_FALSE(s.stats().fromCache) << "a block moved is another mesh";
        auto lines = s.navLines();
        ASSERT_EQ(lines.size(), 1u);
        // The file is sound but was made from other inputs, so the message differs from the one
        // for damage.
        EXPECT_NE(lines[0].find("holds no navigation mesh"), std::string::npos) << lines[0];
        moved = s.path();
        EXPECT_NE(moved, there);
    }
    // Both positions now load from the one file, so saving the second mesh did not push out the
    // first.
    for (float x : {0.0f, 12.0f}) {
        Start s(dir, x);
        EXPECT_TRUE(s.stats().fromCache) << x;
        EXPECT_TRUE(s.navLines().empty());
        EXPECT_EQ(s.path(), x == 0.0f ? there : moved);
    }
}

namespace {

// Offsets in the file as the game writes it: the first mesh's entry, and in its bytes the grid and the tiles.
constexpr size_t kEntry = 12, kMesh = kEntry + 24;
// Relative to the mesh's bytes, which begin at 36, after the 24-byte entry. The tile count lies at
// kMesh + 56, just before the tiles.
constexpr size_t kGridWidth = kMesh + 20, kMaxTiles = kMesh + 48, kTiles = kMesh + 60;

template <class T>
T at(const std::string& b, size_t offset)
{
    // Copied because the offsets need not be aligned for T. Neither this nor put() checks the
    // range; the offset has to be inside the string.
    T v;
    std::memcpy(&v, b.data() + offset, sizeof v);
    return v;
}
template <class T>
void put(std::string& b, size_t offset, T v)
{
    std::memcpy(b.data() + offset, &v, sizeof v);
}

// Where the first tile with polygons starts in the file.
size_t firstTile(const std::string& b)
{
    // Each tile has 16 bytes in front with its data size at +12. Empty ones are stepped over, and
    // the result points at the data itself. 0 means none was found, which no real tile can have as
    // its offset.
    size_t offset = kTiles;
    for (uint32_t i = 0, n = at<uint32_t>(b, kMesh + 56); i < n; ++i) {
        const uint32_t size = at<uint32_t>(b, offset + 12);
        if (size > 0)
            return offset + 16;
        offset += 16 + size;
    }
    return 0;
}

// Edits the first mesh's bytes and gives it a checksum that matches again: damage that only a check of the
// contents can see.
std::string withChecksum(std::string b, const std::function<void(std::string&)>& edit)
{
    // The edit has to come before the hash. It must keep the length, as the hash covers the size
    // noted in the entry. The string is passed by value, so the caller's sound copy stays as it
    // was.
    edit(b);
    engine::Fnv h;
    h.bytes(b.data() + kMesh, at<uint64_t>(b, kEntry + 8));
    put(b, kEntry + 16, h.h);
    return b;
}

// A tile's own counts and first polygon, past its header and vertices.
constexpr size_t kPolyCount = 24, kVertCount = 28, kHeader = 100;
// Vertices are three floats, 12 bytes each: with 10 of them the first polygon starts 100 + 120 =
// 220 bytes into the tile. Within a polygon the corners are at +4, the neighbours at +16 and the
// corner count at +30.
size_t firstPolygon(const std::string& b) { return firstTile(b) + kHeader + 12 * static_cast<size_t>(at<int32_t>(b, firstTile(b) + kVertCount)); }

} // namespace

// What is in the folder under the cache's name but is not a sound cache: never read whole, never handed to Detour,
// set aside once with a line that says so, and the mesh built and kept anew.
TEST(NavMeshCache, AnythingButASoundCacheFileIsSetAsideAndTheMeshBuiltAgain)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path& file, const std::string& sound)> make;
    };
    // Turns an edit of the bytes into a case that writes the edited file with a matching checksum.
    // The inner lambda holds its own copy of `edit`, since it is called after this one has
    // returned.
    auto edited = [](std::function<void(std::string&)> edit) {
        return [edit](const fs::path& file, const std::string& sound) { writeAll(file, withChecksum(sound, edit)); };
    };
    // The first four change what the file is: opening a pipe with no writer can block, and reading
    // /dev/zero never ends, so a plain read would hang. The other seven have a matching checksum
    // and must be caught by their values. The neighbour 0x7ff0 keeps the top bit clear because
    // Detour takes that bit for a link to another tile.
    const Case cases[] = {
        {"a folder", [](const fs::path& f, const std::string&) { fs::remove(f); fs::create_directories(f / "inside"); }},
        {"a pipe", [](const fs::path& f, const std::string&) { fs::remove(f); ASSERT_EQ(mkfifo(f.c_str(), 0644), 0); }},
        {"a link to an endless device", [](const fs::path& f, const std::string&) { fs::remove(f); fs::create_symlink("/dev/zero", f); }},
        {"a sparse file of 3 GiB", [](const fs::path& f, const std::string&) { fs::resize_file(f, 3ull << 30); }},
        {"a grid 2^31-1 tiles wide", edited([](std::string& b) { put<int32_t>(b, kGridWidth, INT32_MAX); })},
        {"room for 2^31-1 tiles", edited([](std::string& b) { put<int32_t>(b, kMaxTiles, INT32_MAX); })},
        {"a tile that claims more polygons than it holds", edited([](std::string& b) { put<int32_t>(b, firstTile(b) + kPolyCount, 5000); })},
        {"a polygon corner past the tile's vertices", edited([](std::string& b) { put<uint16_t>(b, firstPolygon(b) + 4, 0xfff0); })},
        {"a polygon neighbour past the tile's polygons", edited([](std::string& b) { put<uint16_t>(b, firstPolygon(b) + 16, 0x7ff0); })},
        {"a polygon of 200 corners", edited([](std::string& b) { put<uint8_t>(b, firstPolygon(b) + 30, 200); })},
        {"a tile that is no tile", edited([](std::string& b) { put<int32_t>(b, firstTile(b), 0x12345678); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path dir = freshDir("hostile");
        std::vector<glm::vec3> first;
        {
            Start s(dir);
            first = s.path();
        }
        const fs::path file = dir / "navmesh.cache";
        const std::string sound = readAll(file);
        // With no tile found the edits would land at the head of the file and test something else.
        ASSERT_GT(firstTile(sound), 0u);
        c.make(file, sound);

        Start hostile(dir);
        ASSERT_TRUE(hostile.built);
        EXPECT_FALSE(hostile.stats().fromCache);
        auto lines = hostile.navLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("set aside"), std::string::npos) << lines[0];
        EXPECT_EQ(hostile.path(), first);
        // symlink_status() does not follow links, so a link left in place would not count as a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(readAll(file), sound) << "written anew after the rebuild";
        int asides = 0;
        for (const auto& e : fs::directory_iterator(dir))
            asides += e.path().filename().string().starts_with("navmesh.cache.damaged") ? 1 : 0;
        // The bad file is renamed once and kept beside the new one, and the start after this must
        // not be troubled by it.
        EXPECT_EQ(asides, 1);

        Start after(dir);
        EXPECT_TRUE(after.stats().fromCache);
        EXPECT_TRUE(after.navLines().empty());
        fs::remove_all(dir);
    }
}
