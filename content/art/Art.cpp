// Procedural art: everything drawn is made here from code, no image files.
#include "content/art/Art.h"

#include <array>
#include <cmath>
#include <map>
#include "content/Assets.h"
#include "engine/render/Texture.h"

namespace content::art {

using engine::Material;
using engine::Mesh;
using engine::Texture;

engine::MeshRef box(engine::Runtime& rt)
{
    return assets(rt).get<Mesh>("art.box", [] { return Mesh::box(); });
}
engine::MeshRef slab(engine::Runtime& rt)
{
    return assets(rt).get<Mesh>("art.slab", [] {
        // A unit box without its bottom, which lies on the ground and faces it: a street's markings are most of
        // its corners, and a sixth of theirs were never seen.
        auto slab = std::make_shared<Mesh>(*Mesh::box());
        slab->name = "Slab";
        std::vector<uint32_t> kept;
        for (size_t t = 0; t + 2 < slab->indices.size(); t += 3) {
            bool down = true;
            for (size_t k = 0; k < 3; ++k)
                down = down && slab->normals[slab->indices[t + k]].y < -0.5f;
            if (!down)
                kept.insert(kept.end(), slab->indices.begin() + t, slab->indices.begin() + t + 3);
        }
        slab->indices = std::move(kept);
        slab->changed();
        return slab;
    });
}
engine::MeshRef sphere(engine::Runtime& rt)
{
    return assets(rt).get<Mesh>("art.sphere", [] { return Mesh::sphere(0.5f, 16, 12); });
}
engine::MeshRef cylinder(engine::Runtime& rt)
{
    return assets(rt).get<Mesh>("art.cylinder", [] { return Mesh::cylinder(0.5f, 1.0f, 16); });
}
engine::MeshRef capsule(engine::Runtime& rt)
{
    return assets(rt).get<Mesh>("art.capsule", [] { return Mesh::capsule(0.5f, 2.0f, 12, 4); });
}

engine::MaterialRef color(engine::Runtime& rt, const std::string& name, glm::vec4 rgba)
{
    return assets(rt).get<Material>("art.color." + name, [&] { return Material::make(rgba, nullptr, name); });
}

engine::MaterialRef paint(engine::Runtime& rt, const std::string& name, glm::vec4 rgba)
{
    return assets(rt).get<Material>("art.paint." + name, [&] {
        auto m = Material::make(rgba, nullptr, name);
        m->rim = 0.4f;
        return m;
    });
}

engine::MaterialRef glow(engine::Runtime& rt, const std::string& name, glm::vec4 rgba)
{
    return assets(rt).get<Material>("art.glow." + name, [&] {
        auto m = Material::make(rgba, nullptr, name);
        m->unlit = true;
        return m;
    });
}

engine::MaterialRef asphalt(engine::Runtime& rt)
{
    return assets(rt).get<Material>("art.asphalt", [] {
        auto mat = Material::make({1, 1, 1, 1}, Texture::noise(128, 11, {0.22f, 0.23f, 0.25f, 1}, {0.33f, 0.33f, 0.35f, 1}, 16),
                                  "Asphalt");
        mat->tiling = 60.0f;
        return mat;
    });
}

engine::MaterialRef sidewalk(engine::Runtime& rt)
{
    return assets(rt).get<Material>("art.sidewalk", [] {
        auto mat = Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {0.62f, 0.6f, 0.56f, 1}, {0.55f, 0.53f, 0.5f, 1}),
                                  "Sidewalk");
        mat->tiling = 6.0f;
        return mat;
    });
}

engine::MaterialRef roadMarking(engine::Runtime& rt) { return color(rt, "RoadMarking", {0.92f, 0.9f, 0.75f, 1}); }

namespace {
// Wall with four by four framed windows, one a floor: reads as a building where a plain checker read as a
// chessboard. A box's sides run their first texture coordinate up the wall, so x here is height.
engine::TextureRef windowWall()
{
    constexpr int kSize = 128, kCell = 32;
    auto t = Texture::solid({0.9f, 0.9f, 0.86f, 1}, kSize);
    t->name = "WindowWall";
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int up = x % kCell, across = y % kCell;
            bool frame = across >= 6 && across < 26 && up >= 7 && up < 27;
            bool glass = across >= 8 && across < 24 && up >= 9 && up < 25;
            float shade = static_cast<float>(up - 9) / 16.0f;
            if (glass)
                t->setPixel(x, y, glm::vec4(0.22f, 0.3f, 0.42f, 1) + glm::vec4(0.1f, 0.12f, 0.14f, 0) * shade);
            else if (frame)
                t->setPixel(x, y, {0.55f, 0.55f, 0.55f, 1});
            else if (up < 4)
                t->setPixel(x, y, {0.78f, 0.78f, 0.74f, 1}); // the ledge between floors
        }
    t->changed();
    return t;
}
} // namespace

engine::MeshRef facadeBox(engine::Runtime& rt, int floors, int across)
{
    const std::string key = "art.facadeBox." + std::to_string(floors) + "x" + std::to_string(across);
    return assets(rt).get<Mesh>(key, [&] {
        auto slot = Mesh::box();
        slot->name = "Facade" + std::to_string(floors) + "x" + std::to_string(across);
        for (size_t i = 0; i < slot->uvs.size(); ++i) {
            if (std::fabs(slot->normals[i].y) > 0.5f)
                slot->uvs[i] = {0.5f / 128.0f, 0.5f / 128.0f}; // roofs: plain wall colour
            else
                slot->uvs[i] *= glm::vec2(floors / 4.0f, across / 4.0f);
        }
        slot->changed();
        return slot;
    });
}

engine::MaterialRef facade(engine::Runtime& rt, int variant)
{
    static const glm::vec4 tints[4] = {{0.82f, 0.78f, 0.7f, 1}, {0.62f, 0.7f, 0.8f, 1}, {0.8f, 0.6f, 0.52f, 1},
                                       {0.7f, 0.74f, 0.68f, 1}};
    // The four made together, so that they share one window texture.
    auto facades = assets(rt).get<std::array<engine::MaterialRef, 4>>("art.facades", [] {
        auto windows = windowWall();
        auto made = std::make_shared<std::array<engine::MaterialRef, 4>>();
        for (size_t i = 0; i < made->size(); ++i) {
            auto m = Material::make(tints[i], windows, "Facade" + std::to_string(i));
            m->tiling = 1.0f; // buildings' meshes repeat it a window a floor
            (*made)[i] = std::move(m);
        }
        return made;
    });
    return (*facades)[static_cast<size_t>(((variant % 4) + 4) % 4)];
}

} // namespace content::art
