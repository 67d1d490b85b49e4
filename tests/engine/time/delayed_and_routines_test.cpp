// Delayed calls and timed routines in game time: stopped time, inactive and destroyed owners.
#include <gtest/gtest.h>

#include "tests/support/Trace.h"

using namespace engine;
using testing_support::Events;

namespace {

// Schedules calls and routines on one component and checks in which frame they take effect. A test
// builds a Fixture, asks its Timers component for delayed calls by name or starts a coroutine on
// it, then advances game time through run. Counters on the component tell what ran. Delays are
// expected to count scaled game time, so the order of scheduling, stopping time, deactivating and
// running frames decides each result.
constexpr float kFrame = 1.0f / 60.0f;

class Timers : public Behaviour<Timers> {
public:
    static constexpr std::string_view className = "Timers";
    // Delayed calls find their method by these strings. The two coroutines are absent because
    // tests start them directly.
    static void reflect(ClassInfo& info)
    {
        info.method<&Timers::Once>("Once").method<&Timers::Tick>("Tick").method<&Timers::Chain>("Chain");
    }
    void Update() override { ++updates; }
    void Once() { ++once; }
    void Tick() { ++ticks; }
    void Chain()
    {
        chainTimes.push_back(runtime().time().time());
        // The time is pushed before this check, so the calls that bring the size to 1 and 2
        // schedule another and the third ends the chain.
        if (chainTimes.size() < 3)
            invoke("Chain", chainDelay);
    }
    Routine wait(float s)
    {
        co_await seconds(s);
        ++routineDone;
    }
    // Holds a flag while it runs; the guard clears it however the routine ends.
    Routine guarded(bool& flag)
    {
        flag = true;
        // Lives in the coroutine's frame, so destroying the suspended routine runs the destructor
        // too. The flag is held by reference and must outlive the routine.
        struct Clear {
            bool& f;
            ~Clear() { f = false; }
        } clear{flag};
        co_await seconds(10.0f);
        ++routineDone;
    }
    int updates = 0, once = 0, ticks = 0, routineDone = 0;
    float chainDelay = 0.0f;
    std::vector<double> chainTimes;
};

struct Fixture {
    // Members initialise in declaration order: the object needs the runtime and the component
    // needs the object.
    Runtime rt{testing_support::quietOptions()};
    GameObject& obj = rt.createObject("t");
    Timers& t = obj.addComponent<Timers>();
    void run(int frames, float dt = kFrame)
    {
        for (int i = 0; i < frames; ++i)
            rt.frame(dt);
    }
};

} // namespace

TEST(GameTime, StoppedTimeRunsUpdatesButNoWaitsNoPhysics)
{
    Fixture f;
    f.t.invoke("Once", 0.5f);
    f.t.startCoroutine(f.t.wait(0.5f));
    f.rt.time().setTimeScale(0.0f);
    f.run(120);
    EXPECT_EQ(f.t.updates, 120);
    EXPECT_EQ(f.t.once, 0);
    EXPECT_EQ(f.t.routineDone, 0);
    EXPECT_EQ(f.rt.time().time(), 0.0);
    EXPECT_EQ(f.rt.time().deltaTime(), 0.0f);
    f.rt.time().setTimeScale(1.0f);
    // 29 frames make about 0.483 s, still short of the 0.5 s delay.
    f.run(29);
    EXPECT_EQ(f.t.once, 0);
    f.run(1); // 30 frames of 1/60 s: exactly half a second
    EXPECT_EQ(f.t.once, 1);
    EXPECT_EQ(f.t.routineDone, 1);
}

TEST(GameTime, DelayedCallRunsOnInactiveObjectAndLapsesWithDestroyedOne)
{
    Fixture f;
    f.t.invoke("Once", 0.1f);
    f.obj.setActive(false);
    f.run(10);
    EXPECT_EQ(f.t.once, 1);
    EXPECT_EQ(f.t.updates, 0);

    Fixture g;
    g.t.invoke("Once", 0.1f);
    g.rt.destroy(g.obj);
    g.run(10);
    EXPECT_EQ(g.rt.scheduler().size(), 0u);
    EXPECT_TRUE(g.rt.log().lines().empty());
}

TEST(GameTime, CancelAndIsInvoking)
{
    Fixture f;
    f.t.invoke("Once", 0.1f);
    f.t.invokeRepeating("Tick", 0.0f, 0.1f);
    EXPECT_TRUE(f.t.isInvoking("Once"));
    f.t.cancelInvoke("Once");
    EXPECT_FALSE(f.t.isInvoking("Once"));
    // 61 frames reach about 1.017 s, past the tick due at 1.0 and short of 1.1, which gives 11.
    f.run(61); // ticks at 0, 0.1, ..., 1.0
    EXPECT_EQ(f.t.once, 0);
    EXPECT_EQ(f.t.ticks, 11);
    f.t.cancelInvoke();
    f.run(60);
    EXPECT_EQ(f.t.ticks, 11);
}

TEST(GameTime, DelayedCallFromDelayedCallWaitsItsFullDelay)
{
    // With no delay the next call must still wait for a later frame instead of running again
    // within the same one.
    for (float delay : {0.0f, 0.25f}) {
        Fixture f;
        f.t.chainDelay = delay;
        f.t.invoke("Chain", 0.0f);
        f.run(60);
        ASSERT_EQ(f.t.chainTimes.size(), 3u) << delay;
        for (size_t i = 1; i < 3; ++i) {
            double gap = f.t.chainTimes[i] - f.t.chainTimes[i - 1];
            // The larger bound applies: 1/60 s for delay 0, 0.25 s for the other. The small term
            // absorbs rounding.
            EXPECT_GE(gap + 1e-6, std::max<double>(delay, kFrame)) << "delay " << delay;
        }
    }
}

TEST(GameTime, UnknownDelayedMethodIsLoggedNotFatal)
{
    Fixture f;
    f.t.invoke("NoSuchMethod", 0.0f);
    f.run(2);
    ASSERT_FALSE(f.rt.log().lines().empty());
    EXPECT_NE(f.rt.log().lines().back().text.find("NoSuchMethod"), std::string::npos);
}

TEST(Routines, StopWithTheirObjectAndClearWhatTheyGuard)
{
    Fixture f;
    bool flag = false;
    f.t.startCoroutine(f.t.guarded(flag));
    // No frame has run yet: starting a routine executes it up to its first wait.
    EXPECT_TRUE(flag);
    f.run(10);
    EXPECT_TRUE(flag);
    f.obj.setActive(false);
    EXPECT_FALSE(flag);
    f.obj.setActive(true);
    // 700 frames are about 11.7 s, more than the routine's 10 s wait, so a routine that had
    // resumed would have finished.
    f.run(700);
    EXPECT_EQ(f.t.routineDone, 0); // deactivation ended it for good

    Fixture g;
    bool other = false;
    g.t.startCoroutine(g.t.guarded(other));
    g.rt.destroy(g.obj);
    g.run(1);
    EXPECT_FALSE(other);
    EXPECT_EQ(g.rt.routines().running(), 0u);
}

TEST(Routines, CannotStartOnInactiveObject)
{
    Fixture f;
    f.obj.setActive(false);
    bool flag = false;
    f.t.startCoroutine(f.t.guarded(flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(f.rt.log().lines().size(), 1u);
}
