// Procedural art: everything drawn is made here from code, no image files.
#include "content/art/Art.h"

#include <map>

#include "engine/render/Texture.h"

namespace content::art {

using engine::Material;
using engine::Mesh;
using engine::Texture;

engine::MeshRef box()
{
    static auto m = Mesh::box();
    return m;
}
engine::MeshRef sphere()
{
    static auto m = Mesh::sphere(0.5f, 16, 12);
    return m;
}
engine::MeshRef cylinder()
{
    static auto m = Mesh::cylinder(0.5f, 1.0f, 16);
    return m;
}
engine::MeshRef capsule()
{
    static auto m = Mesh::capsule(0.5f, 2.0f, 12, 4);
    return m;
}

engine::MaterialRef color(const std::string& name, glm::vec4 rgba)
{
    static std::map<std::string, engine::MaterialRef> cache;
    auto& slot = cache[name];
    if (!slot)
        slot = Material::make(rgba, nullptr, name);
    return slot;
}

engine::MaterialRef asphalt()
{
    static auto m = [] {
        auto mat = Material::make({1, 1, 1, 1}, Texture::noise(128, 11, {0.22f, 0.23f, 0.25f, 1}, {0.33f, 0.33f, 0.35f, 1}, 16),
                                  "Asphalt");
        mat->tiling = 60.0f;
        return mat;
    }();
    return m;
}

engine::MaterialRef sidewalk()
{
    static auto m = [] {
        auto mat = Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {0.62f, 0.6f, 0.56f, 1}, {0.55f, 0.53f, 0.5f, 1}),
                                  "Sidewalk");
        mat->tiling = 6.0f;
        return mat;
    }();
    return m;
}

engine::MaterialRef roadMarking() { return color("RoadMarking", {0.92f, 0.9f, 0.75f, 1}); }

namespace {
// Wall with rows of framed windows, their glass darker towards the top: reads as floors of a building
// where a plain checker read as a chessboard.
engine::TextureRef windowWall()
{
    constexpr int kSize = 128, kCell = 32;
    auto t = Texture::solid({0.9f, 0.9f, 0.86f, 1}, kSize);
    t->name = "WindowWall";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int cx = x % kCell, cy = y % kCell;
            bool frame = cx >= 6 && cx < 26 && cy >= 5 && cy < 25;
            bool glass = cx >= 8 && cx < 24 && cy >= 7 && cy < 23;
            float shade = static_cast<float>(cy - 7) / 16.0f;
            if (glass)
                t->setPixel(x, y, glm::vec4(0.22f, 0.3f, 0.42f, 1) + glm::vec4(0.1f, 0.12f, 0.14f, 0) * shade);
            else if (frame)
                t->setPixel(x, y, {0.55f, 0.55f, 0.55f, 1});
            else if (cy >= 28)
                t->setPixel(x, y, {0.78f, 0.78f, 0.74f, 1}); // the ledge between floors
        }
    t->changed();
    return t;
}
} // namespace

engine::MaterialRef facade(int variant)
{
    static engine::MaterialRef mats[4];
    static const glm::vec4 tints[4] = {{0.82f, 0.78f, 0.7f, 1}, {0.62f, 0.7f, 0.8f, 1}, {0.8f, 0.6f, 0.52f, 1},
                                       {0.7f, 0.74f, 0.68f, 1}};
    static auto windows = windowWall();
    int i = ((variant % 4) + 4) % 4;
    if (!mats[i]) {
        mats[i] = Material::make(tints[i], windows, "Facade" + std::to_string(i));
        mats[i]->tiling = 2.0f;
    }
    return mats[i];
}

} // namespace content::art
