// The city's people as the game builds them: passers-by, officers, soldiers and gunners told apart at a glance
// by their parts and colours, and a crowd dressed without a draw on the game's random stream.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "content/gameplay/Population.h"
#include "engine/platform/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Prefab.h"
#include "game/core/Tags.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {

// What a person shows: its parts by name and colour, the colour that covers the most of it, how tall it
// stands and whether something on it glows.
struct Look {
    std::vector<std::pair<std::string, glm::vec4>> parts;
    glm::vec3 main{0.0f};
    float height = 0.0f;
    bool glows = false, whiteBand = false;
    bool operator==(const Look& o) const { return parts == o.parts; }
};

bool underMarker(const engine::GameObject* o, const engine::GameObject& root)
{
    for (; o && o != &root; o = o->parent())
        if (o->name().find("Marker") != std::string::npos)
            return true;
    return false;
}

Look lookOf(engine::GameObject& root)
{
    Look look;
    std::map<std::vector<float>, float> cover;
    float low = 1e9f, high = -1e9f;
    for (engine::MeshRenderer* r : root.getComponentsInChildren<engine::MeshRenderer>()) {
        if (underMarker(&r->gameObject(), root) || !r->drawnMaterial())
            continue;
        const engine::Material& m = *r->drawnMaterial();
        look.parts.emplace_back(r->gameObject().name(), m.color);
        const engine::Bounds& b = r->worldBounds();
        const glm::vec3 size = b.max - b.min;
        cover[{m.color.r, m.color.g, m.color.b}] += size.x * size.y * size.z;
        low = std::min(low, b.min.y);
        high = std::max(high, b.max.y);
        look.glows = look.glows || m.unlit;
        look.whiteBand =
            look.whiteBand || (glm::all(glm::greaterThan(glm::vec3(m.color), glm::vec3(0.9f))) && size.y < 0.1f);
    }
    const auto most =
        std::max_element(cover.begin(), cover.end(), [](auto& a, auto& b) { return a.second < b.second; });
    if (most != cover.end())
        look.main = {most->first[0], most->first[1], most->first[2]};
    look.height = high - low;
    return look;
}

struct Kind {
    const char* name;
    bool (*colour)(glm::vec3);
    float height;
    bool glows, whiteBand;
};

} // namespace

// Built as the game builds them: the level's own people and officers, and the enemy group a spawner sends.
TEST(PeopleLooks, TheFourKindsAreToldApartByPartsAndColours)
{
    GameFixture f;
    f.playLevel(1);
    auto& rt = f.runtime();
    std::vector<engine::GameObject*> people = rt.findAllWithTag(game::tags::Pedestrians);
    std::vector<engine::GameObject*> officers = rt.findAllWithTag(game::tags::PoliceMan);
    ASSERT_GE(people.size(), 8u);
    ASSERT_FALSE(officers.empty());
    engine::GameObject& group = rt.instantiate(*content::enemyGroupTemplate(rt, 0), {0, 0, 0});
    engine::GameObject *soldier = nullptr, *gunner = nullptr;
    for (engine::GameObject* member : group.children())
        (member->name() == "Soldier" ? soldier : member->name() == "Gunner" ? gunner : member) = member;
    ASSERT_TRUE(soldier && gunner);

    const std::vector<std::pair<Kind, engine::GameObject*>> kinds = {
        {{"officer", [](glm::vec3 c) { return c.b > c.r + 0.2f && c.b > c.g + 0.15f; }, 1.9f, false, true},
         officers[0]},
        {{"soldier", [](glm::vec3 c) { return c.g > c.r && c.r > c.b; }, 3.1f, false, false}, soldier},
        {{"gunner", [](glm::vec3 c) { return c.r > 2.0f * c.g && c.r > 2.0f * c.b; }, 3.1f, true, false}, gunner},
    };
    std::vector<Look> looks;
    for (const auto& [kind, who] : kinds) {
        const Look look = lookOf(*who);
        EXPECT_TRUE(kind.colour(look.main))
            << kind.name << " mostly " << look.main.r << " " << look.main.g << " " << look.main.b;
        EXPECT_NEAR(look.height, kind.height, 0.35f) << kind.name;
        EXPECT_EQ(look.glows, kind.glows) << kind.name << ": a glowing visor is the gunners' alone";
        EXPECT_EQ(look.whiteBand, kind.whiteBand) << kind.name << ": a white belt is the officers' alone";
        looks.push_back(look);
    }
    for (size_t a = 0; a < looks.size(); ++a)
        for (size_t b = a + 1; b < looks.size(); ++b) {
            std::set<std::string> namesA, namesB;
            for (const auto& p : looks[a].parts)
                namesA.insert(p.first);
            for (const auto& p : looks[b].parts)
                namesB.insert(p.first);
            EXPECT_NE(namesA, namesB) << kinds[a].first.name << " and " << kinds[b].first.name
                                      << " are built of the same parts";
            EXPECT_GT(glm::distance(looks[a].main, looks[b].main), 0.25f)
                << kinds[a].first.name << " and " << kinds[b].first.name;
        }

    // Passers-by: a person's height, nothing that glows or reads as a uniform, and a crowd of many looks:
    // shirts of several colours, some with a hat, some with a bag.
    std::set<std::vector<float>> shirts;
    std::set<std::set<std::string>> outfits;
    for (engine::GameObject* p : people) {
        const Look look = lookOf(*p);
        EXPECT_NEAR(look.height, 1.85f, 0.15f);
        EXPECT_FALSE(look.glows);
        EXPECT_FALSE(look.whiteBand);
        std::set<std::string> names;
        for (const auto& [name, colour] : look.parts) {
            names.insert(name);
            if (name == "Body")
                shirts.insert({colour.r, colour.g, colour.b});
        }
        outfits.insert(names);
    }
    EXPECT_GE(shirts.size(), 5u) << "of " << people.size() << " people";
    EXPECT_GE(outfits.size(), 3u) << "bare heads, hats, hair, bags";
}

// The crowd dresses from its own numbers: two games on different seeds dress every person alike, so that
// what they wear never moves what the game draws next.
TEST(PeopleLooks, TheCrowdsClothesDrawNothingFromTheGamesStream)
{
    std::vector<std::vector<Look>> dressed;
    for (uint64_t seed : {3u, 7u}) {
        GameFixture f;
        f.runtime().random().seed(seed);
        f.playLevel(2);
        std::vector<Look> looks;
        for (engine::GameObject* p : f.runtime().findAllWithTag(game::tags::Pedestrians))
            looks.push_back(lookOf(*p));
        ASSERT_FALSE(looks.empty());
        dressed.push_back(std::move(looks));
    }
    ASSERT_EQ(dressed[0].size(), dressed[1].size());
    for (size_t i = 0; i < dressed[0].size(); ++i)
        EXPECT_TRUE(dressed[0][i] == dressed[1][i]) << "person " << i;
}
