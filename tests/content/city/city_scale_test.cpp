// Scales in the real gameplay scene, measured from what is drawn: the hero reads as a giant among people and
// houses, and facades show windows a floor apart on every building instead of a pattern stretched to its size.
#include <algorithm>

#include <gtest/gtest.h>

#include "content/art/CityArt.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Tags.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {

engine::Bounds drawnBounds(engine::GameObject& o)
{
    engine::Bounds b;
    bool first = true;
    for (auto* r : o.getComponentsInChildren<engine::MeshRenderer>()) {
        if (r->gameObject().name() == "Gem" || !r->mesh)
            continue; // the marker floats above
        const engine::Bounds& w = r->worldBounds();
        if (first)
            b = w;
        else
            b.encapsulate(w);
        first = false;
    }
    return b;
}

float drawnHeight(engine::GameObject& o) { return drawnBounds(o).size().y; }

} // namespace

TEST(CityScale, TheHeroIsAGiantAmongPeopleAndHouses)
{
    GameFixture f;
    f.playLevel(2);
    const float hero = drawnHeight(*f.runtime().findWithTag(game::tags::Player));
    ASSERT_GT(hero, 4.0f);

    struct Kind {
        engine::Name tag;
        float atMost; // of the hero's height
    };
    for (Kind k : {Kind{game::tags::Pedestrians, 0.34f}, Kind{game::tags::Enemy, 0.7f}})
        for (auto* o : f.runtime().findAllWithTag(k.tag))
            if (o->activeInHierarchy()) {
                const float h = drawnHeight(*o);
                EXPECT_GT(h, 1.5f) << o->name() << ": big enough to see at play distance";
                EXPECT_LE(h, hero * k.atMost) << o->name();
            }

    std::vector<float> heights;
    for (auto* r : f.runtime().findObjectsOfType<engine::MeshRenderer>()) {
        if (r->gameObject().name() != "Building")
            continue;
        // Window rows: a facade runs its second coordinate up a floor at a time, to its props' palette above;
        // its height is the walls', masts and tanks left out.
        float rows = 0.0f, low = 1e9f, high = -1e9f;
        const float facadeTop = content::art::kFacadeFloorV * content::art::kFacadeFloors + 1e-4f;
        const glm::mat4& m = r->worldMatrix();
        for (size_t i = 0; i < r->mesh->uvs.size(); ++i)
            if (std::fabs(r->mesh->normals[i].y) < 0.5f && r->mesh->uvs[i].y <= facadeTop) {
                rows = std::max(rows, r->mesh->uvs[i].y / content::art::kFacadeFloorV);
                const float y = (m * glm::vec4(r->mesh->positions[i], 1.0f)).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        const float h = high - low;
        heights.push_back(h);
        ASSERT_GT(rows, 0.0f);
        EXPECT_NEAR(h / rows, 3.2f, 0.4f) << "a floor of a building " << h << " m high";
    }
    ASSERT_GT(heights.size(), 100u);
    std::sort(heights.begin(), heights.end());
    EXPECT_LE(heights[heights.size() / 2], hero * 3.0f) << "most of the city is a few floors over the giant";
    EXPECT_LE(heights.back(), hero * 3.7f) << "no towers of 32 m over a 7 m hero";
}
