// Lookups by type remember each class's answer; they must give dynamic_cast's answer for every class.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Widgets.h"
#include "tests/support/GameFixture.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

class Plain : public Behaviour<Plain> {
public:
    static constexpr std::string_view className = "Plain";
};
// A subclass without a class table of its own shares its base's: the type, not the table, decides.
class Special : public Plain {};
class Apart : public Behaviour<Apart> {
public:
    static constexpr std::string_view className = "Apart";
};

} // namespace

TEST(ComponentCast, ASubclassSharingItsBaseTableIsStillTellApart)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& plainOnly = rt.createObject("plain");
    plainOnly.addComponent<Plain>();
    GameObject& special = rt.createObject("special");
    special.addComponent<Apart>();
    special.addComponent<Special>();
    // Asked in this order, so a remembered answer for the one class would be reused for the other.
    EXPECT_FALSE(plainOnly.getComponent<Special>());
    EXPECT_TRUE(special.getComponent<Special>());
    EXPECT_TRUE(plainOnly.getComponent<Plain>());
    EXPECT_TRUE(special.getComponent<Plain>());
    EXPECT_FALSE(plainOnly.getComponent<Apart>());
    EXPECT_EQ(special.getComponents<Plain>().size(), 1u);
    EXPECT_EQ(special.getComponents<Component>().size(), 2u);
    const Component* c = special.components()[1].get();
    EXPECT_EQ(componentCast<const Special>(c), dynamic_cast<const Special*>(c));
    EXPECT_EQ(componentCast<Plain>(static_cast<Component*>(nullptr)), nullptr);
}

namespace {

struct Tally {
    int disagree = 0;
    int found = 0;
};

template <class T>
Tally askAs(const std::vector<Component*>& all)
{
    Tally t;
    for (Component* c : all) {
        T* expected = dynamic_cast<T*>(c);
        t.disagree += componentCast<T>(c) != expected ? 1 : 0;
        t.found += expected ? 1 : 0;
    }
    return t;
}

} // namespace

// Every component of the level as the game builds it, asked as each of these types.
TEST(ComponentCast, AgreesWithDynamicCastOverALevel)
{
    testing_support::GameFixture game;
    game.playLevel(9);
    const std::vector<Component*> all = game.runtime().findObjectsOfType<Component>(true);
    ASSERT_GT(all.size(), 1000u);
    const std::pair<const char*, Tally (*)(const std::vector<Component*>&)> types[] = {
        {"Collider", &askAs<Collider>},         {"BoxCollider", &askAs<BoxCollider>},
        {"CharacterController", &askAs<CharacterController>},
        {"Rigidbody", &askAs<Rigidbody>},       {"MeshRenderer", &askAs<MeshRenderer>},
        {"Animator", &askAs<Animator>},         {"AudioSource", &askAs<AudioSource>},
        {"NavMeshAgent", &askAs<NavMeshAgent>}, {"Button", &askAs<Button>},
    };
    for (const auto& [name, ask] : types) {
        SCOPED_TRACE(name);
        // Twice: the second time every answer comes from what the first one learnt.
        for (int round = 0; round < 2; ++round) {
            Tally t = ask(all);
            EXPECT_EQ(t.disagree, 0);
            EXPECT_GT(t.found, 0);
        }
    }
}
