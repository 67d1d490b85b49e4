// Animator state machines: triggers, exit times, any-state transitions, conditions, game time, damping.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// Drives a two-layer state machine frame by frame and checks which state each layer is in, how far
// it has run and what it logs. The tests share one controller description and a rig that puts an
// animator and a message recorder on the same object. Parameters set between frames take effect
// when the runtime is stepped, whereas damped floats move on each call. Frame counts come from
// state lengths at 60 frames a second, so changing a length in the controller means working them
// out again.
constexpr float kFrame = 1.0f / 60.0f;

// Base: Idle (2 s loop) <-> Walk by Speed; Punch (0.5 s, once) by trigger, back to Idle at 0.8.
// Action: Ready, Hit from any state by trigger, Dance by Mood == 3; Hit back to Ready at its end.
std::shared_ptr<AnimatorController> robotController()
{
    auto c = std::make_shared<AnimatorController>();
    c->addTrigger("Punch").addTrigger("Hit").addFloat("Speed").addInt("Mood").addBool("Crouch");
    AnimatorLayer& base = c->addLayer("Base");
    base.addState("Idle", 2.0f);
    base.addState("Walk", 1.0f);
    // The false makes the state play once instead of looping. At 60 frames a second its 0.5 s last
    // 30 frames.
    base.addState("Punch", 0.5f, false);
    base.addState("Crouch", 1.0f);
    base.addTransition("Idle", "Walk").greater("Speed", 0.1f).over(0.2f);
    base.addTransition("Walk", "Idle").less("Speed", 0.1f).over(0.2f);
    // No fade is given here, so one frame after the trigger the machine is already fully in Punch;
    // the walking transitions take 0.2 s, or 12 frames.
    base.addTransition("Idle", "Punch").when("Punch");
    // Exit time is a fraction of the state's length: 0.8 of 0.5 s is 0.4 s, or 24 frames, and the
    // fade adds 6 more.
    base.addTransition("Punch", "Idle").atExitTime(0.8f).over(0.1f);
    base.addTransition("Idle", "Crouch").when("Crouch");
    base.addTransition("Crouch", "Idle").whenNot("Crouch");
    AnimatorLayer& action = c->addLayer("Action");
    action.addState("Ready", 1.0f);
    action.addState("Hit", 0.25f, false);
    action.addState("Dance", 1.0f);
    action.addAnyStateTransition("Hit").when("Hit");
    action.addTransition("Hit", "Ready").atExitTime(1.0f);
    action.addTransition("Ready", "Dance").equals("Mood", 3);
    return c;
}

// Records the full name of each state entered, in order and across both layers. The method is
// reached by its reflected name, so the string given to reflect must stay in step with the
// message.
class EnterLog : public Behaviour<EnterLog> {
public:
    static constexpr std::string_view className = "EnterLog";
    static void reflect(ClassInfo& info) { info.method<&EnterLog::OnStateEnter>("OnStateEnter"); }
    void OnStateEnter(const std::string& state) { entered.push_back(state); }
    std::vector<std::string> entered;
};

// Members are initialised in the order written, and each uses one above it, so they must not be
// reordered. The recorder is in place before the first frame, which is how it also sees both
// layers enter their starting states.
struct Rig {
    Runtime rt{testing_support::quietOptions()};
    GameObject& robot = rt.createObject("Robot");
    Animator& anim = robot.addComponent<Animator>(robotController());
    EnterLog& log = robot.addComponent<EnterLog>();
    void run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            rt.frame(kFrame);
    }
};

} // namespace

TEST(Animator, TriggerMovesTheMachineAndIsConsumed)
{
    Rig r;
    r.run(1);
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle"));
    EXPECT_TRUE(r.anim.currentState(0).isName("Base.Idle"));
    r.anim.setTrigger("Punch");
    EXPECT_TRUE(r.anim.getTrigger("Punch"));
    r.run(1);
    EXPECT_EQ(r.anim.currentState(0).fullName, "Base.Punch");
    EXPECT_FALSE(r.anim.getTrigger("Punch")) << "consumed by the transition";
    // A trigger no transition of the current state uses waits for one that does.
    r.anim.setTrigger("Punch");
    // Punch leaves after 24 frames and has faded out by about frame 30; the waiting trigger then
    // fires from Idle, so frame 35 falls early in the second punch.
    r.run(35); // Punch ends (0.4 s to exit time, 0.1 s fade)
    EXPECT_TRUE(r.anim.currentState(0).isName("Punch")) << "punched again out of Idle";
    EXPECT_FALSE(r.anim.getTrigger("Punch"));
    r.run(60);
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle"));
    EXPECT_EQ(r.log.entered,
              (std::vector<std::string>{"Base.Idle", "Action.Ready", "Base.Punch", "Base.Idle", "Base.Punch", "Base.Idle"}));
}

TEST(Animator, NormalisedTimeFollowsGameTimeAndStopsAtScaleZero)
{
    Rig r;
    // One second of a two-second state gives 0.5.
    r.run(60); // Idle is 2 s long
    EXPECT_NEAR(r.anim.currentState(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(r.anim.currentState(0).length, 2.0f);
    r.rt.time().setTimeScale(0.0f);
    r.anim.setTrigger("Punch");
    r.run(120);
    EXPECT_NEAR(r.anim.currentState(0).normalizedTime, 0.5f, 1e-3f);
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle")) << "stopped time holds transitions too";
    // The trigger is still pending from the stopped stretch; left set, it would pull the machine
    // into Punch as soon as time runs again.
    r.anim.resetTrigger("Punch");
    r.rt.time().setTimeScale(1.0f);
    r.anim.speed = 2.0f;
    // 90 frames are 1.5 s, doubled by speed to 3 s, which is 1.5 lengths of Idle: 0.5 + 1.5 = 2.0.
    // Normalised time keeps counting past 1 instead of wrapping.
    r.run(90);
    EXPECT_NEAR(r.anim.currentState(0).normalizedTime, 2.0f, 1e-3f) << "looping: one more loop and a half";
}

TEST(Animator, ExitTimeTransitionFadesIntoTheNextState)
{
    Rig r;
    r.anim.play("Base.Punch");
    r.run(23); // 0.383 s: normalised 0.77, before the 0.8 exit time
    EXPECT_FALSE(r.anim.isInTransition(0));
    r.run(1);
    ASSERT_TRUE(r.anim.isInTransition(0));
    EXPECT_TRUE(r.anim.nextState(0).isName("Idle"));
    // While a fade runs, the state being left still counts as current and the one being entered is
    // reported as next.
    EXPECT_TRUE(r.anim.currentState(0).isName("Punch"));
    // Three frames are 0.05 s, half of the 0.1 s fade.
    r.run(3);
    EXPECT_NEAR(r.anim.transitionProgress(0), 0.5f, 0.01f);
    r.run(3);
    EXPECT_FALSE(r.anim.isInTransition(0));
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle"));
    EXPECT_NEAR(r.anim.currentState(0).normalizedTime, (6 * kFrame) / 2.0f, 1e-3f) << "Idle ran during the fade";
}

TEST(Animator, AnyStateTransitionInterruptsWhateverPlays)
{
    Rig r;
    r.anim.setInteger("Mood", 3);
    r.run(1);
    ASSERT_TRUE(r.anim.currentState(1).isName("Dance"));
    r.anim.setTrigger("Hit");
    r.run(1);
    EXPECT_EQ(r.anim.currentState(1).fullName, "Action.Hit");
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle")) << "other layers carry on";
    r.anim.setTrigger("Hit");
    r.run(1);
    EXPECT_TRUE(r.anim.getTrigger("Hit")) << "no re-entry into the state it is in";
    // One frame of a 0.25 s state is about 0.067, so Hit has only just begun.
    EXPECT_LT(r.anim.currentState(1).normalizedTime, 0.1f);
    // Both resets are needed for Ready to hold: the pending trigger would fire Hit again from any
    // state, and Mood at 3 would lead on to Dance.
    r.anim.resetTrigger("Hit");
    r.anim.setInteger("Mood", 0);
    r.run(16); // Hit is 0.25 s
    EXPECT_TRUE(r.anim.currentState(1).isName("Ready"));
}

TEST(Animator, ConditionsCompareParameters)
{
    // One row per condition: a setter to run on a fresh animator and the state it should lead to.
    // A name starting with "Action." is looked up on layer 1, any other on layer 0.
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The second row sets Speed to exactly the 0.1 limit, which pins down that greater() is
    // strict.
    const Case cases[] = {
        {"float above", [](Animator& a) { a.setFloat("Speed", 0.5f); }, "Walk"},
        {"float not above", [](Animator& a) { a.setFloat("Speed", 0.1f); }, "Idle"},
        {"bool true", [](Animator& a) { a.setBool("Crouch", true); }, "Crouch"},
        {"bool false", [](Animator& a) { a.setBool("Crouch", false); }, "Idle"},
        {"int equal", [](Animator& a) { a.setInteger("Mood", 3); }, "Action.Dance"},
        {"int other", [](Animator& a) { a.setInteger("Mood", 2); }, "Action.Ready"},
    };
    for (const Case& c : cases) {
        // A new rig for each row keeps parameters from one case out of the next.
        Rig r;
        c.set(r.anim);
        // Half a second leaves room for the longest fade, 0.2 s, to finish, so currentState is the
        // state arrived at.
        r.run(30);
        const std::string expected = c.expected;
        const int layer = expected.rfind("Action.", 0) == 0 ? 1 : 0;
        EXPECT_TRUE(r.anim.currentState(layer).isName(expected)) << c.what << ": " << r.anim.currentState(layer).fullName;
    }
    // Back across: Walk returns to Idle when Speed drops.
    Rig r;
    r.anim.setFloat("Speed", 1.0f);
    r.run(30);
    r.anim.setFloat("Speed", 0.0f);
    r.run(30);
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle"));
}

TEST(Animator, DampedFloatEasesInWithoutOvershoot)
{
    Rig r;
    float previous = 0.0f;
    float atDampTime = 0.0f;
    for (int i = 1; i <= 120; ++i) {
        // No frames are run here: each call moves the stored value by one step of the time passed
        // in, so the loop itself plays the part of 120 frames.
        r.anim.setFloat("Speed", 1.0f, 0.2f, kFrame);
        float v = r.anim.getFloat("Speed");
        EXPECT_GE(v, previous) << "frame " << i;
        EXPECT_LE(v, 1.0f);
        previous = v;
        // Twelve steps of a sixtieth make 0.2 s, exactly the damping time. The value should then
        // be partly there, and close to the goal after ten such times.
        if (i == 12)
            atDampTime = v;
    }
    EXPECT_GT(atDampTime, 0.45f);
    EXPECT_LT(atDampTime, 0.75f);
    EXPECT_NEAR(previous, 1.0f, 0.01f);
    // Back down, same shape.
    for (int i = 0; i < 120; ++i)
        r.anim.setFloat("Speed", -1.0f, 0.2f, kFrame);
    EXPECT_NEAR(r.anim.getFloat("Speed"), -1.0f, 0.01f);
}

// Bad names and wrong types must leave the machine in Idle, read as false and be reported once
// each. Three calls use the unknown "Jump" yet give one line, and the total of three lines shows
// that nothing else was logged.
TEST(Animator, UnknownNamesAreLoggedOnceAndHarmless)
{
    Rig r;
    r.anim.setBool("Jump", true);
    r.anim.setBool("Jump", false);
    EXPECT_FALSE(r.anim.getBool("Jump"));
    r.anim.setBool("Speed", true); // a float, not a bool
    r.anim.play("Fly");
    r.run(2);
    EXPECT_EQ(r.rt.log().count("Animator: parameter 'Jump' does not exist (on 'Robot')"), 1u);
    EXPECT_EQ(r.rt.log().count("Animator: parameter 'Speed' is a float, not a bool (on 'Robot')"), 1u);
    EXPECT_EQ(r.rt.log().count("Animator: state 'Fly' does not exist (on 'Robot')"), 1u);
    EXPECT_EQ(r.rt.log().lines().size(), 3u);
    EXPECT_TRUE(r.anim.currentState(0).isName("Idle"));
}
