// Messages by name, and the missing-object rule around every call into a component.
#include <gtest/gtest.h>

#include "tests/support/Trace.h"

using namespace engine;
using testing_support::Events;
using testing_support::Tracer;

namespace {

// Works beside the Tracer components, which note the messages they receive in an Events list that
// the tests compare. This one instead fails halfway through Update() on purpose, and its two
// counters show how far each call got: one is raised before the throwing line, the other after it.
// The exception has to end that one call and reach the log, without leaving rt.frame().
class Careless : public Behaviour<Careless> {
public:
    static constexpr std::string_view className = "Careless";
    static void reflect(ClassInfo& info) { info.method<&Careless::Poke>("Poke"); }
    void Update() override
    {
        ++steps;                          // done before the failing step: stays done
        runtime().findWithTag("Nobody")->setActive(false); // no such object: throws
        ++after;
    }
    void Poke() { ++steps; }
    int steps = 0, after = 0;
};

} // namespace

TEST(Messages, ReachEveryComponentThatHasTheName)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("o");
    o.addComponent<Tracer>(ev, "one");
    o.addComponent<Tracer>(ev, "two");
    // Drops whatever the tracers noted while they were being added, so that only messages are
    // compared.
    ev.clear();
    // The result is the number of components that took the message, and they take it in the order
    // they were added.
    EXPECT_EQ(send(o, "Ping"), 2);
    EXPECT_EQ(send(o, "Hit", 20), 2);
    EXPECT_EQ(ev, (Events{"one.Ping", "two.Ping", "one.Hit 20", "two.Hit 20"}));
    // A method without parameters takes a message with an argument; a wrong argument type does not.
    ev.clear();
    EXPECT_EQ(send(o, "Ping", std::string("x")), 2);
    // Both tracers have a Hit, but neither can take a string, so the count is 0. NotRequired is
    // passed because nobody is expected to accept it.
    EXPECT_EQ(send(o, "Hit", std::string("x"), Receiver::NotRequired), 0);
    EXPECT_EQ(ev.size(), 2u);
}

TEST(Messages, RequiredReceiverLogsAnErrorWhenNoneTakesIt)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("lonely");
    // The same message goes out twice with only the receiver flag changed: the first leaves the
    // log empty, the second adds one error that names the message.
    EXPECT_EQ(send(o, "ApplyDamage", 5, Receiver::NotRequired), 0);
    EXPECT_TRUE(rt.log().lines().empty());
    EXPECT_EQ(send(o, "ApplyDamage", 5, Receiver::Required), 0);
    ASSERT_EQ(rt.log().lines().size(), 1u);
    EXPECT_EQ(rt.log().lines()[0].level, LogLevel::Error);
    EXPECT_NE(rt.log().lines()[0].text.find("ApplyDamage"), std::string::npos);
}

TEST(Messages, InactiveObjectsReceiveNothingAndUpwardsWalksParents)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& root = rt.createObject("root");
    GameObject& mid = rt.createObject("mid", &root);
    GameObject& leaf = rt.createObject("leaf", &mid);
    root.addComponent<Tracer>(ev, "root");
    leaf.addComponent<Tracer>(ev, "leaf");
    ev.clear();
    // The object in the middle has no tracer, so the walk has to go on past it to reach the root.
    EXPECT_EQ(sendUpwards(leaf, "Ping"), 2);
    EXPECT_EQ(ev, (Events{"leaf.Ping", "root.Ping"}));
    // The leaf's own flag is untouched; an inactive parent is enough to cut it off, while the root
    // above still receives.
    mid.setActive(false);
    ev.clear();
    EXPECT_EQ(send(leaf, "Ping", Receiver::NotRequired), 0);
    EXPECT_EQ(send(root, "Ping"), 1);
}

TEST(MissingObject, HandlerStopsAtTheFailingStepAndTheNextCallStartsAfresh)
{
    Runtime rt(testing_support::quietOptions());
    auto& c = rt.createObject("c").addComponent<Careless>();
    // Two frames call Update() twice: steps reaches 2, after stays 0, and each failure logs one
    // line. The first failure does not stop the component from being updated again.
    rt.frame(0.016f);
    rt.frame(0.016f);
    EXPECT_EQ(c.steps, 2);
    EXPECT_EQ(c.after, 0);
    ASSERT_EQ(rt.log().lines().size(), 2u);
    const std::string& line = rt.log().lines()[0].text;
    EXPECT_NE(line.find("MissingObject"), std::string::npos) << line;
    EXPECT_NE(line.find("Careless.Update"), std::string::npos) << line;
}

TEST(MissingObject, DestroyedReferencesThrowAndEmptyLookupsThrow)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("o");
    Ref<GameObject> ref(o);
    // Looking for a component that is not there gives an empty reference and does not throw; only
    // using it does.
    Ref<Tracer> none = o.getComponent<Tracer>();
    EXPECT_FALSE(none);
    EXPECT_THROW(none->Ping(), MissingObject);
    rt.destroy(o);
    EXPECT_TRUE(ref.valid()); // gone only at the end of the frame
    rt.frame(0.016f);
    EXPECT_FALSE(ref.valid());
    EXPECT_THROW(ref->name(), MissingObject);
    // A slot reused by a new object does not revive the old handle.
    GameObject& fresh = rt.createObject("fresh");
    EXPECT_FALSE(ref.valid());
    EXPECT_TRUE(Ref<GameObject>(fresh).valid());
}

TEST(Messages, RepeatedMessagesFollowComponentsAddedAndRemoved)
{
    Events ev;
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("o");
    auto& first = o.addComponent<Tracer>(ev, "one");
    EXPECT_EQ(send(o, "Ping"), 1);
    EXPECT_EQ(send(o, "Ping"), 1); // cached
    o.addComponent<Tracer>(ev, "two");
    // A count of 1 here would mean the receivers remembered from the earlier sends were used
    // although a component has been added since.
    EXPECT_EQ(send(o, "Ping"), 2);
    rt.destroy(first);
    // Removal takes effect at the end of a frame, so one has to run before the count can drop.
    rt.frame(0.016f);
    ev.clear();
    EXPECT_EQ(send(o, "Ping"), 1);
    EXPECT_EQ(ev, (Events{"two.Ping"}));
    EXPECT_EQ(send(o, "Hit", 3), 1); // another message on the same object
    // Going back to the first name checks that receivers remembered for one message are not used
    // for another.
    EXPECT_EQ(send(o, "Ping"), 1);
    o.setActive(false);
    EXPECT_EQ(send(o, "Ping", Receiver::NotRequired), 0);
}

namespace {
// One field for each type whose checks are tested. They are registered by name, so the test can
// write them through the class info instead of directly.
struct Holder : Behaviour<Holder> {
    static constexpr std::string_view className = "FieldHolder";
    static void reflect(ClassInfo& info) { info.field("n", &Holder::n).field("f", &Holder::f).field("b", &Holder::b); }
    int32_t n = 7;
    float f = 1.5f;
    bool b = false;
};
} // namespace

TEST(Fields, WritesCheckTypeAndRangeAndChangeNothingWhenRefused)
{
    Runtime rt(testing_support::quietOptions());
    auto& h = rt.createObject("h").addComponent<Holder>();
    const ClassInfo& info = h.info();
    struct Case {
        const char* field;
        FieldValue value;
        bool ok;
    };
    // An int field takes a double only if it is whole and fits: 3.0 is stored as 3, 3.5 is refused
    // rather than rounded, and 1 << 40 needs more than 32 bits. A float takes whole numbers but
    // not 1e300, and a bool takes nothing but a bool.
    for (const Case& c : {Case{"n", int64_t{12}, true}, Case{"n", 3.0, true}, Case{"n", 3.5, false},
                          Case{"n", 1e300, false}, Case{"n", int64_t{1} << 40, false}, Case{"n", std::string("x"), false},
                          Case{"f", 2.25, true}, Case{"f", 1e300, false}, Case{"f", int64_t{4}, true},
                          Case{"b", true, true}, Case{"b", int64_t{1}, false}}) {
        int32_t n = h.n;
        float f = h.f;
        bool b = h.b;
        // An empty text means the write was accepted; otherwise it says why not.
        std::string error = info.field(c.field)->set(h, c.value);
        EXPECT_EQ(error.empty(), c.ok) << c.field << ": " << error;
        if (!c.ok) {
            EXPECT_TRUE(h.n == n && h.f == f && h.b == b) << c.field;
        }
    }
    // The accepted writes to n were 12 and then 3.0, so 3 is left after the refusals. Integer
    // fields are read back as 64-bit values.
    EXPECT_EQ(std::get<int64_t>(info.field("n")->get(h)), 3);
}
