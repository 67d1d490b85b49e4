// Writing a PNG: every write and the close are checked, a failure leaves no part of a picture, and a
// new-file-only write never replaces or follows what is already there.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/render/Texture.h"
#include "tests/support/StoreTroubles.h"

using engine::Texture;
namespace fs = std::filesystem;

namespace {

// Big enough to stay large after compression: noise.
std::vector<uint8_t> picture(int w, int h)
{
    // Four bytes per pixel, so 256 by 256 gives 262144 bytes. The product is formed in int before
    // the cast widens it.
    std::vector<uint8_t> px(static_cast<size_t>(w * h * 4));
    uint32_t x = 12345;
    for (auto& b : px) {
        // Unsigned arithmetic wraps at 32 bits by definition, and the seed is fixed, so the same
        // size gives the same picture on every call. The top byte is kept because the low bits of
        // such a generator repeat quickly and would compress.
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return px;
}

std::string bytes(const fs::path& p)
{
    // Binary mode keeps line endings as stored. A file that cannot be opened reads as an empty
    // string.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<std::string> filesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    // Directory iteration has no set order, so the names are sorted to compare with a written-out
    // list.
    std::sort(names.begin(), names.end());
    return names;
}

fs::path freshDir()
{
    // The process id keeps test processes running at the same time apart; the removal clears what
    // an earlier run with the same id left.
    fs::path dir = fs::temp_directory_path() / ("colossus-png-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

} // namespace

TEST(PngWrite, ANewFileOnlyWriteRefusesWhatIsThereAndReplacesNothing)
{
    fs::path dir = freshDir();
    auto px = picture(8, 8);
    std::ofstream(dir / "victim.db") << "stored progress";
    std::ofstream(dir / "taken.png") << "an older picture";
    // A write that followed this link would land in victim.db, which is why its contents are
    // compared after the loop.
    fs::create_symlink(dir / "victim.db", dir / "link.png");
    for (const char* name : {"taken.png", "link.png"}) {
        std::string error;
        EXPECT_FALSE(Texture::writePng((dir / name).string(), 8, 8, px.data(), &error, Texture::Replace::NewFileOnly))
            << name;
        EXPECT_NE(error.find("already there"), std::string::npos) << error;
    }
    EXPECT_EQ(bytes(dir / "victim.db"), "stored progress");
    EXPECT_EQ(bytes(dir / "taken.png"), "an older picture");
    ASSERT_TRUE(Texture::writePng((dir / "new.png").string(), 8, 8, px.data(), nullptr, Texture::Replace::NewFileOnly));
    EXPECT_EQ(bytes(dir / "new.png").substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The command line's own file may be replaced.
    ASSERT_TRUE(Texture::writePng((dir / "taken.png").string(), 8, 8, px.data()));
    // Both files come from the same pixels and size, so equal bytes show that nothing of the older
    // text remains.
    EXPECT_EQ(bytes(dir / "taken.png"), bytes(dir / "new.png"));
    // The exact list also catches a stray working file, and shows the link itself was not removed.
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"link.png", "new.png", "taken.png", "victim.db"}));
    fs::remove_all(dir);
}

TEST(PngWrite, AFailedWriteSaysSoAndLeavesNoPartOfAPicture)
{
    auto px = picture(256, 256); // about 256 kB, more than the small disk holds
    std::string error;
    // Writes to this Linux device fail as if the disk were full; where it does not exist, the
    // check is left out.
    if (fs::exists("/dev/full")) {
        EXPECT_FALSE(Texture::writePng("/dev/full", 256, 256, px.data(), &error));
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    }
    // The error string still holds the earlier message here, but that one concerned another path,
    // so finding this path proves a new message.
    EXPECT_FALSE(Texture::writePng("/nonexistent-folder/x.png", 8, 8, px.data(), &error));
    EXPECT_NE(error.find("/nonexistent-folder/x.png"), std::string::npos) << error;

    testing_support::SmallDisk disk("png", 64);
    // Skipping returns from the test at once, so the checks above have already counted by then.
    if (!disk.mounted())
        GTEST_SKIP() << "mounting a small disk needs root";
    std::ofstream(disk.dir() / "old.png") << "the picture from before";
    for (auto replace : {Texture::Replace::Allowed, Texture::Replace::NewFileOnly}) {
        // Without clearing, the first pass's message could satisfy the second pass's check.
        error.clear();
        EXPECT_FALSE(Texture::writePng((disk.dir() / "big.png").string(), 256, 256, px.data(), &error, replace));
        EXPECT_NE(error.find("No space left"), std::string::npos) << error;
    }
    EXPECT_FALSE(Texture::writePng((disk.dir() / "old.png").string(), 256, 256, px.data(), &error));
    EXPECT_EQ(bytes(disk.dir() / "old.png"), "the picture from before");
    // After three failed writes neither big.png nor any working file may remain.
    EXPECT_EQ(filesIn(disk.dir()), std::vector<std::string>{"old.png"});
}
