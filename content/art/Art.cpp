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

// The lambda runs only on the first request in a runtime; later calls share that mesh. Keys must
// differ between asset types, as asking for one key as two types throws.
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
        // Walks the index list a triangle at a time; the bound t + 2 skips an incomplete last
        // triple.
        for (size_t t = 0; t + 2 < slab->indices.size(); t += 3) {
            bool down = true;
            // A triangle is dropped only if all three corner normals point down. The box's bottom
            // has y = -1 and its sides 0, so -0.5 separates them clearly. The bottom's vertices
            // stay in the arrays, unreferenced.
            for (size_t k = 0; k < 3; ++k)
                down = down && slab->normals[slab->indices[t + k]].y < -0.5f;
            if (!down)
                kept.insert(kept.end(), slab->indices.begin() + t, slab->indices.begin() + t + 3);
        }
        slab->indices = std::move(kept);
        // Comes after the last edit, while the mesh is still ours to modify; callers get it as
        // const.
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

// The name alone is the key: a second call with the same name and another rgba returns the first
// colour, so each colour needs its own name.
engine::MaterialRef color(engine::Runtime& rt, const std::string& name, glm::vec4 rgba)
{
    return assets(rt).get<Material>("art.color." + name, [&] { return Material::make(rgba, nullptr, name); });
}

engine::MaterialRef paint(engine::Runtime& rt, const std::string& name, glm::vec4 rgba)
{
    // The separate prefix lets one name exist as a plain colour, a paint and a glow without
    // clashing.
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
        // Set before the material enters the store, since every user of this name shares it.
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

// Stored under the plain colours, so the name RoadMarking is taken there.
engine::MaterialRef roadMarking(engine::Runtime& rt) { return color(rt, "RoadMarking", {0.92f, 0.9f, 0.75f, 1}); }

} // namespace content::art
