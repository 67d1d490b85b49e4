// The lifecycle and the order of one frame, which every game component relies on.
#include <thread>

#include <gtest/gtest.h>

#include "engine/platform/HostBridge.h"
#include "engine/platform/UrlOpener.h"
#include "tests/support/Trace.h"

using namespace engine;
using testing_support::Events;
using testing_support::Tracer;

namespace {

// Steps a Runtime by hand, one frame at a time, and compares what happened with the exact sequence
// expected. Small behaviours append a string per call to an Events list that the test owns and
// they hold by pointer, so the list is declared before the Runtime and outlives it. Tests clear
// the list between frames to look at one stretch alone. Whole lists are compared, so an extra or
// missing call fails just as a misplaced one does. The phase test watches the runtime's own phases
// instead.
class Staged : public Behaviour<Staged> {
public:
    static constexpr std::string_view className = "Staged";
    static void reflect(ClassInfo& info) { info.method<&Staged::Delayed>("Delayed"); }
    explicit Staged(Events& e) : events(&e) {}
    void Start() override
    {
        // The delay equals the frame length of the order test, 0.02, so the call is not yet due in
        // the frame that runs Start and fires in the next.
        invoke("Delayed", 0.02f);
        startCoroutine(routine());
    }
    void Update() override { events->push_back("Update"); }
    void FixedUpdate() override { events->push_back("FixedUpdate"); }
    void LateUpdate() override { events->push_back("LateUpdate"); }
    void Delayed() { events->push_back("Delayed"); }
    Routine routine()
    {
        for (;;) {
            // Waiting comes before recording, so starting the routine leaves no entry in its first
            // frame and one in each frame after.
            co_await nextFrame();
            events->push_back("Routine");
        }
    }
    Events* events;
};

class Spawner : public Behaviour<Spawner> {
public:
    static constexpr std::string_view className = "Spawner";
    explicit Spawner(Events& e) : events(&e) {}
    void Update() override
    {
        // Without this guard the second frame would spawn another child, whose Awake and OnEnable
        // would spoil the expected list.
        if (spawned)
            return;
        spawned = true;
        runtime().createObject("child").addComponent<Tracer>(*events, "child");
    }
    Events* events;
    bool spawned = false;
};

// Waits for the end of each frame: after OnGUI, before what was destroyed that frame goes.
class FrameCloser : public Behaviour<FrameCloser> {
public:
    static constexpr std::string_view className = "FrameCloser";
    explicit FrameCloser(Events& e) : events(&e) {}
    void Start() override { startCoroutine(closing()); }
    void LateUpdate() override { events->push_back("LateUpdate"); }
    void OnGUI() override { events->push_back("OnGUI"); }
    void OnDestroy() override { events->push_back("OnDestroy"); }
    Routine closing()
    {
        for (;;) {
            // Start runs ahead of LateUpdate and OnGUI, so this wait is already in place when the
            // first frame closes, and that frame gets its entry too.
            co_await endOfFrame();
            events->push_back("EndOfFrame");
        }
    }
    Events* events;
};

} // namespace

TEST(FrameOrder, LifecycleOfOneObject)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("a");
    o.addComponent<Tracer>(ev, "a");
    // Adding to an active object wakes the component at once, with no frame needed; only Start is
    // held back for the frame.
    EXPECT_EQ(ev, (Events{"a.Awake", "a.OnEnable"}));
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
    ev.clear();
    // OnDisable is recorded inside this call, and the frame that follows adds nothing.
    o.setActive(false);
    rt.frame(0.02f);
    // Coming back gives a second OnEnable but no second Awake or Start.
    o.setActive(true);
    // This only marks the object: it still gets the whole next frame, then OnDisable and OnDestroy
    // at its end.
    rt.destroy(o);
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"a.OnDisable", "a.OnEnable", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.OnDisable",
                          "a.OnDestroy"}));
}

TEST(FrameOrder, PhysicsThenUpdateThenDelayedThenRoutinesThenLate)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    rt.createObject("s").addComponent<Staged>(ev);
    rt.frame(0.02f); // Start schedules both for the next frame
    EXPECT_EQ(ev, (Events{"FixedUpdate", "Update", "LateUpdate"}));
    ev.clear();
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"FixedUpdate", "Update", "Delayed", "Routine", "LateUpdate"}));
}

TEST(FrameOrder, PhysicsStepsFollowScaledFrameTime)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    rt.createObject("s").addComponent<Staged>(ev);
    // The list is not cleared in this test, so each expected number is a running total.
    auto fixedCount = [&] { return std::count(ev.begin(), ev.end(), "FixedUpdate"); };
    rt.frame(0.05f); // 2 steps, 0.01 left over
    EXPECT_EQ(fixedCount(), 2);
    rt.frame(0.01f); // the remainder makes a third
    EXPECT_EQ(fixedCount(), 3);
    // At half speed a frame of 0.04 is 0.02 of game time, exactly one step, which takes the total
    // from 3 to 4.
    rt.time().setTimeScale(0.5f);
    rt.frame(0.04f);
    EXPECT_EQ(fixedCount(), 4);
    rt.frame(10.0f); // a slow frame is capped, not caught up
    // Even at half speed, 10 seconds would be 250 steps of 0.02 if nothing capped them.
    EXPECT_EQ(fixedCount(), 4 + rt.options().maxPhysicsStepsPerFrame);
}

TEST(FrameOrder, ObjectCreatedDuringUpdateWaitsForTheNextFrame)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    rt.createObject("spawner").addComponent<Spawner>(ev);
    rt.frame(1.0f / 60.0f);
    // Awake and OnEnable ran inside the spawner's Update. The child does not even join the
    // LateUpdate of that frame.
    EXPECT_EQ(ev, (Events{"child.Awake", "child.OnEnable"}));
    ev.clear();
    rt.frame(1.0f / 60.0f);
    // One frame of 1/60 is about 0.0167, short of a 0.02 step; two make about 0.033, so the single
    // FixedUpdate falls in this second frame.
    EXPECT_EQ(ev, (Events{"child.Start", "child.FixedUpdate", "child.Update", "child.LateUpdate"}));
}

TEST(FrameOrder, InactiveObjectWakesAtItsFirstActivation)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& parent = rt.createObject("parent");
    parent.setActive(false);
    GameObject& child = rt.createObject("child", &parent);
    // The child's own flag is on, but its parent is off, so adding the component does not wake it.
    child.addComponent<Tracer>(ev, "c");
    rt.frame(0.016f);
    EXPECT_TRUE(ev.empty());
    EXPECT_FALSE(child.activeInHierarchy());
    parent.setActive(true);
    EXPECT_EQ(ev, (Events{"c.Awake", "c.OnEnable"}));
    rt.frame(0.016f);
    EXPECT_EQ(ev.at(2), "c.Start");
}

TEST(FrameOrder, BuildScopeWakesATreeOnlyWhenItIsWired)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    {
        // While the scope is open, added components stay asleep. Its closing brace wakes them in
        // creation order, each Awake followed by its own OnEnable.
        Runtime::BuildScope scope(rt);
        rt.createObject("a").addComponent<Tracer>(ev, "a");
        rt.createObject("b").addComponent<Tracer>(ev, "b");
        EXPECT_TRUE(ev.empty());
    }
    EXPECT_EQ(ev, (Events{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(FrameOrder, DisabledComponentGetsNoPerFrameCallsAndStartsWhenEnabled)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    auto& t = rt.createObject("a").addComponent<Tracer>(ev, "a");
    t.setEnabled(false);
    // Drops what adding and disabling recorded, so the list shows only what the frames do.
    ev.clear();
    rt.frame(0.02f);
    EXPECT_TRUE(ev.empty());
    // OnEnable comes at once, while the Start that was held back comes in the next frame, ahead of
    // its FixedUpdate.
    t.setEnabled(true);
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
}

TEST(FrameOrder, HostCallbacksPostedFromAnotherThreadArriveFirstInTheNextFrameOnce)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    rt.createObject("a").addComponent<Tracer>(ev, "a");
    rt.frame(0.02f);
    ev.clear();
    std::thread host([&] { rt.host().postCallback({"a", "Ping", std::nullopt}); });
    // Joining first means the callback is surely posted before the list is read and the next frame
    // runs, so the result does not hang on thread timing.
    host.join();
    EXPECT_TRUE(ev.empty()) << "a callback waits for the frame";
    rt.frame(0.02f);
    // A second frame shows that the callback is not delivered again.
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"a.Ping", "a.FixedUpdate", "a.Update", "a.LateUpdate", "a.FixedUpdate", "a.Update",
                          "a.LateUpdate"}));
}

// Each phase in its place whoever asked for which service first; a frame of two fixed steps, then one of none.
TEST(FrameOrder, PhasesRunTopToBottom)
{
    std::vector<Phase> seen;
    Runtime rt(testing_support::quietOptions());
    rt.service<UrlOpener>(); // once the first to be asked for, so the first to step
    rt.watchPhases([&](Phase p) { seen.push_back(p); });
    // Written as a multiple of the fixed step, so it gives two steps whatever that step is set to.
    rt.frame(2.0f * rt.time().fixedDeltaTime());
    rt.frame(0.0f);
    const std::vector<Phase> after = {Phase::Update,     Phase::DelayedCalls, Phase::Routines,   Phase::LateUpdate,
                                      Phase::Navigation, Phase::Render,       Phase::Audio,      Phase::Interface,
                                      Phase::EndOfFrame, Phase::Destruction,  Phase::Platform};
    // FixedUpdate and PhysicsStep alternate step by step; the two FixedUpdates do not run together
    // first.
    std::vector<Phase> expected = {Phase::SceneLoad,   Phase::HostCallbacks, Phase::FixedUpdate,
                                   Phase::PhysicsStep, Phase::FixedUpdate,   Phase::PhysicsStep};
    expected.insert(expected.end(), after.begin(), after.end());
    // No time passes in the second frame, so it goes from host callbacks straight to Update.
    expected.insert(expected.end(), {Phase::SceneLoad, Phase::HostCallbacks});
    expected.insert(expected.end(), after.begin(), after.end());
    EXPECT_EQ(seen, expected);
}

TEST(FrameOrder, EndOfFrameRoutinesResumeAfterOnGuiEveryFrameAndNotOnceDestroyed)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("closer");
    o.addComponent<FrameCloser>(ev);
    rt.frame(0.02f);
    rt.frame(0.02f);
    // The routine still resumes in the frame that destroys its owner, before OnDestroy; the fourth
    // frame then adds nothing.
    rt.destroy(o);
    rt.frame(0.02f);
    rt.frame(0.02f);
    EXPECT_EQ(ev, (Events{"LateUpdate", "OnGUI", "EndOfFrame", "LateUpdate", "OnGUI", "EndOfFrame", "LateUpdate",
                          "OnGUI", "EndOfFrame", "OnDestroy"}));
}
