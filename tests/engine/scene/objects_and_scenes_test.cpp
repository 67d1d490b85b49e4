// Object lifetime, lookups, templates and scene loading.
#include <gtest/gtest.h>

#include "tests/support/Trace.h"
#include "engine/platform/Random.h"

using namespace engine;
using testing_support::Events;
using testing_support::Tracer;

TEST(Objects, DestroyAtEndOfFrameAndAfterADelay)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& a = rt.createObject("a");
    GameObject& child = rt.createObject("child", &a);
    child.addComponent<Tracer>(ev, "child");
    // A Ref can still be asked after its object is gone, while the plain references a, b and child
    // must not be touched once the sweep has run.
    Ref<GameObject> childRef(child);
    GameObject& b = rt.createObject("b");
    Ref<GameObject> bRef(b);
    rt.destroy(a);
    // The delay is counted in frame time: after one frame of 0.25 b is still there, and after the
    // second the total reaches 0.5 and it goes. Both numbers are exact in binary, so the sum meets
    // the delay without rounding.
    rt.destroy(b, 0.5f);
    // destroy only marks the object; it can still be found until a frame has run.
    EXPECT_TRUE(rt.find("a"));
    rt.frame(0.25f);
    EXPECT_FALSE(rt.find("a"));
    EXPECT_FALSE(childRef.valid());
    // Nobody destroyed the child itself: it goes with its parent, and its components still hear
    // OnDestroy.
    EXPECT_NE(std::find(ev.begin(), ev.end(), "child.OnDestroy"), ev.end());
    EXPECT_TRUE(bRef.valid());
    rt.frame(0.25f);
    EXPECT_FALSE(bRef.valid());
}

// The sweep visits only the owners of what died: each loses exactly its dead, and no one else changes.
TEST(Objects, TheDeadLeaveTheirOwnersAtTheSweepAndNothingElseDoes)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& holder = rt.createObject("holder");
    Tracer& gone = holder.addComponent<Tracer>(ev, "gone");
    holder.addComponent<Tracer>(ev, "kept");
    GameObject& parent = rt.createObject("parent");
    GameObject& leaving = rt.createObject("leaving", &parent);
    rt.createObject("grandchild", &leaving);
    GameObject& staying = rt.createObject("staying", &parent);
    GameObject& bystander = rt.createObject("bystander");
    bystander.addComponent<Tracer>(ev, "bystander");
    rt.frame(0.02f);
    // One component dies while its owner lives on, and one whole subtree dies under a parent that
    // lives on, so both kinds of owner are covered in a single sweep.
    rt.destroy(gone);
    rt.destroy(leaving);
    rt.frame(0.02f);
    ASSERT_EQ(holder.components().size(), 1u);
    // The dead component's slot must be closed up, not left null, so that the survivor moves to
    // the front and the lookup by type finds it.
    EXPECT_NE(holder.components()[0].get(), nullptr);
    EXPECT_EQ(holder.getComponent<Tracer>().get(), holder.components()[0].get());
    ASSERT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(parent.children()[0], &staying);
    EXPECT_EQ(bystander.components().size(), 1u);
    EXPECT_FALSE(rt.find("grandchild"));
    EXPECT_TRUE(rt.find("staying"));
    // A second frame with nothing dying leaves all as it is.
    rt.frame(0.02f);
    EXPECT_EQ(holder.components().size(), 1u);
    EXPECT_EQ(parent.children().size(), 1u);
}

TEST(Objects, FindByTagSeesActiveOnlyAndFindPathSeesAll)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& canvas = rt.createObject("Canvas");
    GameObject& panel = rt.createObject("PausePanel", &canvas);
    GameObject& button = rt.createObject("Resume", &panel);
    button.setTag("UI");
    panel.setActive(false);
    // The button itself was never switched off; its hidden parent alone is enough to keep it out
    // of the tag lookups.
    EXPECT_FALSE(rt.findWithTag("UI"));
    EXPECT_TRUE(rt.findAllWithTag("UI").empty());
    EXPECT_EQ(rt.findPath("Canvas/PausePanel/Resume"), &button);
    EXPECT_EQ(button.path(), "Canvas/PausePanel/Resume");
    EXPECT_EQ(rt.findPath("Canvas/Nope"), nullptr);
    panel.setActive(true);
    EXPECT_EQ(rt.findWithTag("UI").get(), &button);
}

TEST(Objects, PrefabBuildsAFreshTreeAtAPlace)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    // The builder runs on each instantiate, so ev and rt, captured by reference, must outlive the
    // prefab's last use.
    auto prefab = makePrefab("Enemy", [&](GameObject& root) {
        root.setTag("Enemy");
        root.addComponent<Tracer>(ev, "enemy");
        rt.createObject("Gun", &root).transform().setLocalPosition({0, 1, 0});
    });
    GameObject& one = rt.instantiate(*prefab, {10, 0, 5});
    GameObject& two = rt.instantiate(*prefab, {-3, 0, 0}, Transform::fromEuler({0, 90, 0}));
    EXPECT_NE(&one, &two);
    EXPECT_EQ(rt.findAllWithTag("Enemy").size(), 2u);
    // Exactly two pairs: making the prefab wakes nothing, and Start is absent because no frame has
    // run yet.
    EXPECT_EQ(ev, (Events{"enemy.Awake", "enemy.OnEnable", "enemy.Awake", "enemy.OnEnable"}));
    // The gun's offset (0, 1, 0) lies along the axis of the 90 degree turn, so the turn leaves it
    // alone and only the root's place is added: (-3, 1, 0).
    glm::vec3 gun = two.findChild("Gun")->transform().position();
    EXPECT_NEAR(gun.x, -3.0f, 1e-5f);
    EXPECT_NEAR(gun.y, 1.0f, 1e-5f);
    EXPECT_NEAR(two.transform().eulerAngles().y, 90.0f, 1e-3f);
}

TEST(Scenes, LoadHappensAtTheStartOfTheNextFrameAndClearsTheOldScene)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    rt.scenes().add("Boot", [&](Runtime& r) { r.createObject("boot").addComponent<Tracer>(ev, "boot"); });
    rt.scenes().add("Menu", [&](Runtime& r) { r.createObject("menu").addComponent<Tracer>(ev, "menu"); });
    EXPECT_FALSE(rt.scenes().load("Nope"));
    // Scenes are numbered in the order they were added, so 0 is Boot.
    ASSERT_TRUE(rt.scenes().load(0));
    rt.frame(0.016f);
    EXPECT_EQ(rt.scenes().activeName(), "Boot");
    ASSERT_TRUE(rt.scenes().load("Menu"));
    EXPECT_TRUE(rt.find("boot")); // still the old scene until the next frame
    // Drops what Boot logged in its own first frame, leaving only the changeover to compare.
    ev.clear();
    rt.frame(0.016f);
    EXPECT_FALSE(rt.find("boot"));
    EXPECT_TRUE(rt.find("menu"));
    // The old scene is torn down completely before the new one wakes, and the new one gets its
    // full round of updates within that same frame.
    EXPECT_EQ(ev, (Events{"boot.OnDisable", "boot.OnDestroy", "menu.Awake", "menu.OnEnable", "menu.Start",
                          "menu.FixedUpdate", "menu.Update", "menu.LateUpdate"}));
}

TEST(Scenes, BackgroundLoadWaitsUntilActivationIsAllowed)
{
    Runtime rt(testing_support::quietOptions());
    rt.scenes().add("Menu", [](Runtime& r) { r.createObject("menu"); });
    rt.scenes().add("GamePlay", [](Runtime& r) { r.createObject("city"); });
    rt.scenes().load(0);
    rt.frame(0.016f);
    auto op = rt.scenes().loadAsync("GamePlay");
    ASSERT_TRUE(op);
    // Must be set before the next frame runs, or the load could activate there.
    op->allowSceneActivation = false;
    for (int i = 0; i < 100; ++i)
        rt.frame(0.016f);
    EXPECT_FALSE(op->isDone());
    // Progress stops at 0.9 while activation is held back, however many frames pass; one frame
    // after it is allowed, the load is done.
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(rt.scenes().activeName(), "Menu");
    op->allowSceneActivation = true;
    rt.frame(0.016f);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(rt.scenes().activeName(), "GamePlay");
    EXPECT_TRUE(rt.find("city"));
    EXPECT_FALSE(rt.find("menu"));
}

TEST(Random, SameSeedSameSequence)
{
    Random a(42), b(42), c(43);
    for (int i = 0; i < 100; ++i) {
        float x = a.range(-5.0f, 5.0f);
        // Compared exactly, with no tolerance: equal seeds must give identical values, not merely
        // close ones.
        EXPECT_EQ(x, b.range(-5.0f, 5.0f));
        EXPECT_GE(x, -5.0f);
        EXPECT_LE(x, 5.0f);
    }
    EXPECT_NE(a.next(), c.next());
}

TEST(Log, MemoryKeepsTheNewestLinesAndDrainStaysInStep)
{
    Log log;
    log.setEcho(false);
    for (size_t i = 0; i < Log::kMemoryLines + 10; ++i)
        log.info("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), Log::kMemoryLines);
    EXPECT_EQ(log.lines().front().text, "line 10");
    auto first = log.drain();
    EXPECT_EQ(first.size(), Log::kMemoryLines);
    log.error("after");
    // The second drain must return only what was logged since the first, even though older lines
    // had already been dropped before that one.
    auto next = log.drain();
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].text, "after");
}
