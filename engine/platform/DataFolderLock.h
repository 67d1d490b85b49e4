// One copy of the game at a time keeps its progress in a data folder. The lock is on a file in the folder, held
// while the game runs and let go by the system when the process ends, however it ends.
#pragma once

#include <filesystem>

namespace engine {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "colossus.lock";

    // Tries once and never waits.
    explicit DataFolderLock(const std::filesystem::path& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Another live process holds the folder. A folder that cannot take a lock file at all (read-only, say)
    // is no other copy: what it can still do is for each of its files to find out.
    bool otherCopy() const noexcept { return otherCopy_; }
    bool held() const noexcept { return fd_ >= 0; }

private:
    int fd_ = -1;
    bool otherCopy_ = false;
};

} // namespace engine
