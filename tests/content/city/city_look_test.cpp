// The city as the game builds it: its kinds of building, roofs whose colliders lie where they are drawn, street
// dressing kept off the lanes, and a look that takes nothing from the game's random numbers.
#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "content/art/CityArt.h"
#include "content/city/City.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;

std::vector<engine::MeshRenderer*> named(engine::Runtime& rt, const std::string& name)
{
    std::vector<engine::MeshRenderer*> found;
    for (auto* r : rt.findObjectsOfType<engine::MeshRenderer>())
        if (r->gameObject().name() == name && r->mesh)
            found.push_back(r);
    return found;
}

// Calls `f(a, b, c, uv)` with each triangle's corners in the world and its first corner's texture coordinate.
template <class F>
void eachTriangle(engine::MeshRenderer& r, F&& f)
{
    const glm::mat4& m = r.worldMatrix();
    const auto& p = r.mesh->positions;
    const auto& ix = r.mesh->indices;
    for (size_t t = 0; t + 2 < ix.size(); t += 3)
        f(glm::vec3(m * glm::vec4(p[ix[t]], 1)), glm::vec3(m * glm::vec4(p[ix[t + 1]], 1)),
          glm::vec3(m * glm::vec4(p[ix[t + 2]], 1)), r.mesh->uvs[ix[t]]);
}

bool under(glm::vec2 q, glm::vec3 a, glm::vec3 b, glm::vec3 c)
{
    auto side = [](glm::vec2 p, glm::vec2 u, glm::vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float d1 = side(q, {a.x, a.z}, {b.x, b.z}), d2 = side(q, {b.x, b.z}, {c.x, c.z}), d3 = side(q, {c.x, c.z}, {a.x, a.z});
    return (d1 >= 0 && d2 >= 0 && d3 >= 0) || (d1 <= 0 && d2 <= 0 && d3 <= 0);
}

} // namespace

TEST(CityLook, SixKindsOfBuildingEachWithItsOwnFacadeOrShape)
{
    GameFixture f;
    f.playLevel(1);
    auto bodies = named(f.runtime(), "Building");
    ASSERT_GT(bodies.size(), 300u);
    // A body's mesh is named for its kind and floors; kinds differ in facade or in the tiers drawn.
    std::map<std::string, std::set<const void*>> facades;
    std::map<std::string, int> count;
    for (auto* r : bodies) {
        std::string kind;
        for (char c : r->mesh->name)
            if (!std::isdigit(static_cast<unsigned char>(c)))
                kind += c;
        ++count[kind];
        facades[kind].insert(r->drawnMaterial()->mainTexture.get());
        EXPECT_GT(r->mesh->triangleCount(), 40u) << kind << ": shops or roof props to show, not a box alone";
    }
    EXPECT_GE(count.size(), 6u);
    for (const auto& [kind, n] : count)
        EXPECT_GE(n, 10) << kind << " is seen about the city, not once";
    std::set<const void*> looks;
    for (const auto& [kind, textures] : facades)
        looks.insert(textures.begin(), textures.end());
    EXPECT_GE(looks.size(), 5u) << "glass, brick, ribbon windows, panels and painted walls";
}

TEST(CityLook, EveryRoofHasItsColliderWhereItIsDrawn)
{
    GameFixture f;
    f.playLevel(1);
    auto& physics = f.runtime().service<engine::PhysicsWorld>();
    int sampled = 0, stepped = 0;
    const glm::vec2 roofUv = content::art::swatchUv(content::art::Swatch::Roof);
    const glm::vec2 corniceUv = content::art::swatchUv(content::art::Swatch::Cornice);
    for (auto* r : named(f.runtime(), "Building")) {
        // The footprint: where the roofs are, awnings and canopies left out.
        engine::Bounds b;
        bool any = false;
        eachTriangle(*r, [&](glm::vec3 a, glm::vec3 bb, glm::vec3 c, glm::vec2 uv) {
            if ((uv == roofUv || uv == corniceUv) && glm::cross(bb - a, c - a).y > 0.0f)
                for (glm::vec3 p : {a, bb, c}) {
                    if (!any)
                        b = engine::Bounds{p, p};
                    b.encapsulate(engine::Bounds{p, p});
                    any = true;
                }
        });
        ASSERT_TRUE(any) << r->mesh->name;
        std::set<int> tops;
        for (int i = 0; i < 5; ++i)
            for (int k = 0; k < 5; ++k) {
                const glm::vec2 q(b.min.x + 0.6f + (b.max.x - b.min.x - 1.2f) * i / 4.0f,
                                  b.min.z + 0.6f + (b.max.z - b.min.z - 1.2f) * k / 4.0f);
                // A roof is what faces up in the roof's or the cornice's colour; props stand on it.
                float top = -1.0f;
                eachTriangle(*r, [&](glm::vec3 a, glm::vec3 bb, glm::vec3 c, glm::vec2 uv) {
                    if (uv != roofUv && uv != corniceUv)
                        return;
                    if (glm::cross(bb - a, c - a).y > 0.0f && under(q, a, bb, c))
                        top = std::max(top, std::max({a.y, bb.y, c.y}));
                });
                ASSERT_GT(top, 0.0f) << r->mesh->name << ": a roof over every point of the footprint";
                const auto hit = physics.raycast({q.x, b.max.y + 20.0f, q.y}, {0, -1, 0});
                ASSERT_TRUE(hit) << r->mesh->name;
                EXPECT_EQ(hit->gameObject, &r->gameObject()) << r->mesh->name << " at " << q.x << ", " << q.y;
                EXPECT_NEAR(hit->point.y, top, 0.05f) << r->mesh->name << " at " << q.x << ", " << q.y;
                tops.insert(static_cast<int>(std::lround(top)));
                ++sampled;
            }
        stepped += tops.size() > 1;
    }
    EXPECT_GT(sampled, 5000);
    EXPECT_GT(stepped, 20) << "setbacks and steps: roofs at more than one height";
}

TEST(CityLook, NothingDressedStandsOnADrivingLane)
{
    using content::city::onDrivingLane;
    using content::city::kPitch;
    // The lanes: a street's middle and a junction's; not the sidewalk, the parking strip or a block.
    struct Case {
        glm::vec3 at;
        bool lane;
    };
    for (Case c : {Case{{0, 0, 20}, true}, Case{{0, 0, 0}, true}, Case{{4.0f, 0, 20}, true}, Case{{6.0f, 0, 20}, false},
                   Case{{8.5f, 0, 20}, false}, Case{{20, 0, 20}, false}, Case{{6.0f, 0, 6.0f}, true},
                   Case{{kPitch * 5 + 12.0f, 0, 0}, false}})
        EXPECT_EQ(onDrivingLane(c.at), c.lane) << c.at.x << ", " << c.at.z;

    GameFixture f;
    f.playLevel(4);
    int checked = 0;
    for (const char* name : {"StreetKit", "Building"})
        for (auto* r : named(f.runtime(), name))
            eachTriangle(*r, [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec2) {
                if (std::max({a.y, b.y, c.y}) < 0.06f)
                    return; // markings lie on the road
                const glm::vec3 mid = (a + b + c) / 3.0f;
                for (glm::vec3 p : {a, b, c, mid}) {
                    ++checked;
                    // A hair inside, so that a face along a lane's edge counts as beside it.
                    const glm::vec3 in = p + (mid - p) * 0.01f;
                    EXPECT_FALSE(onDrivingLane(in)) << name << " at " << in.x << ", " << in.y << ", " << in.z;
                    if (onDrivingLane(in))
                        return;
                }
            });
    EXPECT_GT(checked, 20000);
}

TEST(CityLook, TheLookDrawsNothingFromTheGameRandomNumbers)
{
    engine::RuntimeOptions quiet;
    quiet.echoLog = false;
    quiet.audioDevice = false;
    engine::Runtime rt(quiet);
    rt.random().seed(11);
    content::city::buildCity(rt);
    const uint64_t after = rt.random().next();
    // The game's stream gives each building its height, width and tint, and nothing else in the city.
    engine::Random expected(11);
    int buildings = 0;
    for (auto* r : rt.findObjectsOfType<engine::MeshRenderer>())
        if (r->gameObject().name() == "Building") {
            ++buildings;
            expected.range(8.0f, 32.0f);
            expected.range(0.8f, 2.0f);
            expected.range(0, 4);
        }
    EXPECT_EQ(buildings, 400);
    EXPECT_EQ(after, expected.next());
}
