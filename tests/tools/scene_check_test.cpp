// The scene check over small hand-made scenes: what it reports, and what it lets be.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/messages/Fields.h"
#include "engine/scene/Prefab.h"
#include "tools/scenecheck/SceneCheck.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// The sender under test, with required and optional references, a list, a template, and one send
// of each form: a fixed message with an int, a message named by a field, and one addressed to a
// tag. It has no reflected methods itself, so a button bound to it finds nothing to call.
class Thrower : public Behaviour<Thrower> {
public:
    static constexpr std::string_view className = "Thrower";
    static void reflect(ClassInfo& info)
    {
        // optional() applies to the field declared just before it, so `spare` can stay unset in
        // the wired scene without a finding. The closing `true` lets an object above the tagged
        // one answer for it.
        info.field("target", &Thrower::target)
            .field("spare", &Thrower::spare)
            .optional()
            .field("crates", &Thrower::crates)
            .field("shot", &Thrower::shot)
            .field("message", &Thrower::message)
            .sends<int>("Hit", "target")
            .sendsNamedBy("message", "target")
            .sendsToTagged("Collapse", "Crate", true);
    }
    void Awake() override { ++woken; }
    Ref<GameObject> target;
    Ref<GameObject> spare;
    std::vector<Ref<GameObject>> crates;
    PrefabRef shot;
    std::string message = "Collapse";
    // Shared by all Throwers of the process, so a test has to zero it after its scene is built and
    // before it counts.
    static inline int woken = 0;
};

// The receiver that satisfies Thrower: Hit matches the int that is sent, and Collapse needs no
// argument.
class Takes : public Behaviour<Takes> {
public:
    static constexpr std::string_view className = "Takes";
    static void reflect(ClassInfo& info) { info.method<&Takes::Hit>("Hit").method<&Takes::Collapse>("Collapse"); }
    void Hit(int) {}
    void Collapse() {}
};

// Same method names as Takes, but Hit wants text. Swapping it in breaks only the "Hit" send,
// because a Collapse without an argument still matches.
class TakesText : public Behaviour<TakesText> {
public:
    static constexpr std::string_view className = "TakesText";
    static void reflect(ClassInfo& info) { info.method<&TakesText::Hit>("Hit").method<&TakesText::Collapse>("Collapse"); }
    void Hit(const std::string&) {}
    void Collapse() {}
};

// A scene with nothing to report, which each test then spoils or extends. `rt` has to stay the
// first member: the references below are initialised from it in declaration order.
struct Scene {
    Runtime rt{testing_support::quietOptions()};
    GameObject& thrower = rt.createObject("thrower");
    Thrower& t = thrower.addComponent<Thrower>();
    GameObject& target = rt.createObject("target");
    GameObject& crateParent = rt.createObject("pile");
    GameObject& crate = rt.createObject("crate", &crateParent);

    Scene()
    {
        target.addComponent<Takes>();
        crateParent.addComponent<Takes>(); // a crate's pile answers for it
        crate.setTag("Crate");
        t.target = &target;
        t.crates = {Ref<GameObject>(&crate)};
        t.shot = makePrefab("Shot", [](GameObject&) {});
        // One button with both kinds of binding, a method call and an object to show, so the
        // faultless scene covers both paths of the button check.
        rt.createObject("ok").addComponent<Button>().call(*crateParent.getComponent<Takes>(), "Collapse").show(crate);
    }
    Button& button() { return rt.createObject("button").addComponent<Button>(); }
    std::vector<std::string> check() { return SceneCheck("S").run(rt); }
};

} // namespace

TEST(SceneCheck, AWiredSceneHasNoFindings)
{
    Scene s;
    EXPECT_EQ(s.check(), std::vector<std::string>{});
}

TEST(SceneCheck, ReportsEachFaultOfAScene)
{
    // Each case breaks one thing and lists the complete findings in sorted order, so a side effect
    // that adds a line fails the case too. The lambdas capture nothing, which lets them convert to
    // the plain function pointer.
    const struct {
        const char* what;
        void (*spoil)(Scene&);
        std::vector<std::string> findings;
    } cases[] = {
        {"unset reference", [](Scene& s) { s.t.target = {}; }, {"S: Thrower on 'thrower'.target is unset"}},
        {"destroyed reference",
         [](Scene& s) {
             s.rt.destroy(s.target);
             // The frame carries out the destruction, after which the reference reads as unset.
             // The two sends to that target add no lines of their own, since a send without a
             // target object is passed over.
             s.rt.frame(0.01f);
         },
         {"S: Thrower on 'thrower'.target is unset"}},
        {"empty list", [](Scene& s) { s.t.crates.clear(); }, {"S: Thrower on 'thrower'.crates is empty"}},
        {"unset list entry",
         [](Scene& s) { s.t.crates.push_back({}); },
         {"S: Thrower on 'thrower'.crates[1] is unset"}},
        {"unset template", [](Scene& s) { s.t.shot = {}; }, {"S: Thrower on 'thrower'.shot is unset"}},
        {"target takes the message with another argument",
         [](Scene& s) {
             s.rt.destroy(*s.target.getComponent<Takes>());
             // Takes has to be really gone before the check, or its Hit(int) would still answer
             // beside TakesText.
             s.rt.frame(0.01f);
             s.target.addComponent<TakesText>();
         },
         {"S: Thrower on 'thrower' sends \"Hit\" (with int) to .target 'target', where nothing takes it"}},
        {"message named by a field",
         [](Scene& s) { s.t.message = "Miss"; },
         {"S: Thrower on 'thrower' sends \"Miss\" to .target 'target', where nothing takes it"}},
        {"no message named", [](Scene& s) { s.t.message.clear(); }, {"S: Thrower on 'thrower'.message names no message"}},
        {"tagged object nobody above answers for",
         [](Scene& s) { s.crate.setParent(nullptr); },
         {"S: 'crate' (tagged \"Crate\") takes no \"Collapse\", which Thrower sends to such objects"}},
        {"unset reference inside a template",
         [](Scene& s) { s.t.shot = makePrefab("Shot", [](GameObject& root) { root.addComponent<Thrower>(); }); },
         {"S: Thrower on '(templates)/Shot'.crates is empty", "S: Thrower on '(templates)/Shot'.shot is unset",
          "S: Thrower on '(templates)/Shot'.target is unset"}},
        {"button calling a method its target lacks",
         [](Scene& s) { s.button().callWith(s.t, "Collapse", "now"); },
         {"S: Button on 'button'.onClick[0] calls \"Collapse\", which Thrower on 'thrower' does not take"}},
        {"button calling a method that wants another argument",
         [](Scene& s) { s.button().call(*s.target.getComponent<Takes>(), "Hit"); },
         {"S: Button on 'button'.onClick[0] calls \"Hit\", which Takes on 'target' does not take"}},
        {"button bound to a destroyed target",
         [](Scene& s) {
             // The binding is made while the target lives and the target is destroyed afterwards,
             // so both the button and Thrower's own field lose it: two findings from one fault.
             s.button().call(*s.target.getComponent<Takes>(), "Collapse");
             s.rt.destroy(s.target);
             s.rt.frame(0.01f);
         },
         {"S: Button on 'button'.onClick[0] calls \"Collapse\" on an unset target", "S: Thrower on 'thrower'.target is unset"}},
    };
    for (const auto& c : cases) {
        // A new scene for each case, as the spoiling is never undone.
        Scene s;
        c.spoil(s);
        EXPECT_EQ(s.check(), c.findings) << c.what;
    }
}

TEST(SceneCheck, LeavesSkippedGroupsOutAndWakesNothingInTemplates)
{
    Scene s;
    GameObject& hidden = s.rt.createObject("otherLevel");
    hidden.setActive(false);
    // This Thrower has nothing set and would bring findings for target, crates and shot; only the
    // skip of its parent keeps the result empty.
    s.rt.createObject("loose", &hidden).addComponent<Thrower>();
    // A template with all its required fields set and a receiver on its own root, so looking into
    // it must add no finding. Its `shot` holds a second template, which makes the check follow
    // templates inside templates.
    s.t.shot = makePrefab("Shot", [](GameObject& root) {
        Thrower& inner = root.addComponent<Thrower>();
        inner.target = &root;
        inner.crates = {Ref<GameObject>(&root)};
        inner.shot = makePrefab("Inner", [](GameObject&) {});
        root.addComponent<Takes>();
    });
    // Clears what building the scene may have counted, so that a count above zero can only come
    // from the check waking a template's Thrower.
    Thrower::woken = 0;
    EXPECT_EQ(SceneCheck("S").skip(hidden).run(s.rt), std::vector<std::string>{});
    EXPECT_EQ(Thrower::woken, 0);
    s.rt.frame(0.01f);
    EXPECT_EQ(s.rt.findPath("(templates)"), nullptr); // gone again at the end of the frame
}
