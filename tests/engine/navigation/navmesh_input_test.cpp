// What the mesh is built from: faces that roof nothing are left out, faces that roof something are not.
#include <gtest/gtest.h>

#include <vector>

#include "engine/navigation/NavMeshService.h"
#include "engine/navigation/NavMeshSource.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// A 60 x 60 ground slab, as a box or as the box's own twelve triangles, with `extra` put on it.
struct Ground {
    Runtime rt{testing_support::quietOptions()};
    explicit Ground(bool asBox)
    {
        NavMeshService::clearCache();
        GameObject& g = rt.createObject("Ground");
        g.transform().setPosition({0, -0.5f, 0});
        if (asBox) {
            g.addComponent<NavMeshSource>(glm::vec3(0), glm::vec3(60, 1, 60), true);
            return;
        }
        std::vector<glm::vec3> v;
        for (int i = 0; i < 8; ++i)
            v.emplace_back(i & 1 ? 30.0f : -30.0f, i & 2 ? 0.5f : -0.5f, i & 4 ? 30.0f : -30.0f);
        std::vector<uint32_t> t{2, 6, 7, 2, 7, 3, 0, 1, 5, 0, 5, 4, 1, 3, 7, 1, 7, 5,
                                0, 4, 6, 0, 6, 2, 4, 5, 7, 4, 7, 6, 0, 2, 3, 0, 3, 1};
        g.addComponent<NavMeshSource>(std::move(v), std::move(t), true);
    }
    void box(glm::vec3 at, glm::vec3 size, bool walkable)
    {
        GameObject& o = rt.createObject("Box");
        o.transform().setPosition(at);
        o.addComponent<NavMeshSource>(glm::vec3(0), size, walkable);
    }
    NavMeshService& nav() { return rt.service<NavMeshService>(); }
    std::vector<glm::vec3> across() { return nav().findPath({-20, 0, 0}, {20, 0, 0}); }
};

} // namespace

// The slab's underside lies at the lowest level of all the input and is dropped from a box; the same
// slab given as triangles keeps it. Both must walk alike.
TEST(NavMeshInput, AGroundBoxBuildsTheMeshOfItsOwnTriangles)
{
    Ground box(true), mesh(false);
    for (Ground* g : {&box, &mesh})
        g->box({0, 2, 0}, {10, 4, 30}, false);
    ASSERT_TRUE(box.nav().build());
    ASSERT_TRUE(mesh.nav().build());
    EXPECT_LT(box.nav().lastBuild().triangles, mesh.nav().lastBuild().triangles);
    EXPECT_EQ(box.nav().lastBuild().polygons, mesh.nav().lastBuild().polygons);
    EXPECT_EQ(box.across(), mesh.across());
    EXPECT_EQ(box.nav().samplePosition({0, 0, 0}, 3.0f).hit, mesh.nav().samplePosition({0, 0, 0}, 3.0f).hit);
}

// A thick deck's underside is above the floor: it still roofs the ground, so nobody walks under it
// (its top alone would leave three metres of headroom).
TEST(NavMeshInput, ALowDeckStillRoofsTheGroundUnderIt)
{
    Ground g(true);
    g.box({0, 2.0f, 0}, {8, 2.0f, 40}, true); // 1 m of headroom, half an agent
    auto path = g.across();
    ASSERT_GE(path.size(), 3u) << "around the platform's end, not under it";
    for (const glm::vec3& p : path)
        EXPECT_FALSE(std::abs(p.x) < 4.0f && std::abs(p.z) < 20.0f && p.y < 1.0f) << p.x << " " << p.z;
    EXPECT_FALSE(g.nav().samplePosition({0, 0, 0}, 0.5f).hit) << "no floor under the platform";
}
