// Six kinds of building. Each kind and height is made once as one mesh (its body and its props on one
// texture) that every building of that kind shares, stretched a little to its own width: the city's four
// hundred buildings cost a score of meshes, and the renderer draws the ones alike in one call.
#include "content/city/Buildings.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/Assets.h"
#include "content/art/CityArt.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace content::city {

using art::MeshBuilder;
using art::Swatch;
using engine::GameObject;

namespace {

// Meshes are made for this width and stretched to each building's own (8-9.2 m): a few per cent.
constexpr float kRefWidth = 8.6f, kHalf = kRefWidth * 0.5f;
// The wall width aimed at for one column of windows; facadeUv() rounds to a whole number of
// columns.
constexpr float kWindowPitch = 3.0f;

// A box of the body: a footprint rectangle from one height to another.
struct Tier {
    // Corners of the footprint in the body's space: x is x, and y stands for z.
    glm::vec2 lo, hi;
    float from, to;
    bool cornice = false; // a plain cream slab, not a facade
    bool roofed = true;   // false where something sits on it and hides its top
};

struct Shape {
    // The order matters: buildingMesh() picks tiers by index to place the roof props.
    std::vector<Tier> drawn;
    std::vector<Tier> colliders; // from the ground, each covering the tiers it stands for
    art::FacadeLook look = art::FacadeLook::Panel;
};

// The one source of a building's form: the mesh and the colliders both come from it, so a change
// here moves both. Heights count from the ground, footprints from the building's middle.
Shape shapeOf(BuildingKind kind, int floors)
{
    const float h = static_cast<float>(floors) * kFloorHeight;
    const glm::vec2 lo(-kHalf), hi(kHalf);
    Shape s;
    switch (kind) {
    case BuildingKind::SetbackTower: {
        s.look = art::FacadeLook::Ribbon;
        // Six floors give a base of four, a middle of one and a top of one. With fewer than five
        // floors the middle would have no height; pickKind() uses this kind for six and eight.
        const int lowerFloors = floors / 2 + 1;
        const float t1 = static_cast<float>(lowerFloors) * kFloorHeight, t2 = h - kFloorHeight;
        s.drawn = {{lo, hi, 0, t1}, {lo + 1.1f, hi - 1.1f, t1, t2}, {lo + 2.2f, hi - 2.2f, t2, h}};
        // Nested boxes that all start at the ground, since buildBuilding() reads only a collider's
        // top.
        s.colliders = {{lo, hi, 0, t1}, {lo + 1.1f, hi - 1.1f, 0, t2}, {lo + 2.2f, hi - 2.2f, 0, h}};
        break;
    }
    case BuildingKind::GlassTower:
        s.look = art::FacadeLook::Glass;
        s.drawn = {{lo, hi, 0, h}};
        s.colliders = s.drawn;
        break;
    case BuildingKind::BrickWalkUp:
        s.look = art::FacadeLook::Brick;
        // The walls stand 0.3 in from the footprint and stop half a unit short of the top, where
        // the full-width slab covers them. The single collider takes the slab's width, so it
        // stands a little in front of the walls.
        s.drawn = {{lo + 0.3f, hi - 0.3f, 0, h - 0.5f, false, false}, {lo, hi, h - 0.5f, h, true}};
        s.colliders = {{lo, hi, 0, h}};
        break;
    case BuildingKind::ShopRow:
        s.look = art::FacadeLook::Stucco;
        s.drawn = {{lo, hi, 0, h}};
        s.colliders = s.drawn;
        break;
    case BuildingKind::RoofTopBlock:
        s.look = art::FacadeLook::Panel;
        s.drawn = {{lo, hi, 0, h}};
        s.colliders = s.drawn;
        break;
    case BuildingKind::SteppedBlock: {
        s.look = art::FacadeLook::Stucco;
        // At least two floors, otherwise half the height: five floors give 2, seven give 3.
        const float low = static_cast<float>(std::max(2, floors / 2)) * kFloorHeight;
        const float split = 0.8f;
        // The split at x = 0.8 leaves the tall part 5.1 wide and the low part 3.5. Both reach the
        // same +z line, so one shop front can run across them.
        s.drawn = {{lo, {split, hi.y}, 0, h}, {{split, lo.y}, hi, 0, low}};
        s.colliders = s.drawn;
        break;
    }
    case BuildingKind::Count:
        break;
    }
    return s;
}

// Returns the function that gives each point of a tier its place on the texture. It holds its own
// copy of the tier, because it outlives this call's argument.
MeshBuilder::UvOf facadeUv(const Tier& t)
{
    if (t.cornice)
        return [](glm::vec3, glm::vec3) { return art::swatchUv(Swatch::Cornice); };
    return [t](glm::vec3 p, glm::vec3 n) {
        if (std::fabs(n.y) > 0.5f)
            return art::swatchUv(Swatch::Roof);
        // A wall facing x runs along z, and the other way about.
        const bool alongZ = std::fabs(n.x) > 0.5f;
        const float lo = alongZ ? t.lo.y : t.lo.x, hi = alongZ ? t.hi.y : t.hi.x;
        // A whole number of windows, so none is cut at a corner: 8.6 / 3 rounds to 3, 5.1 / 3 to
        // 2. The max keeps one on a narrow wall.
        const float across = std::max(1.0f, std::round((hi - lo) / kWindowPitch));
        const float along = ((alongZ ? p.z : p.x) - lo) / (hi - lo);
        // The height is measured from the ground and not from the tier's foot, so rows of windows
        // line up from one tier to the next.
        return glm::vec2(along * across / art::kFacadeWindowsARepeat, p.y / kFloorHeight * art::kFacadeFloorV);
    };
}

void drawTiers(MeshBuilder& b, BuildingKind kind, int floors)
{
    for (const Tier& t : shapeOf(kind, floors).drawn) {
        const glm::vec3 c((t.lo.x + t.hi.x) * 0.5f, (t.from + t.to) * 0.5f, (t.lo.y + t.hi.y) * 0.5f);
        const glm::vec3 size(t.hi.x - t.lo.x, t.to - t.from, t.hi.y - t.lo.y);
        // A tier whose top is hidden by the one above it draws its sides alone.
        b.box(c, size, facadeUv(t), t.roofed ? MeshBuilder::kOpenBelow : MeshBuilder::kSides);
    }
}

// ---- props

const glm::vec3 kOut[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};

// The face of a box that looks `out`.
unsigned faceOf(glm::vec3 out)
{
    // Expects one of the four directions in kOut; whatever fails the first three tests counts as
    // -z.
    return out.x > 0.5f ? MeshBuilder::PosX : out.x < -0.5f ? MeshBuilder::NegX : out.z > 0.5f ? MeshBuilder::PosZ : MeshBuilder::NegZ;
}

// The horizontal axis along a wall. It is positive for both opposite sides, so +x and -x both give
// +z.
glm::vec3 alongOf(glm::vec3 out) { return {std::fabs(out.z), 0.0f, std::fabs(out.x)}; }

// A box `along` wide beside the side facing `out`, `depth` out from the wall and standing from `y`.
glm::vec3 sideSize(glm::vec3 out, float along, float depth, float height)
{
    // Facing +x, a width of 7.2, depth 0.12 and height 3.1 become (0.12, 3.1, 7.2); facing +z, x
    // and z change places.
    return alongOf(out) * along + glm::abs(out) * depth + glm::vec3(0, height, 0);
}

void shopFront(MeshBuilder& b, glm::vec3 out, float wallAt, float width)
{
    // Centred half its depth out, the panel's back touches the wall; centred at 1.55, its foot is
    // on the ground.
    b.picture(out * (wallAt + 0.06f) + glm::vec3(0, 1.55f, 0), sideSize(out, width, 0.12f, 3.1f), out, art::shopFrontUv(),
              art::swatchUv(Swatch::DarkMetal), faceOf(out));
}

void awning(MeshBuilder& b, glm::vec3 out, float wallAt, float width)
{
    const art::UvRect r = art::awningUv();
    const glm::vec3 axis = alongOf(out);
    // One fixed height in the texture's strip, so the stripes run straight across the depth of the
    // awning.
    const float v = (r.min.y + r.max.y) * 0.5f;
    // Reaches 1.2 out from the wall, with its underside at 3.13, just above the shop front's top
    // at 3.1.
    b.box(out * (wallAt + 0.6f) + glm::vec3(0, 3.2f, 0), sideSize(out, width, 1.2f, 0.14f),
          [=](glm::vec3 p, glm::vec3) {
              // Runs 0 to 1 across the width only while the awning is centred on the building's
              // axis, as it is in the calls here; one shifted along the wall would need its offset
              // taken off.
              const float t = glm::dot(p, axis) / width + 0.5f;
              return glm::vec2(r.min.x + (r.max.x - r.min.x) * t, v);
          },
          faceOf(out) | MeshBuilder::PosY | MeshBuilder::NegY);
}

void sign(MeshBuilder& b, glm::vec3 out, float wallAt, float along, Swatch colour)
{
    // Spans heights 3.4 to 4.1, clear of the awning, whose top is at 3.27. `along` slides it from
    // the middle of the wall.
    b.box(out * (wallAt + 0.1f) + alongOf(out) * along + glm::vec3(0, 3.75f, 0), sideSize(out, 2.6f, 0.2f, 0.7f),
          art::swatchUv(colour), faceOf(out) | MeshBuilder::PosY | MeshBuilder::NegY);
}

// Low walls round a roof's edge, standing on it: the outer faces only, which is what the street sees.
void parapet(MeshBuilder& b, glm::vec2 lo, glm::vec2 hi, float roof, Swatch colour)
{
    constexpr float up = 0.5f;
    b.box({(lo.x + hi.x) * 0.5f, roof + up * 0.5f, (lo.y + hi.y) * 0.5f}, {hi.x - lo.x, up, hi.y - lo.y},
          art::swatchUv(colour), MeshBuilder::kSides);
}

void acUnit(MeshBuilder& b, float x, float z, float roof)
{
    b.box({x, roof + 0.4f, z}, {1.2f, 0.8f, 0.9f}, art::swatchUv(Swatch::Steel));
}

void waterTank(MeshBuilder& b, float x, float z, float roof)
{
    // Stacked from the roof: the stand to 1.0, the tank to 3.0, the lid to 3.1. The tank is wider
    // than its stand, so its underside is drawn as well.
    b.box({x, roof + 0.5f, z}, {1.2f, 1.0f, 1.2f}, art::swatchUv(Swatch::DarkMetal), MeshBuilder::kSides);
    b.box({x, roof + 2.0f, z}, {1.8f, 2.0f, 1.8f}, art::swatchUv(Swatch::Tank), MeshBuilder::kSides | MeshBuilder::NegY);
    b.box({x, roof + 3.05f, z}, {1.3f, 0.1f, 1.3f}, art::swatchUv(Swatch::DarkMetal), MeshBuilder::PosY);
}

void mast(MeshBuilder& b, float x, float z, float roof, float height)
{
    // `roof` is whatever the mast stands on, which need not be the building's top.
    b.box({x, roof + height * 0.5f, z}, {0.18f, height, 0.18f}, art::swatchUv(Swatch::DarkMetal), MeshBuilder::kSides);
}

void stairHouse(MeshBuilder& b, float x, float z, float roof)
{
    b.box({x, roof + 1.1f, z}, {2.0f, 2.2f, 1.8f}, art::swatchUv(Swatch::Concrete));
}

// The body and its props in one mesh, one material: one draw a kind and height, whatever the count.
engine::MeshRef buildingMesh(engine::Runtime& rt, BuildingKind kind, int floors)
{
    // Whatever changes the mesh must be part of this name, as it is the key buildings share it by.
    // Tint and width are left out: they are set on each building.
    const std::string name = std::string(kindName(kind)) + std::to_string(floors);
    return assets(rt).get<engine::Mesh>("city.building." + name, [&] {
        const float h = static_cast<float>(floors) * kFloorHeight;
        const Shape shape = shapeOf(kind, floors);
        // Shops face the block's two streets, which the building's turn puts at its local +x and +z.
        const glm::vec3 fronts[2] = {kOut[0], kOut[1]};
        const Swatch signs[4] = {Swatch::SignRed, Swatch::SignBlue, Swatch::SignGreen, Swatch::SignGold};
        // One seed for each kind and height, distinct while floors stay below 16, so a mesh comes
        // out the same every time. Draws are taken in order: one put in before others changes
        // those after it.
        engine::Random own(7000 + static_cast<uint64_t>(kind) * 16 + static_cast<uint64_t>(floors));
        MeshBuilder b;
        drawTiers(b, kind, floors);
        switch (kind) {
        case BuildingKind::SetbackTower: {
            const Tier& top = shape.drawn[2];
            const Tier& mid = shape.drawn[1];
            parapet(b, top.lo, top.hi, h, Swatch::Concrete);
            mast(b, 0.0f, 0.0f, h, 4.5f);
            // The middle tier sticks out 1.1 beyond the top one. Half of that, 0.55, centres the
            // unit on the ledge, in two opposite corners.
            acUnit(b, mid.hi.x - 0.55f, mid.lo.y + 0.5f, mid.to);
            acUnit(b, mid.lo.x + 0.55f, mid.hi.y - 0.5f, mid.to);
            for (const glm::vec3& out : fronts)
                b.picture(out * (kHalf + 0.06f) + glm::vec3(0, 1.55f, 0), sideSize(out, kRefWidth - 2.0f, 0.12f, 3.1f), out,
                          art::shopFrontUv(), art::swatchUv(Swatch::DarkMetal), faceOf(out));
            break;
        }
        case BuildingKind::GlassTower:
            parapet(b, glm::vec2(-kHalf), glm::vec2(kHalf), h, Swatch::Steel);
            // A roof box 1.6 high; the mast starts from its top, hence h + 1.6.
            b.box({0, h + 0.8f, 0}, {3.0f, 1.6f, 3.0f}, art::swatchUv(Swatch::Concrete));
            mast(b, 1.0f, -1.0f, h + 1.6f, 3.0f);
            // A lobby under a canopy on each street side.
            for (const glm::vec3& out : fronts) {
                b.box(out * (kHalf + 0.9f) + glm::vec3(0, 3.3f, 0), sideSize(out, 4.0f, 1.8f, 0.18f),
                      art::swatchUv(Swatch::Steel), MeshBuilder::kSides | MeshBuilder::PosY | MeshBuilder::NegY);
                b.picture(out * (kHalf + 0.06f) + glm::vec3(0, 1.55f, 0), sideSize(out, 4.0f, 0.12f, 3.1f), out,
                          art::shopFrontUv(), art::swatchUv(Swatch::DarkMetal), faceOf(out));
            }
            break;
        case BuildingKind::BrickWalkUp:
            for (const glm::vec3& out : fronts) {
                // These walls are set in by 0.3, so the front and the awning start from there and
                // not from the footprint's edge.
                shopFront(b, out, kHalf - 0.3f, kRefWidth - 1.4f);
                awning(b, out, kHalf - 0.3f, kRefWidth - 1.8f);
            }
            waterTank(b, -1.8f, -1.8f, h);
            stairHouse(b, 1.6f, -2.0f, h);
            break;
        case BuildingKind::ShopRow:
            parapet(b, glm::vec2(-kHalf), glm::vec2(kHalf), h, Swatch::Cornice);
            for (const glm::vec3& out : fronts) {
                // Two shops a side, each with its awning and its sign.
                for (float at : {-kHalf * 0.5f, kHalf * 0.5f}) {
                    // Shop centres lie 2.15 either side of the middle. At 3.9 wide each, the
                    // fronts leave a gap of 0.4 between them.
                    const glm::vec3 shift = alongOf(out) * at;
                    b.picture(out * (kHalf + 0.06f) + shift + glm::vec3(0, 1.55f, 0), sideSize(out, kHalf - 0.4f, 0.12f, 3.1f),
                              out, art::shopFrontUv(), art::swatchUv(Swatch::DarkMetal),
                              faceOf(out));
                    sign(b, out, kHalf, at, signs[own.range(0, 4)]);
                }
                awning(b, out, kHalf, kRefWidth - 0.8f);
            }
            acUnit(b, -1.8f, -1.5f, h);
            acUnit(b, 0.2f, -2.2f, h);
            break;
        case BuildingKind::RoofTopBlock: {
            parapet(b, glm::vec2(-kHalf), glm::vec2(kHalf), h, Swatch::Concrete);
            waterTank(b, -2.0f, 1.8f, h);
            acUnit(b, 1.6f, 1.9f, h);
            acUnit(b, 1.6f, 0.3f, h);
            // Decided once for the mesh, so all buildings of this kind and height agree on it. The
            // draw comes before the sign's colour and is taken either way.
            if (own.unit() < 0.5)
                acUnit(b, -0.6f, -2.2f, h);
            stairHouse(b, 1.8f, -2.0f, h);
            mast(b, -2.6f, -2.6f, h, 3.5f);
            shopFront(b, fronts[0], kHalf, kRefWidth - 1.2f);
            sign(b, fronts[0], kHalf, 0.0f, signs[own.range(0, 4)]);
            break;
        }
        case BuildingKind::SteppedBlock: {
            const Tier& tall = shape.drawn[0];
            const Tier& low = shape.drawn[1];
            parapet(b, tall.lo, tall.hi, tall.to, Swatch::Cornice);
            parapet(b, low.lo, low.hi, low.to, Swatch::Cornice);
            // Centred on the low part's roof, which runs from x = 0.8 to 4.3.
            acUnit(b, (low.lo.x + low.hi.x) * 0.5f, -1.6f, low.to);
            acUnit(b, (low.lo.x + low.hi.x) * 0.5f, 1.2f, low.to);
            stairHouse(b, -2.0f, -1.8f, tall.to);
            // Only the +z side has a shop here.
            shopFront(b, fronts[1], kHalf, kRefWidth - 1.2f);
            awning(b, fronts[1], kHalf, kRefWidth - 1.6f);
            break;
        }
        case BuildingKind::Count:
            break;
        }
        return engine::MeshRef(b.finish(name));
    });
}

} // namespace

// These names go into the mesh keys, so each kind needs its own.
const char* kindName(BuildingKind kind)
{
    switch (kind) {
    case BuildingKind::SetbackTower: return "SetbackTower";
    case BuildingKind::GlassTower: return "GlassTower";
    case BuildingKind::BrickWalkUp: return "BrickWalkUp";
    case BuildingKind::ShopRow: return "ShopRow";
    case BuildingKind::RoofTopBlock: return "RoofTopBlock";
    case BuildingKind::SteppedBlock: return "SteppedBlock";
    case BuildingKind::Count: break;
    }
    return "Building";
}

// Chooses a kind that suits the height and takes exactly one draw from the caller's generator.
BuildingKind pickKind(engine::Random& own, int floors)
{
    // Two kinds a height: every kind comes in two heights or more, and the city has a dozen meshes, not thirty.
    using K = BuildingKind;
    static const K byFloors[6][2] = {{K::ShopRow, K::BrickWalkUp},      {K::ShopRow, K::RoofTopBlock},
                                     {K::BrickWalkUp, K::SteppedBlock}, {K::SetbackTower, K::RoofTopBlock},
                                     {K::GlassTower, K::SteppedBlock},  {K::SetbackTower, K::GlassTower}};
    // Heights outside 3 to 8 use the nearest row: 2 floors picks as 3 would, 10 as 8. The floor
    // count itself stays unchanged.
    const int row = std::clamp(floors, 3, 8) - 3;
    return byFloors[row][own.range(0, 2)];
}

// Places one building: a shared mesh with its own look, colliders, and an obstacle for navigation.
GameObject& buildBuilding(engine::Runtime& rt, GameObject& parent, const BuildingPlan& plan)
{
    GameObject& body = rt.createObject("Building", &parent);
    body.transform().setPosition(plan.base);
    // Quarter turns bring the local +x and +z sides, which carry the shops, round to the streets.
    body.transform().setEulerAngles({0.0f, 90.0f * static_cast<float>(plan.quarterTurns), 0.0f});
    // A width of 9.2 gives about 1.07. Height is left at 1, so floors stay level between
    // neighbours of different widths.
    const float stretch = plan.width / kRefWidth;
    body.transform().setLocalScale({stretch, 1.0f, stretch});
    const Shape shape = shapeOf(plan.kind, plan.floors);
    body.addComponent<engine::MeshRenderer>(buildingMesh(rt, plan.kind, plan.floors), art::facadeLook(rt, shape.look, plan.tint));
    // Colliders and the obstacle are in the body's space: its stretch widens them with it.
    for (const Tier& t : shape.colliders)
        body.addComponent<engine::BoxCollider>(glm::vec3(t.hi.x - t.lo.x, t.to, t.hi.y - t.lo.y),
                                               glm::vec3((t.lo.x + t.hi.x) * 0.5f, t.to * 0.5f, (t.lo.y + t.hi.y) * 0.5f));
    const float h = static_cast<float>(plan.floors) * kFloorHeight;
    // One box over the full footprint and height, whatever the kind: setbacks and steps make no
    // difference to it.
    body.addComponent<engine::NavMeshSource>(glm::vec3(0.0f, h * 0.5f, 0.0f), glm::vec3(kRefWidth, h, kRefWidth), false);
    return body;
}

} // namespace content::city
