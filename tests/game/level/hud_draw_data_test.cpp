// The gameplay interface as the draw data it hands the renderer, read with no picture drawn: what a player
// would see of the bars, their labels and the sights, on the renderer's screen.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Widgets.h"
#include "game/hero/HeroGuns.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::UiDrawItem;
using engine::UiDrawList;
using testing_support::GameFixture;

const UiDrawItem* textItem(const UiDrawList& list, const std::string& text)
{
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const UiDrawItem& d) { return d.kind == UiDrawItem::Kind::Text && d.text == text; });
    return it == list.end() ? nullptr : &*it;
}

// The drawn part of a bar: the item in its colour that starts at its corner (its frame lies under it).
const UiDrawItem* barItem(const UiDrawList& list, const engine::GameObject& bar)
{
    auto& rect = *bar.getComponent<engine::UiRect>();
    const engine::ScreenRect at = bar.runtime().service<engine::UiSystem>().rectOf(rect);
    for (const UiDrawItem& d : list)
        if (d.kind != UiDrawItem::Kind::Text && d.color == rect.color && d.min == glm::vec2(at.x, at.y) &&
            d.max.y == at.y + at.h)
            return &d;
    return nullptr;
}

class HudDraw : public GameFixture {
public:
    HudDraw()
    {
        playLevel(1);
        click("ObjectiveOK");
        frame();
    }
    UiDrawList retained()
    {
        UiDrawList list;
        rt->service<engine::UiSystem>().retained(list);
        return list;
    }
};

TEST(HudDrawData, BarsDrawAsFarAsTheyAreFilledAndLabelsAsTheyRead)
{
    HudDraw g;
    auto& ui = g.rt->service<engine::UiSystem>();
    struct Case {
        const char* bar;
        const char* label;
        float fill;
    };
    for (const Case& c : {Case{"Canvas/Hud/HealthBarBack/HealthBar", "生命 HP", 0.25f}, Case{"Canvas/Hud/StaminaBarBack/StaminaBar", "体力 Stamina", 1.0f},
                          Case{"Canvas/Hud/ExpBarBack/ExpBar", "能量 Energy", 0.6f}, Case{"Canvas/Hud/StarsBack/Stars", "星 Stars", 0.5f}}) {
        engine::GameObject& bar = g.object(c.bar);
        bar.getComponent<engine::Image>()->setFillAmount(c.fill);
        const engine::ScreenRect at = ui.rectOf(*bar.getComponent<engine::UiRect>());
        const UiDrawList list = g.retained();
        const UiDrawItem* drawn = barItem(list, bar);
        ASSERT_NE(drawn, nullptr) << c.bar;
        EXPECT_NEAR(drawn->max.x - drawn->min.x, at.w * c.fill, 0.01f) << c.bar;
        const UiDrawItem* label = textItem(list, c.label);
        ASSERT_NE(label, nullptr) << c.label;
        EXPECT_GT(label->fontSize, 0.0f);
    }
    // An empty bar draws nothing at all.
    engine::GameObject& stars = g.object("Canvas/Hud/StarsBack/Stars");
    stars.getComponent<engine::Image>()->setFillAmount(0.0f);
    EXPECT_EQ(barItem(g.retained(), stars), nullptr);
}

// The renderer's screen is the only one: the interface lays out on whatever size it is given.
TEST(HudDrawData, TheInterfaceLaysOutOnTheRenderersScreen)
{
    HudDraw g;
    auto& ui = g.rt->service<engine::UiSystem>();
    auto& render = g.rt->service<engine::RenderService>();
    engine::GameObject& health = g.object("Canvas/Hud/HealthBarBack/HealthBar");
    auto& bar = *health.getComponent<engine::UiRect>();
    const float small = ui.rectOf(bar).w;
    render.setScreenSize({1920, 1080});
    EXPECT_EQ(ui.screenSize(), glm::ivec2(1920, 1080));
    EXPECT_NEAR(ui.rectOf(bar).w, small * 1.5f, 0.01f);
    const UiDrawList list = g.retained(); // the item found points into it
    const UiDrawItem* drawn = barItem(list, health);
    ASSERT_NE(drawn, nullptr);
    EXPECT_NEAR(drawn->max.x - drawn->min.x, small * 1.5f, 0.01f);
}

// The immediate pass comes over as it was recorded: the robot's sights at the screen centre.
TEST(HudDrawData, TheSightsOfShootingModeAreImmediateDrawData)
{
    HudDraw g;
    g.click("ShootStart");
    g.frame(5);
    auto* gun = g.rt->findObjectsOfType<game::bulletInstantiation>().front();
    UiDrawList list;
    g.rt->service<engine::UiSystem>().immediate(list);
    auto sights = std::find_if(list.begin(), list.end(), [&](const UiDrawItem& d) { return d.texture == gun->crosshairImage; });
    ASSERT_NE(sights, list.end());
    EXPECT_EQ(sights->kind, UiDrawItem::Kind::Image);
    const glm::vec2 screen(g.rt->service<engine::RenderService>().screenSize());
    EXPECT_NEAR((sights->min.x + sights->max.x) * 0.5f, screen.x * 0.5f, 1.0f);
    EXPECT_NEAR((sights->min.y + sights->max.y) * 0.5f, screen.y * 0.5f, 1.0f);
}

} // namespace
