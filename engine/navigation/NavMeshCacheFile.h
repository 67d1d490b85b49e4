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
    // The stored mesh for `key`, checked byte for byte against its checksum.
    Found find(uint64_t key, std::vector<unsigned char>& out) const;
    // Puts the mesh first, keeping a few others (one per level) behind it. The file is written whole
    // beside its place and renamed over it, so a reader never sees half of it. False with `why` on failure.
    bool store(uint64_t key, std::span<const unsigned char> mesh, std::string& why) const;

    const std::filesystem::path& path() const noexcept { return file_; }

    static constexpr size_t kMaxMeshes = 12;

private:
    struct Entry {
        uint64_t key = 0;
        std::vector<unsigned char> bytes;
    };
    // False when the file is not one of ours or any part of it fails its check.
    bool readAll(std::vector<Entry>& out) const;
    std::filesystem::path file_;
};

} // namespace engine
