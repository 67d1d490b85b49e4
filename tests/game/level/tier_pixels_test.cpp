// Real pixels of the gameplay scene in both tiers: the cheap one lights the city the way the fine one does.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl/GlBackend.h"
#include "engine/ui/Canvas.h"
#include "tests/support/GameFixture.h"

namespace {

using testing_support::GameFixture;
constexpr int kW = 640, kH = 360;

engine::OffscreenGl* sharedContext()
{
    static std::unique_ptr<engine::OffscreenGl> gl = engine::OffscreenGl::create();
    return gl.get();
}

// The low tier lights and shadows at the corners; on the city's flat faces that must come out as the high
// tier's per-pixel light. Only edges (multisampled there), far texture detail (anisotropic there) and shadow
// rims (four taps there) may tell the two apart.
TEST(TierPixels, TheCheapTierLightsTheCityAsTheFineOneDoes)
{
    if (!sharedContext() || !sharedContext()->makeCurrent())
        GTEST_SKIP() << "no OpenGL context can be created here";
    GameFixture g;
    std::string error;
    auto backend = engine::GlBackend::create(true, &error);
    ASSERT_TRUE(backend) << error;
    engine::GlBackend& gl = *backend;
    auto& rs = g.rt->service<engine::RenderService>();
    rs.setScreenSize({kW, kH});
    rs.attachBackend(std::move(backend));
    g.rt->service<engine::UiSystem>().setScreenSize({kW, kH});
    for (int level : {1, 9}) {
        g.playLevel(level);
        g.click("ObjectiveOK");
        g.frame(20);
        g.object("Canvas").setActive(false); // the scene alone
        auto picture = [&](engine::GlBackend::Tier tier) {
            gl.setTier(tier);
            EXPECT_TRUE(rs.redraw());
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            EXPECT_TRUE(rs.backend()->readPixels(px, w, h));
            return px;
        };
        const std::vector<uint8_t> fine = picture(engine::GlBackend::Tier::High), cheap = picture(engine::GlBackend::Tier::Low);
        ASSERT_EQ(fine.size(), cheap.size());
        int alike = 0;
        for (size_t i = 0; i + 3 < fine.size(); i += 4) {
            bool near = true;
            for (size_t c = 0; c < 3; ++c)
                near = near && std::abs(fine[i + c] - cheap[i + c]) <= 6;
            alike += near;
        }
        const double share = static_cast<double>(alike) / (kW * kH);
        EXPECT_GT(share, 0.9) << "level " << level << ": only " << share << " of the pixels alike";
    }
}

} // namespace
