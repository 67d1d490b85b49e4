// The bevelled box: a closed low-poly shape within the unit box, every face wound outward, its edges cut.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/geometric.hpp>

#include "content/art/Bevel.h"

namespace {

using Key = std::tuple<int, int, int>;
// Rounds a position to thousandths, so vertices that several faces repeat at one place, each with
// its own normal, get the same key. An x of 0.45 becomes 450, and float noise in the last digits
// drops out.
Key key(glm::vec3 p)
{
    return {int(std::lround(p.x * 1000)), int(std::lround(p.y * 1000)), int(std::lround(p.z * 1000))};
}

} // namespace

TEST(BevelBox, IsAClosedOutwardShapeInTheUnitBoxWithItsEdgesCut)
{
    for (float cut : {0.05f, 0.125f, 0.25f}) {
        SCOPED_TRACE(cut);
        auto m = content::art::makeBevelBox(cut);
        // Two triangles for each face and each edge strip and one for each corner: 12 + 24 + 8 =
        // 44.
        EXPECT_EQ(m->triangleCount(), 44u) << "six faces, twelve edge strips, eight corners";
        EXPECT_NEAR(m->bounds().min.x, -0.5f, 1e-6f);
        EXPECT_NEAR(m->bounds().max.y, 0.5f, 1e-6f);
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->uvs.size(), m->positions.size());
        // Each edge between corners, by place, is shared by two triangles that run it opposite ways.
        std::map<std::pair<Key, Key>, int> runs;
        int cutFaces = 0;
        for (size_t t = 0; t + 2 < m->indices.size(); t += 3) {
            const glm::vec3 a = m->positions[m->indices[t]], b = m->positions[m->indices[t + 1]],
                            c = m->positions[m->indices[t + 2]];
            const glm::vec3 n = m->normals[m->indices[t]];
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), n), 0.0f) << "triangle " << t / 3 << " faces inward";
            EXPECT_GT(glm::dot((a + b + c) / 3.0f, n), 0.0f) << "its normal points out of the box";
            // A unit normal along an axis has a component of 1 and adds nothing; one leaning
            // evenly over an edge has about 0.71 at most. Strips and corners together give 24 + 8
            // = 32.
            cutFaces += std::fabs(n.x) < 0.99f && std::fabs(n.y) < 0.99f && std::fabs(n.z) < 0.99f;
            for (auto [p, q] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
                ++runs[{key(p), key(q)}];
        }
        EXPECT_EQ(cutFaces, 32) << "the edges' and corners' triangles lean between the faces";
        // Each directed edge must occur once and its reverse must exist too. A hole lacks the
        // reverse, and a flipped neighbour repeats the same direction.
        for (const auto& [edge, count] : runs) {
            EXPECT_EQ(count, 1) << "an edge run twice the same way";
            EXPECT_EQ(runs.count({edge.second, edge.first}), 1u) << "an open edge";
        }
        ASSERT_TRUE(m->coarse);
        EXPECT_EQ(m->coarse->triangleCount(), 12u) << "far off, the plain box";
    }
}
