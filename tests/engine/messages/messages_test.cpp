// Messages by name, and the missing-object rule around every call into a component.
#include <gtest/gtest.h>

#include "tests/engine/runtime/Trace.h"

using namespace engine;
using testing_support::Events;
using testing_support::Tracer;

namespace {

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
    ev.clear();
    EXPECT_EQ(send(o, "Ping"), 2);
    EXPECT_EQ(send(o, "Hit", 20), 2);
    EXPECT_EQ(ev, (Events{"one.Ping", "two.Ping", "one.Hit 20", "two.Hit 20"}));
    // A method without parameters takes a message with an argument; a wrong argument type does not.
    ev.clear();
    EXPECT_EQ(send(o, "Ping", std::string("x")), 2);
    EXPECT_EQ(send(o, "Hit", std::string("x"), Receiver::NotRequired), 0);
    EXPECT_EQ(ev.size(), 2u);
}

TEST(Messages, RequiredReceiverLogsAnErrorWhenNoneTakesIt)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& o = rt.createObject("lonely");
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
    EXPECT_EQ(sendUpwards(leaf, "Ping"), 2);
    EXPECT_EQ(ev, (Events{"leaf.Ping", "root.Ping"}));
    mid.setActive(false);
    ev.clear();
    EXPECT_EQ(send(leaf, "Ping", Receiver::NotRequired), 0);
    EXPECT_EQ(send(root, "Ping"), 1);
}

TEST(MissingObject, HandlerStopsAtTheFailingStepAndTheNextCallStartsAfresh)
{
    Runtime rt(testing_support::quietOptions());
    auto& c = rt.createObject("c").addComponent<Careless>();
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
    EXPECT_EQ(send(o, "Ping"), 2);
    rt.destroy(first);
    rt.frame(0.016f);
    ev.clear();
    EXPECT_EQ(send(o, "Ping"), 1);
    EXPECT_EQ(ev, (Events{"two.Ping"}));
    EXPECT_EQ(send(o, "Hit", 3), 1); // another message on the same object
    EXPECT_EQ(send(o, "Ping"), 1);
    o.setActive(false);
    EXPECT_EQ(send(o, "Ping", Receiver::NotRequired), 0);
}
