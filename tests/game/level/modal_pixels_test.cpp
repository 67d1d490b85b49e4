// Real pixels of the gameplay scene: a stopping panel covers the on-screen controls under it.
#include <gtest/gtest.h>

#include "engine/render/gl/GlBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "tests/support/GameFixture.h"
#include "tests/support/OffscreenContext.h"

namespace {

using testing_support::GameFixture;
constexpr int kW = 1280, kH = 720;

struct Picture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    glm::ivec3 at(glm::vec2 p) const
    {
        const uint8_t* c = &px[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4];
        return {c[0], c[1], c[2]};
    }
};

// The gun buttons are blue; the panels a dark navy.
bool gunBlue(glm::ivec3 c) { return c.b > 150 && c.b > c.r + 60; }
bool panelDark(glm::ivec3 c) { return c.r < 60 && c.g < 60 && c.b < 80; }

TEST(ModalPixels, APanelIsDrawnOverTheControlsUnderIt)
{
    if (!testing_support::offscreenContext() || !testing_support::offscreenContext()->makeCurrent())
        GTEST_SKIP() << "no OpenGL context can be created here";
    GameFixture g;
    std::string error;
    auto backend = engine::GlBackend::create(true, &error);
    ASSERT_TRUE(backend) << error;
    auto& rs = g.rt->service<engine::RenderService>();
    rs.setScreenSize({kW, kH});
    rs.attachBackend(std::move(backend));
    g.rt->service<engine::UiSystem>().setScreenSize({kW, kH});
    g.playLevel(1);
    g.click("ObjectiveOK");
    g.frame();
    auto picture = [&] {
        g.frame();
        rs.present();
        Picture p;
        EXPECT_TRUE(rs.backend()->readPixels(p.px, p.w, p.h));
        return p;
    };
    auto& ui = g.rt->service<engine::UiSystem>();
    // A corner of the shooting-mode button, clear of its label; it lies under the middle of the screen.
    const engine::ScreenRect button = ui.rectOf(*g.object("Canvas/RobotCanvas/ShootStart").getComponent<engine::UiRect>());
    ASSERT_GT(button.w, 0.0f);
    const glm::vec2 spot(button.x + 12, button.y + 12);

    ASSERT_TRUE(gunBlue(picture().at(spot))) << "the control is drawn in play";
    for (const char* panel : {"PausePanel", "SettingsPanel", "objectiveScreen", "levelWin"}) {
        engine::GameObject& p = g.object(std::string("Canvas/") + panel);
        p.setActive(true);
        const glm::ivec3 c = picture().at(spot);
        EXPECT_TRUE(panelDark(c)) << panel << " over the control shows " << c.r << "," << c.g << "," << c.b;
        p.setActive(false);
    }
}

} // namespace
