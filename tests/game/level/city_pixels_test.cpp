// Real pixels of the gameplay scene: the cheap tier lights the city the way the fine one does, and the kept
// shadow of the still city is the shadow drawn afresh.
#include <gtest/gtest.h>

#include <cstdlib>

#include "content/art/Art.h"
#include "content/city/City.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/ui/Canvas.h"
#include "tests/support/GameFixture.h"
#include "tests/support/OffscreenContext.h"

namespace {

using testing_support::GameFixture;
constexpr int kW = 640, kH = 360;

// A level in play at a small size, its interface hidden so that the scene alone is compared.
class CityPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testing_support::offscreenContext() || !testing_support::offscreenContext()->makeCurrent())
            GTEST_SKIP() << "no OpenGL context can be created here";
        rs().setScreenSize({kW, kH});
        g.rt->service<engine::UiSystem>().setScreenSize({kW, kH});
        attachFresh();
    }
    engine::RenderService& rs() { return g.rt->service<engine::RenderService>(); }
    engine::GlBackend& attachFresh()
    {
        std::string error;
        auto backend = engine::GlBackend::create(true, &error);
        EXPECT_TRUE(backend) << error;
        engine::GlBackend& gl = *backend;
        rs().attachBackend(std::move(backend));
        return gl;
    }
    engine::GlBackend& gl() { return *dynamic_cast<engine::GlBackend*>(rs().backend()); }
    void play(int level)
    {
        g.playLevel(level);
        g.click("ObjectiveOK");
        g.frame(60);
        g.object("Canvas").setActive(false);
    }
    // The state as it stands drawn again, without a step of the game in between.
    std::vector<uint8_t> picture()
    {
        EXPECT_TRUE(rs().redraw());
        std::vector<uint8_t> px;
        int w = 0, h = 0;
        EXPECT_TRUE(rs().backend()->readPixels(px, w, h));
        return px;
    }
    // The share of pixels whose channels all lie within `by` of each other's.
    static double alike(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by)
    {
        EXPECT_EQ(a.size(), b.size());
        int n = 0;
        for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
            bool near = true;
            for (size_t c = 0; c < 3; ++c)
                near = near && std::abs(a[i + c] - b[i + c]) <= by;
            n += near;
        }
        return static_cast<double>(n) / (kW * kH);
    }
    // The same share over the pixels inside flat patches of `a` only (all eight neighbours within `by` of
    // each other): edges and texture detail, which the tiers may draw apart, left out.
    static double alikeOnFlat(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int by)
    {
        EXPECT_EQ(a.size(), b.size());
        if (a.size() != b.size() || a.size() < static_cast<size_t>(kW) * kH * 4)
            return 0.0;
        auto close = [&](const std::vector<uint8_t>& x, size_t i, const std::vector<uint8_t>& y, size_t j) {
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(x[i + c] - y[j + c]) > by)
                    return false;
            return true;
        };
        int flat = 0, n = 0;
        for (int y = 1; y + 1 < kH; ++y)
            for (int x = 1; x + 1 < kW; ++x) {
                const size_t i = static_cast<size_t>(y * kW + x) * 4;
                bool even = true;
                for (int dy = -1; dy <= 1 && even; ++dy)
                    for (int dx = -1; dx <= 1 && even; ++dx)
                        even = close(a, i, a, static_cast<size_t>((y + dy) * kW + x + dx) * 4);
                if (!even)
                    continue;
                ++flat;
                n += close(a, i, b, i);
            }
        EXPECT_GT(flat, kW * kH / 3) << "most of the picture is flat faces";
        return flat ? static_cast<double>(n) / flat : 0.0;
    }
    GameFixture g;
};

// The low tier lights and shadows at the corners; on the city's flat faces that must come out as the high
// tier's per-pixel light. Only edges (multisampled there), far texture detail (anisotropic there) and shadow
// rims (four taps there) may tell the two apart, so the faces are compared where they are flat. The hero, a
// bundle of rim-lit edges in front of it all, is left out: what it draws is the same on both tiers by the same
// sums (GlPixels' rim case).
TEST_F(CityPixels, TheCheapTierLightsTheCityAsTheFineOneDoes)
{
    for (int level : {1, 9}) {
        play(level);
        for (auto* part : g.object("Player/Body").getComponentsInChildren<engine::MeshRenderer>())
            part->setEnabled(false);
        gl().setTier(engine::GlBackend::Tier::High);
        const auto fine = picture();
        gl().setTier(engine::GlBackend::Tier::Low);
        const auto cheap = picture();
        const double share = alikeOnFlat(fine, cheap, 6);
        EXPECT_GT(share, 0.9) << "level " << level << ": only " << share << " of the pixels alike";
    }
}

// The camera walks a few metres through a level whose city stands still: the still casters' map is kept,
// and the frame's part copied out of it shadows the street exactly as a backend that keeps nothing yet.
TEST_F(CityPixels, AWalkKeepsTheStillShadowAndItIsTheFreshOne)
{
    play(9);
    for (engine::GlBackend::Tier tier : {engine::GlBackend::Tier::Low, engine::GlBackend::Tier::High}) {
        gl().setTier(tier);
        for (int i = 0; i < 40; ++i) // the settled casters join the still map
            picture();
        ASSERT_TRUE(rs().activeCamera());
        engine::GameObject& camera = rs().activeCamera()->gameObject();
        const glm::vec3 from = camera.transform().position();
        for (glm::vec3 by : {glm::vec3(5, 0, -3), glm::vec3(-4, 1, 6)}) {
            camera.transform().setPosition(from + by);
            const auto walked = picture();
            EXPECT_TRUE(rs().stats().shadowCached) << engine::GlBackend::tierName(tier) << " " << by.x << " " << by.z;
            attachFresh().setTier(tier);
            const double share = alike(walked, picture(), 2);
            EXPECT_EQ(share, 1.0) << engine::GlBackend::tierName(tier) << " " << by.x << " " << by.z;
            camera.transform().setPosition(from);
            attachFresh().setTier(tier);
            for (int i = 0; i < 40; ++i)
                picture();
        }
    }
}

} // namespace

// The road markings lie on the street as their tops in one mesh: the picture is the one the dashes drew as
// boxes of their own, sides and all, but for the pixels along the edges of those seen slantwise (level 9:
// 0.5 % of the picture).
TEST_F(CityPixels, MarkingsAsOneMeshOfTopsLookAsWholeBoxes)
{
    for (int level : {1, 9}) {
        play(level);
        gl().setTier(engine::GlBackend::Tier::Low);
        engine::GameObject& lines = g.object("City/RoadMarkings");
        engine::MeshRenderer* merged = lines.getComponent<engine::MeshRenderer>().tryGet();
        ASSERT_NE(merged, nullptr);
        EXPECT_EQ(merged->mesh->indices.size(), content::city::roadDashes().size() * 6) << "a quad a dash";
        picture();
        const auto tops = picture();
        merged->setEnabled(false);
        engine::GameObject& boxes = g.rt->createObject("WholeDashes");
        for (const auto& d : content::city::roadDashes()) {
            engine::GameObject& dash = g.rt->createObject("Dash", &boxes);
            dash.transform().setPosition(d.center);
            dash.transform().setLocalScale(d.size);
            dash.addComponent<engine::MeshRenderer>(content::art::box(*g.rt), merged->sharedMaterial());
        }
        picture();
        const auto whole = picture();
        EXPECT_GT(alike(tops, whole, 1), 0.99) << "level " << level;
    }
}

namespace {

// Degrees of pitch (down positive) and heading that turn the forward axis along `d`.
glm::vec3 eulerAlong(glm::vec3 d)
{
    d = glm::normalize(d);
    return {glm::degrees(std::asin(-d.y)), glm::degrees(std::atan2(d.x, d.z)), 0.0f};
}

} // namespace

// Play's sky as the renderer is given it: the fog is the horizon's colour, complete before the far plane cuts
// anything off; the sun's disc lies where the light comes from, in either tier; and clouds stand round the
// horizon, seen from above the roofs.
TEST_F(CityPixels, TheSunStandsWhereTheLightComesFromAndTheFogIsTheHorizons)
{
    play(1);
    const engine::Environment& env = rs().environment;
    EXPECT_TRUE(env.fog);
    EXPECT_EQ(glm::vec3(env.fogColor), glm::vec3(env.skyHorizon)) << "far streets would stand out against the sky";
    ASSERT_TRUE(rs().activeCamera() && rs().sun());
    EXPECT_LT(env.fogEnd, rs().activeCamera()->farClipPlane) << "the far plane cuts buildings off before they fade";

    engine::Transform& camera = rs().activeCamera()->transform();
    const glm::vec3 towardsSun = -rs().sun()->direction();
    const glm::ivec3 sun = glm::ivec3(glm::round(glm::vec3(env.sunColor) * 255.0f));
    camera.setPosition({0, 400, 0}); // above every roof
    auto centre = [&](const std::vector<uint8_t>& px) {
        const size_t i = (static_cast<size_t>(kH / 2) * kW + kW / 2) * 4;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    auto isSun = [&](glm::ivec3 c) { return glm::all(glm::lessThanEqual(glm::abs(c - sun), glm::ivec3(3))); };
    for (engine::GlBackend::Tier tier : {engine::GlBackend::Tier::Low, engine::GlBackend::Tier::High}) {
        gl().setTier(tier);
        const char* name = engine::GlBackend::tierName(tier);
        camera.setEulerAngles(eulerAlong(towardsSun));
        ASSERT_LT(glm::distance(camera.forward(), towardsSun), 1e-3f);
        const glm::ivec3 at = centre(picture());
        EXPECT_TRUE(isSun(at)) << name << ": looking where the light comes from shows " << at.r << " " << at.g << " "
                               << at.b;
        for (float off : {-25.0f, 25.0f}) {
            camera.setEulerAngles(eulerAlong(towardsSun) + glm::vec3(0, off, 0));
            const glm::ivec3 away = centre(picture());
            EXPECT_FALSE(isSun(away)) << name << ": " << off << " degrees off, the sun is still there";
        }
    }
    // Eight headings a little above the horizon: most show some cloud, lit nearly white where the sky, even
    // at the horizon, is plainly blue.
    int cloudy = 0;
    for (int heading = 0; heading < 360; heading += 45) {
        camera.setEulerAngles({-8.0f, static_cast<float>(heading), 0.0f});
        const auto px = picture();
        int white = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            white += px[i] > 200 && px[i + 2] - px[i] <= 16;
        cloudy += white > kW * kH / 200;
    }
    EXPECT_GE(cloudy, 5) << "of eight headings";
}
