// RGBA8 images for materials and the interface, made procedurally or loaded from PNG files.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {

class Texture {
public:
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // rows top to bottom, 4 bytes a pixel
    bool repeat = true;
    bool smooth = true;

    // Call after editing the pixels so backends upload again.
    void changed() noexcept { version_ = nextVersion(); }
    uint32_t version() const noexcept { return version_; }
    glm::vec4 pixel(int x, int y) const;
    void setPixel(int x, int y, glm::vec4 rgba);

    static std::shared_ptr<Texture> solid(glm::vec4 rgba, int size = 4);
    static std::shared_ptr<Texture> checker(int size, int cells, glm::vec4 a, glm::vec4 b);
    // Value noise between two colours, the same for the same seed.
    static std::shared_ptr<Texture> noise(int size, uint32_t seed, glm::vec4 a, glm::vec4 b, float scale = 8.0f);
    // Empty when the file cannot be read.
    static std::shared_ptr<Texture> fromPng(const std::string& path);
    // Writes RGBA rows (top first) as a PNG; false on failure, with the reason in `error`. A regular file
    // is written beside its place and renamed in, so a failed write leaves nothing half-written; with
    // NewFileOnly an existing name (a symlink too) is refused rather than replaced.
    enum class Replace { Allowed, NewFileOnly };
    static bool writePng(const std::string& path, int width, int height, const uint8_t* rgba,
                         std::string* error = nullptr, Replace replace = Replace::Allowed);

private:
    // From one counter for all textures, so (address, version) never repeats for the GPU caches.
    static uint32_t nextVersion() noexcept;
    uint32_t version_ = nextVersion();
};
using TextureRef = std::shared_ptr<Texture>;

} // namespace engine
