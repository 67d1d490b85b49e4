// The world place and version each Transform keeps between changes follow every change above it.
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// The world matrix composed from the local values alone, up the chain.
glm::mat4 composed(const GameObject& g)
{
    const Transform& t = g.transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                  glm::scale(glm::mat4(1.0f), t.localScale());
    return g.parent() ? composed(*g.parent()) * m : m;
}

void expectNear(const glm::mat4& a, const glm::mat4& b)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}

struct Tree {
    GameObject* root;
    GameObject* mid;
    GameObject* leaf;
    GameObject* other; // a second root, for moves elsewhere and new parents
    uint32_t seenBetween = 0; // the leaf's version when an edit asks for it halfway
};

struct Edit {
    const char* name;
    std::function<void(Tree&)> apply;
    bool leafMoves;
};

} // namespace

TEST(TransformCache, TheLeafFollowsEveryChangeAboveItAndNoneElsewhere)
{
    const Edit edits[] = {
        {"root moved", [](Tree& t) { t.root->transform().setPosition({4, 0, 1}); }, true},
        {"middle turned", [](Tree& t) { t.mid->transform().setEulerAngles({0, 90, 0}); }, true},
        {"root scaled", [](Tree& t) { t.root->transform().setLocalScale({2, 2, 2}); }, true},
        {"leaf moved", [](Tree& t) { t.leaf->transform().setLocalPosition({0, 3, 0}); }, true},
        // The leaf is asked between two moves of the root: the second move must still reach it.
        {"root moved, leaf's version asked, root moved again",
         [](Tree& t) {
             t.root->transform().setPosition({1, 0, 0});
             t.seenBetween = t.leaf->transform().version();
             t.root->transform().setPosition({7, 0, 0});
         },
         true},
        {"root moved, leaf's place asked, root moved again",
         [](Tree& t) {
             t.root->transform().setPosition({1, 0, 0});
             (void)t.leaf->transform().position();
             t.seenBetween = t.leaf->transform().version();
             t.root->transform().setPosition({7, 0, 0});
         },
         true},
        {"middle given a new parent", [](Tree& t) { t.mid->setParent(t.other, false); }, true},
        {"another root moved", [](Tree& t) { t.other->transform().setPosition({0, 0, 9}); }, false},
        {"nothing", [](Tree&) {}, false},
    };
    for (const Edit& e : edits) {
        SCOPED_TRACE(e.name);
        Runtime rt(testing_support::quietOptions());
        Tree t;
        t.root = &rt.createObject("root");
        t.mid = &rt.createObject("mid", t.root);
        t.leaf = &rt.createObject("leaf", t.mid);
        t.other = &rt.createObject("other");
        t.root->transform().setPosition({1, 2, 3});
        t.mid->transform().setLocalPosition({0, 1, 0});
        t.leaf->transform().setLocalPosition({0.5f, 0, 0});
        t.other->transform().setPosition({-5, 0, 0});
        // Everything asked once, so every cache is filled before the edit.
        const uint32_t before = t.leaf->transform().version();
        const glm::vec3 at = t.leaf->transform().position();
        (void)t.other->transform().version();
        (void)t.root->transform().localToWorld();

        e.apply(t);

        const uint32_t after = t.leaf->transform().version();
        EXPECT_EQ(after != before, e.leafMoves);
        if (t.seenBetween != 0) {
            EXPECT_NE(after, t.seenBetween) << "the second move did not reach the leaf";
        }
        EXPECT_EQ(t.leaf->transform().version(), after) << "asked again with no change in between";
        expectNear(t.leaf->transform().localToWorld(), composed(*t.leaf));
        const glm::vec3 now = t.leaf->transform().position();
        const glm::vec3 expected = glm::vec3(composed(*t.leaf)[3]);
        EXPECT_NEAR(glm::distance(now, expected), 0.0f, 1e-4f);
        if (!e.leafMoves) {
            EXPECT_EQ(now, at);
        }
    }
}

// In the level as the game builds it, a renderer deep in the hero's rig keeps its bounds until the hero's
// root moves, and then follows it.
TEST(TransformCache, RenderersDeepInTheHeroFollowItsRoot)
{
    testing_support::GameFixture game;
    game.playLevel(9);
    GameObject* hero = game.runtime().findWithTag("Player").tryGet();
    ASSERT_NE(hero, nullptr);
    auto renderers = hero->getComponentsInChildren<MeshRenderer>();
    int deep = 0;
    for (MeshRenderer* r : renderers)
        deep += r->gameObject().parent() && r->gameObject().parent()->parent() ? 1 : 0;
    ASSERT_GT(deep, 0) << "the hero has no renderer two levels down";
    std::vector<Bounds> before;
    for (MeshRenderer* r : renderers)
        before.push_back(r->worldBounds());
    const uint32_t rootVersion = hero->transform().version();
    EXPECT_EQ(hero->transform().version(), rootVersion);

    hero->transform().setPosition(hero->transform().position() + glm::vec3(10, 0, 0));
    for (size_t i = 0; i < renderers.size(); ++i) {
        SCOPED_TRACE(renderers[i]->gameObject().path());
        const Bounds& b = renderers[i]->worldBounds();
        EXPECT_NEAR(b.min.x - before[i].min.x, 10.0f, 1e-3f);
        EXPECT_NEAR(b.max.x - before[i].max.x, 10.0f, 1e-3f);
        EXPECT_NEAR(b.min.y, before[i].min.y, 1e-3f);
        EXPECT_NEAR(b.max.z, before[i].max.z, 1e-3f);
    }
}
