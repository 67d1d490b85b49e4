// Street dressing. A block's trees, cars and lights come as one of a few shared meshes ("kits") turned to one
// of four headings, so a hundred blocks cost four meshes and a hundred objects; all the crossings are one mesh.
#include "content/city/Streets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/Assets.h"
#include "content/art/Art.h"
#include "content/art/CityArt.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"

namespace content::city {

using art::MeshBuilder;
using art::Swatch;
using engine::GameObject;

namespace {

constexpr float kBlockHalf = (kPitch - kStreetWidth) * 0.5f;
constexpr float kPaved = kBlockHalf + kSidewalkWidth;  // the sidewalk's outer edge, from the block's centre
constexpr float kKerbHeight = 0.2f;
constexpr int kKits = 3;

struct Item {
    glm::vec2 at;  // block-local
    float radius;
};

struct Kit {
    engine::MeshRef mesh;
    std::vector<Item> items;
};

// Side s of a block: +x turned s quarters towards +z.
glm::vec2 turned(glm::vec2 p, int s)
{
    switch (s & 3) {
    case 1: return {-p.y, p.x};
    case 2: return {-p.x, -p.y};
    case 3: return {p.y, -p.x};
    default: return p;
    }
}

// The faces of a box on side 0, as they look on side `side`.
unsigned turnedFaces(unsigned faces, int side)
{
    // +x, +z, -x, -z in turn.
    const unsigned ring[4] = {MeshBuilder::PosX, MeshBuilder::PosZ, MeshBuilder::NegX, MeshBuilder::NegZ};
    unsigned out = faces & (MeshBuilder::PosY | MeshBuilder::NegY);
    for (int i = 0; i < 4; ++i)
        if (faces & ring[i])
            out |= ring[(i + side) & 3];
    return out;
}

void boxOn(MeshBuilder& b, int side, glm::vec2 at, float y, glm::vec3 size, Swatch s,
           unsigned faces = MeshBuilder::kOpenBelow)
{
    const glm::vec2 c = turned(at, side);
    const glm::vec3 sz = side % 2 ? glm::vec3(size.z, size.y, size.x) : size;
    b.box({c.x, y + size.y * 0.5f, c.y}, sz, art::swatchUv(s), faces);
}

void tree(MeshBuilder& b, int side, glm::vec2 at, bool dark)
{
    const float y = kKerbHeight;
    boxOn(b, side, at, y, {0.3f, 3.6f, 0.3f}, Swatch::Bark, MeshBuilder::kSides);
    boxOn(b, side, at, y + 3.5f, {2.4f, 2.2f, 2.4f}, dark ? Swatch::LeafDark : Swatch::Leaf);
}

// A car parked along the kerb of side `side`, its length along the street.
void car(MeshBuilder& b, int side, glm::vec2 at, Swatch paint)
{
    boxOn(b, side, at, 0.3f, {1.8f, 0.7f, 4.2f}, paint);
    boxOn(b, side, at + glm::vec2(0, -0.2f), 1.0f, {1.6f, 0.6f, 2.2f}, Swatch::CarGlass);
    // The wheels, as one dark band under the body: corners are what a software rasteriser pays for.
    boxOn(b, side, at, 0.0f, {1.9f, 0.6f, 3.4f}, Swatch::Tyre, turnedFaces(MeshBuilder::PosX | MeshBuilder::NegX, side));
}

// A traffic light on the corner between side `side` and the next: a pole and a head with its three lamps
// looking both ways along the streets.
void trafficLight(MeshBuilder& b, int side, glm::vec2 at)
{
    const float y = kKerbHeight;
    boxOn(b, side, at, y, {0.16f, 4.2f, 0.16f}, Swatch::DarkMetal, MeshBuilder::kSides);
    // The head shows its two lamp faces and its top; its back is to the block.
    boxOn(b, side, at, y + 3.3f, {0.4f, 1.1f, 0.4f}, Swatch::DarkMetal,
          turnedFaces(MeshBuilder::PosX | MeshBuilder::PosZ | MeshBuilder::PosY, side));
    const Swatch lamps[3] = {Swatch::LightGreen, Swatch::LightAmber, Swatch::LightRed};
    for (int i = 0; i < 3; ++i) {
        const float up = y + 3.38f + 0.34f * static_cast<float>(i);
        // A lamp is one face, towards the traffic each way.
        boxOn(b, side, at + glm::vec2(0.22f, 0), up, {0.05f, 0.24f, 0.24f}, lamps[i], turnedFaces(MeshBuilder::PosX, side));
        boxOn(b, side, at + glm::vec2(0, 0.22f), up, {0.24f, 0.24f, 0.05f}, lamps[i], turnedFaces(MeshBuilder::PosZ, side));
    }
}

Kit makeKit(int variant)
{
    engine::Random own(4000 + static_cast<uint64_t>(variant));
    const Swatch paints[5] = {Swatch::CarRed, Swatch::CarWhite, Swatch::CarBlue, Swatch::CarYellow, Swatch::CarGrey};
    Kit kit;
    MeshBuilder b;
    for (int side = 0; side < 4; ++side) {
        for (float along : {-6.5f, 0.0f, 6.5f})
            if (own.unit() < 0.33) {
                const glm::vec2 at(kBlockHalf + 1.7f, along + own.range(-0.6f, 0.6f));
                tree(b, side, at, own.unit() < 0.5);
                kit.items.push_back({turned(at, side), 1.3f});
            }
        for (float along : {-5.0f, 0.5f, 5.5f})
            if (own.unit() < 0.25) {
                const glm::vec2 at(kPaved + kParkingWidth * 0.5f, along + own.range(-0.5f, 0.5f));
                car(b, side, at, paints[own.range(0, 5)]);
                kit.items.push_back({turned(at, side), 2.2f});
            }
        // Lights on two corners of four: every junction gets those of the blocks whose corners they are.
        const glm::vec2 corner(kPaved - 0.6f, kPaved - 0.6f);
        if (side % 2 == 0) {
            trafficLight(b, side, corner);
            kit.items.push_back({turned(corner, side), 0.4f});
        }
    }
    kit.mesh = b.finish("StreetKit" + std::to_string(variant));
    return kit;
}

bool clear(const GameObject& at, const Kit& kit, const std::vector<Clearing>& keepClear)
{
    for (const Item& item : kit.items) {
        const glm::vec3 p = at.transform().transformPoint({item.at.x, 0.0f, item.at.y});
        for (const Clearing& c : keepClear)
            if (glm::distance(glm::vec2(p.x, p.z), glm::vec2(c.at.x, c.at.z)) < c.radius + item.radius)
                return false;
    }
    return true;
}

// Crossings across the four arms of every junction, in one mesh: flat and cheap, and one draw.
engine::MeshRef crossings()
{
    constexpr float road = kStreetWidth * 0.5f - kSidewalkWidth; // half the roadway, parking included
    constexpr float deep = 3.0f;
    MeshBuilder b;
    for (int k = -kHalfBlocks; k <= kHalfBlocks; ++k)
        for (int l = -kHalfBlocks; l <= kHalfBlocks; ++l) {
            const float x = static_cast<float>(k) * kPitch, z = static_cast<float>(l) * kPitch;
            for (float s : {-1.0f, 1.0f}) {
                // Bars run with the traffic: their pattern, a bar and a gap a metre, goes across the road.
                if (std::fabs(x + s * (road + deep)) <= kExtent)
                    b.flat({std::min(x + s * road, x + s * (road + deep)), z - road},
                           {std::max(x + s * road, x + s * (road + deep)), z + road}, 0.045f, {0, 0}, {2 * road, 1}, true);
                if (std::fabs(z + s * (road + deep)) <= kExtent)
                    b.flat({x - road, std::min(z + s * road, z + s * (road + deep))},
                           {x + road, std::max(z + s * road, z + s * (road + deep))}, 0.045f, {0, 0}, {2 * road, 1});
            }
        }
    return b.finish("Crossings");
}

} // namespace

void buildSidewalk(engine::Runtime& rt, GameObject& parent, glm::vec3 center)
{
    // The kerb is the slab's lighter rim; the paving sits inside it a hand's width lower than its edge shows.
    const float side = kPaved * 2.0f;
    GameObject& edge = rt.createObject("Kerb", &parent);
    edge.transform().setPosition(center + glm::vec3(0, kKerbHeight * 0.5f - 0.01f, 0));
    edge.transform().setLocalScale({side, kKerbHeight - 0.02f, side});
    // A hand's height: its shadow is a line along the gutter, not worth the shadow pass's corners.
    edge.addComponent<engine::MeshRenderer>(art::slab(rt), art::kerb(rt)).castShadows = false;
    GameObject& walk = rt.createObject("Sidewalk", &parent);
    walk.transform().setPosition(center + glm::vec3(0, kKerbHeight * 0.5f, 0));
    walk.transform().setLocalScale({side - 0.5f, kKerbHeight, side - 0.5f});
    walk.addComponent<engine::MeshRenderer>(art::slab(rt), art::sidewalk(rt)).castShadows = false;
}

void dressStreets(engine::Runtime& rt, GameObject& parent, engine::Random& own, const std::vector<Clearing>& keepClear)
{
    auto kits = assets(rt).get<std::vector<Kit>>("city.streetKits", [] {
        auto made = std::make_shared<std::vector<Kit>>();
        for (int v = 0; v < kKits; ++v)
            made->push_back(makeKit(v));
        // The last resort where a level's own things stand close: the traffic lights alone.
        Kit lights;
        MeshBuilder b;
        for (int side = 0; side < 4; side += 2) {
            const glm::vec2 corner(kPaved - 0.6f, kPaved - 0.6f);
            trafficLight(b, side, corner);
            lights.items.push_back({turned(corner, side), 0.4f});
        }
        lights.mesh = b.finish("StreetLights");
        made->push_back(std::move(lights));
        return made;
    });
    GameObject& dressing = rt.createObject("StreetDressing", &parent);
    for (int i = -kHalfBlocks; i < kHalfBlocks; ++i)
        for (int j = -kHalfBlocks; j < kHalfBlocks; ++j) {
            GameObject& block = rt.createObject("StreetKit", &dressing);
            block.transform().setPosition({(static_cast<float>(i) + 0.5f) * kPitch, 0.0f, (static_cast<float>(j) + 0.5f) * kPitch});
            const int first = own.range(0, kKits), turn = own.range(0, 4);
            const Kit* chosen = nullptr;
            for (int t = 0; t < kKits * 4 + 4 && !chosen; ++t) {
                const int k = t < kKits * 4 ? (first + t / 4) % kKits : kKits;
                block.transform().setEulerAngles({0.0f, 90.0f * static_cast<float>((turn + t) % 4), 0.0f});
                if (clear(block, (*kits)[static_cast<size_t>(k)], keepClear))
                    chosen = &(*kits)[static_cast<size_t>(k)];
            }
            if (chosen)
                block.addComponent<engine::MeshRenderer>(chosen->mesh, art::cityProps(rt));
        }
    GameObject& zebras = rt.createObject("Crossings", &parent);
    zebras.addComponent<engine::MeshRenderer>(assets(rt).get<engine::Mesh>("city.crossings", [] { return crossings(); }),
                                              art::crossing(rt))
        .castShadows = false;
}

} // namespace content::city
