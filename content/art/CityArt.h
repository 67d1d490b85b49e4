// The city's own look: facade textures a kind of building each, a palette for its props, and a builder that
// lays many boxes into one mesh so a building's or a block's dressing is drawn in a call or two.
#pragma once

#include <functional>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {
class Runtime;
}

namespace content::art {

// A building's texture holds its facade, three windows across and eight floors up, repeating across only,
// and below it the props' palette, so that a whole building (walls, shop fronts, awnings, roof props) is one
// mesh drawn with one material. v runs up the wall: a facade's floor f spans [f, f+1] * kFacadeFloorV.
enum class FacadeLook { Ribbon, Glass, Brick, Stucco, Panel };
inline constexpr int kFacadeFloors = 8;
inline constexpr int kFacadeWindowsARepeat = 3;
inline constexpr float kFacadeFloorV = 1.0f / 12.0f; // the facade is the lower two thirds
// A facade material: the look's texture under one of four tints.
engine::MaterialRef facadeLook(engine::Runtime& rt, FacadeLook look, int tint);

// The palette's flat swatches, its shop front (display windows either side of a door) and awning stripes.
enum class Swatch {
    Concrete, DarkMetal, Steel, Tank, Kerb, Bark, Leaf, LeafDark, Tyre, CarGlass, CarRed, CarWhite, CarBlue,
    CarYellow, CarGrey, SignRed, SignBlue, SignGreen, SignGold, LightRed, LightAmber, LightGreen, Cornice, Roof, Count
};
// The street's props, untinted, on the same palette.
engine::MaterialRef cityProps(engine::Runtime& rt);
glm::vec2 swatchUv(Swatch s);
struct UvRect {
    glm::vec2 min, max;
};
UvRect shopFrontUv();
UvRect awningUv();

// Kerbs, sidewalk top and zebra crossings.
engine::MaterialRef kerb(engine::Runtime& rt);
engine::MaterialRef crossing(engine::Runtime& rt);

// Appends axis-aligned boxes and flat quads into one mesh.
class MeshBuilder {
public:
    enum Face : unsigned { PosX = 1, NegX = 2, PosY = 4, NegY = 8, PosZ = 16, NegZ = 32 };
    static constexpr unsigned kSides = PosX | NegX | PosZ | NegZ;
    static constexpr unsigned kOpenBelow = kSides | PosY;
    // The texture coordinate of a corner: its position and the face's outward normal.
    using UvOf = std::function<glm::vec2(glm::vec3 corner, glm::vec3 normal)>;

    void box(glm::vec3 center, glm::vec3 size, const UvOf& uv, unsigned faces = kOpenBelow);
    void box(glm::vec3 center, glm::vec3 size, glm::vec2 uv, unsigned faces = kOpenBelow)
    {
        box(center, size, [uv](glm::vec3, glm::vec3) { return uv; }, faces);
    }
    // A box whose +X (or whichever `front`) face shows `rect` whole and its other faces `rest`.
    void picture(glm::vec3 center, glm::vec3 size, glm::vec3 front, UvRect rect, glm::vec2 rest,
                 unsigned faces = kOpenBelow);
    // A rectangle facing up at height y.
    // A rectangle facing up at height y; its first texture coordinate runs along x, or along z.
    void flat(glm::vec2 min, glm::vec2 max, float y, glm::vec2 uvMin, glm::vec2 uvMax, bool uAlongZ = false);
    bool empty() const { return mesh_->indices.empty(); }
    std::shared_ptr<engine::Mesh> finish(const std::string& name);

private:
    std::shared_ptr<engine::Mesh> mesh_ = std::make_shared<engine::Mesh>();
};

} // namespace content::art
