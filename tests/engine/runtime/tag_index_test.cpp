// The tag index answers exactly as a scan of every object would, through adds, retags and destruction.
#include <gtest/gtest.h>

#include <random>

#include "tests/support/Trace.h"

using namespace engine;

namespace {

// What the index must agree with: every live, active object of that tag, in creation order.
std::vector<GameObject*> scan(const Runtime& rt, Name tag)
{
    std::vector<GameObject*> out;
    for (const auto& o : rt.objects())
        if (o->tag() == tag && o->activeInHierarchy())
            out.push_back(o.get());
    return out;
}

// Renames its object as it goes, the way a wreck might stop counting as an enemy.
class RetagOnDestroy : public Behaviour<RetagOnDestroy> {
public:
    static constexpr std::string_view className = "RetagOnDestroy";
    static void reflect(ClassInfo&) {}
    void OnDestroy() override { gameObject().setTag("Wreck"); }
};

// Destroys every other object of its tag and makes one more while walking the list.
class Culler : public Behaviour<Culler> {
public:
    static constexpr std::string_view className = "Culler";
    static void reflect(ClassInfo&) {}
    void Update() override
    {
        for (GameObject* o : runtime().findAllWithTag("Enemy")) {
            if (o != &gameObject())
                runtime().destroy(*o);
            else
                runtime().createObject("late").setTag("Enemy");
        }
    }
};

} // namespace

TEST(TagIndex, FirstFoundIsTheEarliestCreatedWhateverTheOrderOfTagging)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& a = rt.createObject("a");
    GameObject& b = rt.createObject("b");
    GameObject& c = rt.createObject("c");
    c.setTag("Enemy");
    a.setTag("Enemy");
    b.setTag("Enemy");
    EXPECT_EQ(rt.findWithTag("Enemy").get(), &a);
    EXPECT_EQ(rt.findAllWithTag("Enemy"), (std::vector<GameObject*>{&a, &b, &c}));

    a.setTag("Player");
    EXPECT_EQ(rt.findWithTag("Enemy").get(), &b);
    EXPECT_EQ(rt.findWithTag("Player").get(), &a);
    b.setActive(false);
    EXPECT_EQ(rt.findWithTag("Enemy").get(), &c);
    a.setTag("Enemy");
    EXPECT_EQ(rt.findAllWithTag("Enemy"), (std::vector<GameObject*>{&a, &c}));
    EXPECT_FALSE(rt.findWithTag("Player"));
}

TEST(TagIndex, DestroyingWhileWalkingTheListIsSafe)
{
    Runtime rt(testing_support::quietOptions());
    for (int i = 0; i < 5; ++i)
        rt.createObject("enemy").setTag("Enemy");
    GameObject& culler = rt.createObject("culler");
    culler.setTag("Enemy");
    culler.addComponent<Culler>();
    rt.frame(0.02f);
    std::vector<GameObject*> left = rt.findAllWithTag("Enemy");
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0], &culler);
    EXPECT_EQ(left[1]->name(), "late");
    EXPECT_EQ(left, scan(rt, "Enemy"));
}

TEST(TagIndex, AnObjectRetaggedAsItIsDestroyedLeavesNoTrace)
{
    Runtime rt(testing_support::quietOptions());
    GameObject& parent = rt.createObject("enemy");
    parent.setTag("Enemy");
    rt.createObject("part", &parent).addComponent<RetagOnDestroy>();
    parent.addComponent<RetagOnDestroy>();
    rt.destroy(parent);
    EXPECT_EQ(rt.findWithTag("Enemy").get(), &parent); // still here until the frame ends
    rt.frame(0.02f);
    EXPECT_FALSE(rt.findWithTag("Enemy"));
    EXPECT_FALSE(rt.findWithTag("Wreck"));
    rt.createObject("fresh").setTag("Wreck");
    EXPECT_EQ(rt.findAllWithTag("Wreck").size(), 1u);
}

// Many random adds, retags, hides and destructions across frames; after each step the index and a
// full scan must agree, order included.
TEST(TagIndex, AgreesWithAFullScanThroughRandomChanges)
{
    Runtime rt(testing_support::quietOptions());
    const Name tags[] = {"Untagged", "Enemy", "Pedestrians", "Destroyable"};
    std::mt19937 rng(7);
    auto pick = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int step = 0; step < 600; ++step) {
        std::vector<GameObject*> live;
        for (const auto& o : rt.objects())
            if (!o->destroyPending())
                live.push_back(o.get());
        switch (live.empty() ? 0 : pick(6)) {
        case 0:
        case 1: {
            GameObject* parent = live.empty() || pick(2) ? nullptr : live[pick(live.size())];
            rt.createObject("o", parent).setTag(tags[pick(4)]);
            break;
        }
        case 2: live[pick(live.size())]->setTag(tags[pick(4)]); break;
        case 3: live[pick(live.size())]->setActive(pick(2) == 0); break;
        case 4: rt.destroy(*live[pick(live.size())]); break;
        case 5: rt.frame(0.02f); break;
        }
        for (Name tag : tags) {
            ASSERT_EQ(rt.findAllWithTag(tag), scan(rt, tag)) << "step " << step << " tag " << tag.str();
            auto all = scan(rt, tag);
            ASSERT_EQ(rt.findWithTag(tag).tryGet(), all.empty() ? nullptr : all.front()) << "step " << step;
        }
    }
}
