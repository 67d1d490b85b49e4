// Interface layout on different screens, and pointers pressing buttons, dragging sliders and working the on-screen controls.
#include <algorithm>

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "engine/ui/PointerRouter.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// Lays out interface elements on screens of known size and feeds pointers into them at window
// pixels worked out by hand. Clicks receives what buttons and sliders call, by method name, and
// keeps the results for comparison; Hud issues a drawing command in its GUI callback. Pointer
// events go straight to UiSystem or pass through PointerRouter, and their effect is read back from
// Clicks, the slider or Input. Layout coordinates grow upward from the bottom-left, while window
// pixels grow downward from the top-left.
class Clicks : public Behaviour<Clicks> {
public:
    static constexpr std::string_view className = "Clicks";
    static void reflect(ClassInfo& info) { info.method<&Clicks::Pressed>("Pressed").method<&Clicks::Volume>("Volume"); }
    void Pressed() { ++count; }
    void Volume(const float& v) { volume = v; }
    int count = 0;
    float volume = -1;
};

// Creates an element whose anchors are fractions of its parent, with y = 1 at the top. The size
// adds to the span between the anchors, so anchors {0, 0} to {1, 1} with size {0, 0} fill the
// parent.
GameObject& element(Runtime& rt, const char* name, GameObject* parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pos,
                    glm::vec2 size)
{
    auto& g = rt.createObject(name, parent);
    g.addComponent<UiRect>().place(aMin, aMax, pos, size);
    return g;
}

class Hud : public Behaviour<Hud> {
public:
    static constexpr std::string_view className = "Hud";
    void OnGUI() override
    {
        if (show)
            gui::drawTexture(runtime(), {10, 10, 64, 64}, tex);
    }
    TextureRef tex = Texture::solid({1, 0, 0, 1});
    bool show = true;
};

} // namespace

TEST(Canvas, AnchoredLayoutScalesWithTheScreen)
{
    Runtime rt(testing_support::quietOptions());
    auto& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    // A bar 400x40 anchored to the top-left corner, 20 px in; a full-screen panel; a centred child of the panel.
    auto& bar = element(rt, "Bar", &canvas, {0, 1}, {0, 1}, {20, -20}, {400, 40});
    // With the pivot at the top-left, the position {20, -20} places that corner: 20 right of and
    // 20 below the parent's corner.
    bar.getComponent<UiRect>()->pivot = {0, 1};
    auto& panel = element(rt, "Panel", &canvas, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& inner = element(rt, "Inner", &panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {200, 50});
    auto& ui = rt.service<UiSystem>();

    // The layout is authored for 1280x720, so the other screens scale it by 2 and by 0.5. Inner on
    // the smallest: its centre is at x 320 and y 180 - 50 = 130, and half its scaled size of
    // 100x25 comes off, giving 270 and 117.5.
    struct Case {
        glm::ivec2 screen;
        ScreenRect bar, panel, inner;
    } cases[] = {
        {{1280, 720}, {20, 20, 400, 40}, {0, 0, 1280, 720}, {540, 235, 200, 50}},
        {{2560, 1440}, {40, 40, 800, 80}, {0, 0, 2560, 1440}, {1080, 470, 400, 100}},
        {{640, 360}, {10, 10, 200, 20}, {0, 0, 640, 360}, {270, 117.5f, 100, 25}},
    };
    for (const auto& c : cases) {
        ui.setScreenSize(c.screen);
        auto check = [&](GameObject& g, const ScreenRect& want) {
            ScreenRect got = ui.rectOf(*g.getComponent<UiRect>());
            EXPECT_NEAR(got.x, want.x, 0.01f) << g.name() << " at " << c.screen.x;
            EXPECT_NEAR(got.y, want.y, 0.01f) << g.name() << " at " << c.screen.x;
            EXPECT_NEAR(got.w, want.w, 0.01f) << g.name() << " at " << c.screen.x;
            EXPECT_NEAR(got.h, want.h, 0.01f) << g.name() << " at " << c.screen.x;
        };
        check(bar, c.bar);
        check(panel, c.panel);
        check(inner, c.inner);
    }
    panel.setActive(false);
    // Inner is still active itself but goes with its parent, which leaves Bar alone.
    ASSERT_EQ(ui.layout().size(), 1u) << "hidden panels and their children are not laid out";
    EXPECT_EQ(ui.layout()[0].object, &bar);
}

// A canvas that fits inside keeps its whole reference area on screen, however the screen's shape differs.
TEST(Canvas, FittingKeepsTheWholeLayoutOnScreen)
{
    Runtime rt(testing_support::quietOptions());
    auto& canvas = element(rt, "Canvas", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    canvas.addComponent<Canvas>().fitInside = true;
    // The reference area's corners: bottom left, top right.
    auto& low = element(rt, "Low", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {-620, -340}, {40, 40});
    auto& high = element(rt, "High", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {620, 340}, {40, 40});
    auto& ui = rt.service<UiSystem>();
    for (glm::ivec2 screen : {glm::ivec2{1280, 720}, {844, 390}, {1024, 768}, {1920, 1080}, {720, 1280}}) {
        ui.setScreenSize(screen);
        const float scale = std::min(screen.x / 1280.0f, screen.y / 720.0f);
        for (GameObject* g : {&low, &high}) {
            ScreenRect r = ui.rectOf(*g->getComponent<UiRect>());
            EXPECT_GE(r.x, -0.01f) << g->name() << " at " << screen.x << "x" << screen.y;
            EXPECT_GE(r.y, -0.01f) << g->name() << " at " << screen.x << "x" << screen.y;
            EXPECT_LE(r.x + r.w, screen.x + 0.01f) << g->name() << " at " << screen.x << "x" << screen.y;
            EXPECT_LE(r.y + r.h, screen.y + 0.01f) << g->name() << " at " << screen.x << "x" << screen.y;
            EXPECT_NEAR(r.w, 40.0f * scale, 0.01f);
        }
    }
}

TEST(Canvas, PointersPressButtonsAndDragSliders)
{
    Runtime rt(testing_support::quietOptions());
    auto& canvas = rt.createObject("Canvas");
    auto& target = rt.createObject("Target").addComponent<Clicks>();
    auto& play = element(rt, "Play", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    play.addComponent<Button>().call(target, "Pressed");
    auto& cover = element(rt, "Cover", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {40, 40});
    cover.addComponent<Button>(); // drawn later, so on top of the centre of Play
    auto& slider = element(rt, "Volume", &canvas, {0.5f, 0}, {0.5f, 0}, {0, 50}, {400, 20});
    auto& s = slider.addComponent<Slider>();
    s.onValueChanged.push_back(UiBinding{Ref<Component>(target), Name("Volume"), std::nullopt, {}, true});
    auto& ui = rt.service<UiSystem>();
    rt.frame(0.02f);

    // Play spans x 540..740, y 310..410 on 1280x720.
    struct Tap {
        const char* what;
        glm::vec2 down, up;
        int pointer;
        int expected;
    } taps[] = {
        {"mouse click", {560, 320}, {560, 320}, -1, 1},
        {"finger tap", {720, 400}, {722, 398}, 5, 1},
        {"dragged off before letting go", {560, 320}, {900, 320}, -1, 0},
        {"on the covering button", {640, 360}, {640, 360}, -1, 0},
        {"outside", {100, 100}, {100, 100}, 2, 0},
    };
    for (const auto& t : taps) {
        int before = target.count;
        ui.pointerDown(t.pointer, t.down);
        ui.pointerMove(t.pointer, t.up);
        ui.pointerUp(t.pointer, t.up);
        EXPECT_EQ(target.count - before, t.expected) << t.what;
    }
    play.getComponent<Button>()->interactable = false;
    ui.pointerDown(-1, {560, 320});
    ui.pointerUp(-1, {560, 320});
    EXPECT_EQ(target.count, 2) << "not interactable";

    // Slider spans x 440..840 at the bottom (y 660..680); its track the left three quarters, its value the rest.
    ui.pointerDown(3, {515, 670});
    EXPECT_FLOAT_EQ(s.value(), 0.25f);
    ui.pointerMove(3, {665, 100}); // drags keep hold of the slider even off its rectangle
    EXPECT_FLOAT_EQ(s.value(), 0.75f);
    ui.pointerMove(3, {2000, 670});
    ui.pointerUp(3, {2000, 670});
    EXPECT_FLOAT_EQ(s.value(), 1.0f);
    EXPECT_FLOAT_EQ(target.volume, 1.0f);
    EXPECT_TRUE(ui.overInterface({540, 670}));
    EXPECT_FALSE(ui.overInterface({100, 100}));
}

TEST(Canvas, OnScreenStickAndButtonFeedInput)
{
    Runtime rt(testing_support::quietOptions());
    auto& canvas = rt.createObject("Canvas");
    auto& stick = element(rt, "Stick", &canvas, {0, 0}, {0, 0}, {150, 150}, {200, 200});
    auto& j = stick.addComponent<VirtualJoystick>();
    // The tilt is the pointer's offset divided by this radius, so 40 px give 0.5.
    j.radius = 80;
    auto& jump = element(rt, "JumpButton", &canvas, {1, 0}, {1, 0}, {-150, 150}, {120, 120});
    jump.addComponent<VirtualButton>("Jump");
    auto& ui = rt.service<UiSystem>();
    Input& in = rt.input();
    rt.frame(0.02f);

    // Stick centre at (150, 570) in window pixels; the jump button centre at (1130, 570).
    ui.pointerDown(1, {150, 570});
    ui.pointerMove(1, {190, 530}); // right and up by half the radius
    // The offset is (40, -40). Window y grows downward, so the vertical axis has the opposite sign
    // and upward reads as positive.
    EXPECT_NEAR(in.axis("Horizontal"), 0.5f, 1e-4f);
    EXPECT_NEAR(in.axis("Vertical"), 0.5f, 1e-4f);
    ui.pointerMove(1, {150, 900}); // far down: clamped to a full tilt
    // 330 px down is more than four radii, yet the axis stops at -1.
    EXPECT_NEAR(in.axis("Vertical"), -1.0f, 1e-4f);
    ui.pointerDown(2, {1130, 570}); // a second finger on the jump button meanwhile
    EXPECT_TRUE(in.getButtonDown("Jump"));
    in.setKey("A", true); // the keyboard says left, the stick says down: both are felt
    // The stick is straight below its centre and gives no horizontal tilt, so the full -1 comes
    // from the key.
    EXPECT_NEAR(in.axis("Horizontal"), -1.0f, 1e-4f);
    in.setKey("A", false);
    // Lifting the first finger centres the stick without disturbing the second, which still holds
    // Jump.
    ui.pointerUp(1, {150, 900});
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_EQ(in.axis("Vertical"), 0.0f);
    EXPECT_TRUE(in.getButton("Jump"));
    jump.setActive(false); // hiding the button lets go of it
    EXPECT_FALSE(in.getButton("Jump"));
}

TEST(Gui, OnGuiCommandsLastOneFrameAndStayInTheirRuntime)
{
    Runtime rt(testing_support::quietOptions());
    Runtime other(testing_support::quietOptions());
    auto& hud = rt.createObject("Hud").addComponent<Hud>();
    auto& otherHud = other.createObject("Hud").addComponent<Hud>();
    rt.frame(0.02f);
    other.frame(0.02f);
    ASSERT_EQ(gui::commands(rt).size(), 1u);
    EXPECT_EQ(gui::commands(rt)[0].texture, hud.tex);
    ASSERT_EQ(gui::commands(other).size(), 1u);
    EXPECT_EQ(gui::commands(other)[0].texture, otherHud.tex);
    // With show off, the next frame of this runtime issues no command, so its list must be empty.
    // The other runtime runs no frame here and has to keep the command from its last one.
    hud.show = false;
    rt.frame(0.02f);
    EXPECT_TRUE(gui::commands(rt).empty());
    EXPECT_EQ(gui::commands(other).size(), 1u) << "a frame of one runtime cleared the other's record";
}

TEST(PointerRouter, FingersAreCountedAndALostFocusLiftsEveryOne)
{
    Runtime rt(testing_support::quietOptions());
    auto& canvas = rt.createObject("Canvas");
    auto& ok = element(rt, "OK", &canvas, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
    auto& clicks = canvas.addComponent<Clicks>();
    ok.addComponent<Button>().call(clicks, "Pressed");
    auto& stick = element(rt, "Stick", &canvas, {0, 0}, {0, 0}, {170, 170}, {220, 220});
    stick.addComponent<VirtualJoystick>();
    rt.frame(1.0f / 60.0f);
    auto& pointers = rt.service<PointerRouter>();
    Input& in = rt.input();

    pointers.fingerDown(0, {170, 550});
    // The stick's centre is at (170, 550). The radius is left at its default, and 80 px to the
    // right is expected to reach full tilt.
    pointers.fingerMove(0, {250, 550});
    pointers.fingerDown(4, {640, 360});
    // Touches are counted wherever they land, one on the stick and one on the button.
    EXPECT_EQ(in.touchCount(), 2);
    EXPECT_EQ(in.axis("Horizontal"), 1.0f);
    pointers.fingerMove(9, {0, 0}); // never went down: nothing
    pointers.fingerUp(4, {640, 360});
    EXPECT_EQ(clicks.count, 1); // down and up on the button: a tap
    EXPECT_EQ(in.touchCount(), 1);

    // The same finger number goes down again after its lift and counts as a new touch.
    pointers.fingerDown(4, {640, 360});
    // Finger 0 still holds the stick, so two fingers and the mouse button are down when everything
    // is released.
    pointers.mouseButton(0, true, {640, 360});
    pointers.releaseAll();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.axis("Horizontal"), 0.0f);
    EXPECT_FALSE(in.getMouseButton(0));
    // The finger lifts where it was, over the button, so it taps as a lift there would; the mouse button,
    // cut short, only lets go.
    EXPECT_EQ(clicks.count, 2);
}
