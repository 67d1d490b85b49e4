// The shop's three robots as the menu builds them: each a build of its own, several pieces to a limb, a lit
// visor, bevelled plates, within a triangle budget.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "engine/render/MeshRenderer.h"
#include "tests/support/MenuScene.h"

namespace {

using engine::GameObject;

// A robot's pieces seen from the front and from the side, in its own frame: cells of 0.25 m over 8 m by
// 8 m, on where any piece's box covers them.
struct Silhouette {
    // The grid spans x or z from -4 to 4 m and y from 0 to 8 m, so 32 cells across make 0.25 m
    // each. fill() has the matching offset and scale written out as 4.0f, so a change here has to
    // be made there too.
    static constexpr int kCells = 32;
    std::array<bool, kCells * kCells> front{}, side{};
    glm::vec3 min{1e9f}, max{-1e9f};
    size_t pieces = 0, triangles = 0, bevelled = 0;

    // Each piece is measured by its mesh's box carried into the robot's frame. That box is marked
    // whole in both grids, so a slanted plate covers somewhat more cells than its real outline.
    explicit Silhouette(GameObject& robot)
    {
        // Dividing out the robot's own transform lets robots that stand or face differently in the
        // menu be compared cell by cell.
        const glm::mat4 toRobot = glm::inverse(robot.transform().localToWorld());
        for (auto* r : robot.getComponentsInChildren<engine::MeshRenderer>(true)) {
            ++pieces;
            triangles += r->mesh->triangleCount();
            bevelled += r->mesh->name == "BevelBox";
            const engine::Bounds& b = r->mesh->bounds();
            glm::vec3 lo(1e9f), hi(-1e9f);
            // The three bits of c pick min or max per axis: c = 5 is max x, min y, max z. All
            // eight corners are needed because, once a piece is turned, its two extreme corners no
            // longer bound it.
            for (int c = 0; c < 8; ++c) {
                const glm::vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y,
                                       (c & 4) ? b.max.z : b.min.z);
                const glm::vec3 p =
                    glm::vec3(toRobot * r->gameObject().transform().localToWorld() * glm::vec4(corner, 1));
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            min = glm::min(min, lo);
            max = glm::max(max, hi);
            fill(front, lo.x, hi.x, lo.y, hi.y);
            fill(side, lo.z, hi.z, lo.y, hi.y);
        }
    }
    // Both ends are included, so even a piece of no thickness marks a cell. A box from -0.5 to 0.5
    // across and 0 to 1 up fills columns 14 to 18 and rows 0 to 4. Whatever reaches past the grid
    // is clamped into its edge cells.
    static void fill(std::array<bool, kCells * kCells>& grid, float a0, float a1, float y0, float y1)
    {
        auto cell = [](float v) { return std::clamp(static_cast<int>((v + 4.0f) * 4.0f), 0, kCells - 1); };
        // Height has no 4 m shift, since the feet stand at y = 0.
        for (int y = std::clamp(static_cast<int>(y0 * 4.0f), 0, kCells - 1);
             y <= std::clamp(static_cast<int>(y1 * 4.0f), 0, kCells - 1); ++y)
            for (int a = cell(a0); a <= cell(a1); ++a)
                grid[static_cast<size_t>(y) * kCells + static_cast<size_t>(a)] = true;
    }
    // Cells one covers and the other not, as a share of those either covers.
    static float apart(const std::array<bool, kCells * kCells>& a, const std::array<bool, kCells * kCells>& b)
    {
        // With 80 cells shared, 20 only in a and 10 only in b, the result is 30 / 110, about 0.27.
        // The floor of 1 keeps two empty grids from dividing by zero.
        int either = 0, one = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            either += a[i] || b[i];
            one += a[i] != b[i];
        }
        return static_cast<float>(one) / static_cast<float>(std::max(either, 1));
    }
};

// Pieces drawn under `joint`, leaving out what hangs from the next joint down.
int piecesOf(GameObject& joint, const std::string& next = {})
{
    // The joint's own mesh counts as one piece. Only a direct child is left out by name, so `next`
    // must hang straight from `joint`.
    int n = joint.getComponent<engine::MeshRenderer>() ? 1 : 0;
    for (auto* child : joint.children())
        if (child->name() != next)
            n += static_cast<int>(child->getComponentsInChildren<engine::MeshRenderer>(true).size());
    return n;
}

struct Shop : testing_support::MenuScene {
    // robot() counts from 0 while the menu's objects count from 1, so robot(0) is Character1.
    Shop() : MenuScene("record", false) { load("MainMenu"); }
    GameObject& robot(int i) { return object("characterPreview/Character" + std::to_string(i + 1)); }
};

// In the order of robot(i); the comparisons of breadth and height below rely on the same order.
const char* const kNames[] = {"Titan", "Aurum", "Blaze"};

} // namespace

TEST(RobotBuilds, TheShopsThreeRobotsHaveSilhouettesOfTheirOwn)
{
    Shop shop;
    std::vector<Silhouette> looks;
    for (int i = 0; i < 3; ++i)
        looks.emplace_back(shop.robot(i));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kNames[i]);
        EXPECT_GE(looks[i].pieces, 40u) << "a robot of many plates, not a stack of boxes";
        EXPECT_LE(looks[i].triangles, 3000u);
        // Doubling avoids rounding down a half: 41 pieces need 21 bevelled, not 20.
        EXPECT_GE(looks[i].bevelled * 2, looks[i].pieces) << "most plates have bevelled edges";
        EXPECT_NEAR(looks[i].min.y, 0.0f, 0.05f) << "standing on its feet";
        EXPECT_GT(looks[i].max.y, 6.5f) << "a giant of about 7 m";
        // Starting at i + 1 compares each pair once: 0 with 1, 0 with 2, 1 with 2.
        for (int j = i + 1; j < 3; ++j) {
            SCOPED_TRACE(kNames[j]);
            const float front = Silhouette::apart(looks[i].front, looks[j].front),
                        side = Silhouette::apart(looks[i].side, looks[j].side);
            // One differing view is enough: 0.10 from the front and 0.20 from the side passes.
            EXPECT_GT(std::max(front, side), 0.15f) << "seen from the front " << front << ", from the side " << side;
            EXPECT_NE(looks[i].pieces, looks[j].pieces);
        }
    }
    // The builds as they are meant: Titan the broadest, Aurum the tallest.
    EXPECT_GT(looks[0].max.x - looks[0].min.x, looks[1].max.x - looks[1].min.x);
    // With the feet held near y = 0 above, the top edge alone serves as height.
    EXPECT_GT(looks[1].max.y, looks[0].max.y);
    EXPECT_GT(looks[1].max.y, looks[2].max.y);
}

TEST(RobotBuilds, EveryLimbIsSeveralPiecesAndEveryVisorIsLit)
{
    Shop shop;
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kNames[i]);
        GameObject& body = shop.object("characterPreview/Character" + std::to_string(i + 1) + "/Body");
        for (const std::string s : {"Left", "Right"}) {
            SCOPED_TRACE(s);
            // The arms hang from Torso but the legs straight from Body, and these names are the
            // joints every build must keep.
            GameObject& arm = *body.findChild("Torso/" + s + "Arm");
            GameObject& forearm = *arm.findChild(s + "Forearm");
            GameObject& leg = *body.findChild(s + "Leg");
            GameObject& shin = *leg.findChild(s + "Shin");
            struct Limb {
                const char* name;
                int pieces;
            };
            // Each count stops at the next joint, so a detailed fist cannot make up for a bare
            // forearm. Fist and foot end their chains and are counted whole.
            for (Limb l :
                 {Limb{"upper arm", piecesOf(arm, s + "Forearm")}, Limb{"forearm", piecesOf(forearm, s + "Fist")},
                  Limb{"fist", piecesOf(*forearm.findChild(s + "Fist"))}, Limb{"thigh", piecesOf(leg, s + "Shin")},
                  Limb{"shin", piecesOf(shin, s + "Foot")}, Limb{"foot", piecesOf(*shin.findChild(s + "Foot"))}})
                EXPECT_GE(l.pieces, 2) << l.name;
        }
        // Adds one for each head piece whose material is unlit, which is what makes the visor look
        // as if it glows.
        int lit = 0;
        for (auto* r : body.findChild("Torso/Head")->getComponentsInChildren<engine::MeshRenderer>(true))
            lit += r->sharedMaterial()->unlit;
        EXPECT_GE(lit, 1) << "a glowing visor";
        // Unlit pieces are left out of both counts, so a visor without a rim does not fail the
        // check.
        int rimmed = 0, shown = 0;
        for (auto* r : body.getComponentsInChildren<engine::MeshRenderer>(true))
            if (!r->sharedMaterial()->unlit) {
                ++shown;
                rimmed += r->sharedMaterial()->rim > 0.0f;
            }
        EXPECT_EQ(rimmed, shown) << "the rim light on all its paint";
    }
}
