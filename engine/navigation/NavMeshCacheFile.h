// Built navigation meshes kept on disk between runs, each under the hash of the inputs it was built from.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace engine {

class NavMeshCacheFile {
public:
    explicit NavMeshCacheFile(std::filesystem::path file) : file_(std::move(file)) {}

    enum class Found { Yes, NoFile, NoMatch, Damaged };
    // The stored mesh for `key`, checked byte for byte against its checksum. Only a regular file of at most
    // kMaxFileBytes is read; anything else is Damaged, with what is wrong in `why` (which names the file).
    Found find(uint64_t key, std::vector<unsigned char>& out, std::string* why = nullptr) const;
    // Moves what is there aside ("navmesh.cache.damaged-..."), so that a new file can take its place; the
    // new path, or empty with why.
    std::filesystem::path setAside(std::string& why) const;
    // Puts the mesh first, keeping a few others (one per level) behind it. The file is written whole
    // beside its place and renamed over it, so a reader never sees half of it. False with `why` on failure.
    bool store(uint64_t key, std::span<const unsigned char> mesh, std::string& why) const;

    const std::filesystem::path& path() const noexcept { return file_; }

    static constexpr size_t kMaxMeshes = 12;
    // Far above the ten levels' meshes (under 2 MB in all), far below what would strain the memory.
    static constexpr size_t kMaxFileBytes = size_t{64} << 20;

private:
    struct Entry {
        uint64_t key = 0;
        std::vector<unsigned char> bytes;
    };
    // False when the file is not one of ours or any part of it fails its check.
    bool readAll(std::vector<Entry>& out, std::string* why = nullptr) const;
    std::filesystem::path file_;
};

} // namespace engine
