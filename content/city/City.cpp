// City layout: ground, road markings, a few buildings per block and the street furniture round them.
#include "content/city/City.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Assets.h"
#include "content/art/Art.h"
#include "content/art/CityArt.h"
#include "content/city/Buildings.h"
#include "content/city/Streets.h"
#include "engine/navigation/NavMeshSource.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/city/StreetReturn.h"

namespace content::city {

using engine::GameObject;

bool onStreet(glm::vec3 p)
{
    auto near = [](float v) {
        float k = std::round(v / kPitch);
        return std::fabs(v - k * kPitch) < kStreetWidth * 0.5f;
    };
    return std::fabs(p.x) <= kExtent && std::fabs(p.z) <= kExtent && (near(p.x) || near(p.z));
}

bool onDrivingLane(glm::vec3 p)
{
    constexpr float reach = kExtent + kStreetWidth * 0.5f;
    if (std::fabs(p.x) > reach || std::fabs(p.z) > reach)
        return false;
    // From the centre of the block the point is beside.
    const float lx = std::fabs(p.x - (std::floor(p.x / kPitch) + 0.5f) * kPitch);
    const float lz = std::fabs(p.z - (std::floor(p.z / kPitch) + 0.5f) * kPitch);
    constexpr float block = (kPitch - kStreetWidth) * 0.5f, paved = block + kSidewalkWidth, parked = paved + kParkingWidth;
    if (lx <= paved && lz <= paved)
        return false;
    const bool parking = (lx <= parked && lz <= block) || (lz <= parked && lx <= block);
    return !parking;
}

namespace {

// Floors and windows in metres: a 7 m hero stands two floors high beside facades that show it, and no
// tower is over eight floors (26 m) high.
constexpr float kFloor = kFloorHeight;
constexpr int kMinFloors = 3, kMaxFloors = 8;

GameObject& solid(engine::Runtime& rt, const std::string& name, GameObject& parent, glm::vec3 center, glm::vec3 size,
                  const engine::MaterialRef& material, engine::MeshRef shape = nullptr)
{
    if (!shape)
        shape = art::box(rt);
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setPosition(center);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshRenderer>(shape, material);
    return o;
}

} // namespace

std::vector<Dash> roadDashes()
{
    std::vector<Dash> out;
    for (int k = -kHalfBlocks; k <= kHalfBlocks; ++k)
        for (float t = -kExtent; t < kExtent; t += 8.0f) {
            out.push_back({{k * kPitch, 0.02f, t + 2.0f}, {0.3f, 0.04f, 3.0f}});
            out.push_back({{t + 2.0f, 0.02f, k * kPitch}, {3.0f, 0.04f, 0.3f}});
        }
    return out;
}

GameObject& buildCity(engine::Runtime& rt, const std::vector<Clearing>& keepClear)
{
    GameObject& city = rt.createObject("City");
    const float size = kExtent * 2.0f + kPitch;
    GameObject& ground = rt.createObject("Ground", &city);
    ground.addComponent<engine::MeshRenderer>(engine::Mesh::plane(size, size, 1, 1), art::asphalt(rt));
    // The physical ground is a thick slab whose top is the street surface.
    GameObject& slab = rt.createObject("GroundCollider", &city);
    slab.transform().setPosition({0, -1.0f, 0});
    slab.addComponent<engine::BoxCollider>(glm::vec3(size, 2.0f, size));
    slab.addComponent<engine::NavMeshSource>(glm::vec3(0.0f), glm::vec3(size, 2.0f, size), true);

    // The wall all round, past the outer streets: walkers, vehicles and what is thrown stay in the city.
    // Drawn a little over twice the hero's height; its collider goes on up out of a jump's reach.
    GameObject& walls = rt.createObject("CityWall", &city);
    constexpr float kHolds = 40.0f;
    const float along = (kWallInner + kWallThickness) * 2.0f;
    const float mid = kWallInner + kWallThickness * 0.5f;
    const glm::vec3 sides[] = {{mid, 0, 0}, {-mid, 0, 0}, {0, 0, mid}, {0, 0, -mid}};
    for (const glm::vec3& side : sides) {
        const glm::vec3 size = side.x != 0.0f ? glm::vec3(kWallThickness, kWallHeight, along)
                                              : glm::vec3(along, kWallHeight, kWallThickness);
        // Plain concrete: the sidewalk's checker tiled along 460 m of wall seen edge-on holds the software
        // rasteriser for minutes a frame at some screen sizes.
        solid(rt, "Wall", walls, side + glm::vec3(0, kWallHeight * 0.5f, 0), size,
              art::color(rt, "CityWall", {0.56f, 0.55f, 0.53f, 1}));
        GameObject& holds = rt.createObject("WallCollider", &walls);
        holds.transform().setPosition(side + glm::vec3(0, kHolds * 0.5f, 0));
        const glm::vec3 box(size.x, kHolds, size.z);
        holds.addComponent<engine::BoxCollider>(box);
        holds.addComponent<engine::NavMeshSource>(glm::vec3(0.0f), box, false);
    }
    // Whatever still falls below the streets comes back onto one.
    auto& back = city.addComponent<game::StreetReturn>();
    back.areaMin = {-kExtent, 0.0f, -kExtent};
    back.areaMax = {kExtent, 0.0f, kExtent};
    back.streetPitch = kPitch;

    // Dashed centre lines along every street: their tops in one mesh. Eleven hundred dashes of their own cost
    // an object, a renderer and ten triangles each for sides four centimetres high.
    GameObject& markings = rt.createObject("RoadMarkings", &city);
    auto& lines = markings.addComponent<engine::MeshRenderer>(
        assets(rt).get<engine::Mesh>("city.roadMarkings",
                                     [] {
                                         art::MeshBuilder b;
                                         for (const Dash& d : roadDashes()) {
                                             const glm::vec3 lo = d.center - d.size * 0.5f,
                                                             hi = d.center + d.size * 0.5f;
                                             b.flat({lo.x, lo.z}, {hi.x, hi.z}, hi.y, {0, 0}, {1, 1});
                                         }
                                         return b.finish("RoadMarkings");
                                     }),
        art::roadMarking(rt));
    lines.castShadows = false; // a shadow four centimetres long

    // Each block: a raised sidewalk with its kerb and four buildings of random heights. The heights, widths
    // and tints come from the game's stream as they always have; which kind each building is, and all the
    // dressing, from the city's own, so that what is only shown never moves what is played.
    engine::Random& rng = rt.random();
    engine::Random own(27);
    const float block = kPitch - kStreetWidth;
    GameObject& blocks = rt.createObject("Blocks", &city);
    for (int i = -kHalfBlocks; i < kHalfBlocks; ++i)
        for (int j = -kHalfBlocks; j < kHalfBlocks; ++j) {
            glm::vec3 c((i + 0.5f) * kPitch, 0.0f, (j + 0.5f) * kPitch);
            buildSidewalk(rt, blocks, c);
            for (int q = 0; q < 4; ++q) {
                BuildingPlan plan;
                plan.floors = std::clamp(static_cast<int>(std::lround(rng.range(8.0f, 32.0f) / kFloor)), kMinFloors, kMaxFloors);
                const float sx = q % 2 ? 1.0f : -1.0f, sz = q / 2 ? 1.0f : -1.0f;
                plan.base = c + glm::vec3(sx * 0.25f * block, 0.2f, sz * 0.25f * block);
                plan.width = block * 0.5f - rng.range(0.8f, 2.0f);
                plan.tint = rng.range(0, 4);
                plan.kind = pickKind(own, plan.floors);
                // Shop fronts on the two sides that face the block's streets.
                plan.quarterTurns = sx > 0 ? (sz > 0 ? 0 : 1) : (sz > 0 ? 3 : 2);
                buildBuilding(rt, blocks, plan);
            }
        }
    dressStreets(rt, city, own, keepClear);
    return city;
}

} // namespace content::city
