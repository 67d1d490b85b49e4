// Real pixels from the OpenGL backend offscreen: scene colour, interface fill, hidden panels, texts, OnGUI textures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "app/window/WindowMode.h"
#include "engine/render/Camera.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/Widgets.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

constexpr int kW = 640, kH = 360; // half the reference size: the interface is drawn at scale 0.5

// COLOSSUS_GL=es runs every case on an OpenGL ES 3.0 context: the render path of the browser build.
bool onEs()
{
    const char* v = std::getenv("COLOSSUS_GL");
    return v && std::string_view(v) == "es";
}

OffscreenGl* sharedContext()
{
    static std::unique_ptr<OffscreenGl> gl = onEs() ? OffscreenGl::createEs() : OffscreenGl::create();
    return gl.get();
}

class Overlay : public Behaviour<Overlay> {
public:
    static constexpr std::string_view className = "Overlay";
    void OnGUI() override { gui::drawTexture(runtime(), {600, 20, 30, 30}, tex); }
    TextureRef tex = Texture::solid({0, 0, 1, 1});
};

struct Picture {
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    glm::ivec3 at(int x, int y) const
    {
        const uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
        return {p[0], p[1], p[2]};
    }
};

class GlPixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!sharedContext() || !sharedContext()->makeCurrent())
            GTEST_SKIP() << "no OpenGL context can be created here";
        ASSERT_EQ(gl::isEs(), onEs()) << "the pixels must come from the dialect asked for";
        std::string error;
        auto backend = GlBackend::create(true, &error);
        ASSERT_TRUE(backend) << error;
        auto& rs = rt.service<RenderService>();
        rs.setScreenSize({kW, kH});
        rs.attachBackend(std::move(backend));
        rt.service<UiSystem>().setScreenSize({kW, kH});

        auto& cam = rt.createObject("Camera");
        cam.addComponent<Camera>();
        auto& sun = rt.createObject("Sun");
        sun.transform().setEulerAngles({50, 30, 0});
        sun.addComponent<Light>();

        canvas = &rt.createObject("Canvas");
        canvas->addComponent<Canvas>();
        // A 400x40 bar along the bottom-left of the reference canvas: 200x20 pixels at (20, 320) here.
        bar = &rt.createObject("HealthBar", canvas);
        auto& r = bar->addComponent<UiRect>();
        r.place({0, 0}, {0, 0}, {40, 40}, {400, 40});
        r.pivot = {0, 0};
        r.color = {0, 1, 0, 1};
        health = &bar->addComponent<Image>();
        health->filled = true;
    }
    Picture frame()
    {
        rt.frame(1.0f / 60.0f);
        auto& rs = rt.service<RenderService>();
        rs.present();
        Picture p;
        EXPECT_TRUE(rs.backend()->readPixels(p.px, p.w, p.h));
        return p;
    }
    Runtime rt{testing_support::quietOptions()};
    GameObject* canvas = nullptr;
    GameObject* bar = nullptr;
    Image* health = nullptr;
};

bool green(glm::ivec3 c) { return c.g > 200 && c.r < 60 && c.b < 60; }

} // namespace

TEST_F(GlPixels, RedBoxInFrontColoursTheCentre)
{
    Picture empty = frame();
    glm::ivec3 sky = empty.at(kW / 2, kH / 2);
    EXPECT_GT(sky.b, sky.r) << "the sky is bluish";
    auto& box = rt.createObject("Box");
    box.transform().setPosition({0, 0, 5});
    box.addComponent<MeshRenderer>(Mesh::box(), Material::make({1, 0, 0, 1}));
    Picture p = frame();
    glm::ivec3 c = p.at(kW / 2, kH / 2);
    EXPECT_GT(c.r, 60);
    EXPECT_GT(c.r, 3 * std::max(c.g, c.b)) << c.r << "," << c.g << "," << c.b;
    glm::ivec3 corner = p.at(5, 5);
    EXPECT_EQ(corner, empty.at(5, 5)) << "the box covers only the middle";
}

TEST_F(GlPixels, HealthBarWidthFollowsFillAmount)
{
    int row = kH - 20 - 10; // through the middle of the bar
    for (float fill : {0.25f, 0.75f, 1.0f}) {
        health->setFillAmount(fill);
        Picture p = frame();
        int x = 0;
        while (x < kW && !green(p.at(x, row)))
            ++x;
        int start = x, run = 0;
        while (x < kW && green(p.at(x, row))) {
            ++x;
            ++run;
        }
        EXPECT_NEAR(start, 20, 1) << fill;
        EXPECT_NEAR(run, 200 * fill, 2) << fill;
    }
}

TEST_F(GlPixels, HiddenPanelIsNotDrawnAndShowingItDrawsIt)
{
    auto& panel = rt.createObject("Panel", canvas);
    panel.addComponent<UiRect>().place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
    panel.getComponent<UiRect>()->color = {1, 0, 1, 1};
    panel.addComponent<Image>();
    auto magenta = [](glm::ivec3 c) { return c.r > 200 && c.b > 200 && c.g < 60; };
    panel.setActive(false);
    EXPECT_FALSE(magenta(frame().at(kW / 2, kH / 2)));
    panel.setActive(true);
    EXPECT_TRUE(magenta(frame().at(kW / 2, kH / 2)));
}

TEST_F(GlPixels, ChineseTextAndOnGuiTextureReachThePicture)
{
    auto& label = rt.createObject("Label", canvas);
    auto& r = label.addComponent<UiRect>();
    r.place({0.5f, 1}, {0.5f, 1}, {0, -100}, {600, 120});
    r.color = {1, 1, 1, 1};
    auto& t = label.addComponent<Text>();
    t.fontSize = 64;
    t.setText("摧毁目标 Level 3");
    rt.createObject("Overlay").addComponent<Overlay>();
    Picture p = frame();
    // The label spans y 20..80 (pixels) around x 170..470; count bright text pixels there.
    int bright = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 170; x < 470; ++x)
            if (glm::ivec3 c = p.at(x, y); c.r > 220 && c.g > 220 && c.b > 220)
                ++bright;
    EXPECT_GT(bright, 300) << "the glyphs show";
    glm::ivec3 blue = p.at(615, 35); // inside the OnGUI square at (600..630, 20..50)
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 40);
    if (const char* keep = std::getenv("COLOSSUS_KEEP_PICTURES"))
        Texture::writePng(std::string(keep) + "/text_and_gui.png", p.w, p.h, p.px.data());
}

TEST_F(GlPixels, ScreenshotWritesThePicture)
{
    auto& box = rt.createObject("Box");
    box.transform().setPosition({0, 0, 5});
    box.addComponent<MeshRenderer>(Mesh::box(), Material::make({1, 0, 0, 1}));
    rt.frame(1.0f / 60.0f);
    std::string file = ::testing::TempDir() + "/shot.png";
    ASSERT_TRUE(app::renderScreenshot(rt, file, kW, kH));
    auto shot = Texture::fromPng(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, kW);
    glm::vec4 c = shot->pixel(kW / 2, kH / 2);
    EXPECT_GT(c.r, 3 * std::max(c.g, c.b));
}

TEST_F(GlPixels, ACroppedScreenshotIsJustWhereTheElementIsDrawn)
{
    auto& panel = rt.createObject("Panel", canvas);
    auto& rect = panel.addComponent<UiRect>();
    rect.place({0, 1}, {0, 1}, {160, -100}, {200, 120}); // off centre, so a cut from the wrong corner shows
    rect.color = {1, 0, 1, 1};
    panel.addComponent<Image>();
    rt.frame(1.0f / 60.0f);
    std::string file = ::testing::TempDir() + "/crop.png";
    ASSERT_TRUE(app::renderScreenshot(rt, file, kW, kH, &rect));
    auto shot = Texture::fromPng(file);
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->width, 100); // drawn at half the reference size
    EXPECT_EQ(shot->height, 60);
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 59}, {99, 59}, {50, 30}}) {
        glm::vec4 c = shot->pixel(x, y);
        EXPECT_TRUE(c.r > 0.8f && c.b > 0.8f && c.g < 0.25f) << x << "," << y;
    }
}

TEST(WindowMode, WithoutADisplayItSaysSoOnceAndReturns)
{
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* v : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        if (const char* s = std::getenv(v))
            saved.emplace_back(v, s);
        unsetenv(v);
    }
    Runtime rt(testing_support::quietOptions());
    ::testing::internal::CaptureStderr();
    int rc = app::runWindow(rt, app::WindowOptions{});
    std::string err = ::testing::internal::GetCapturedStderr();
    for (auto& [k, v] : saved)
        setenv(k.c_str(), v.c_str(), 1);
    EXPECT_NE(rc, 0);
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("colossus --headless"), std::string::npos) << err;
    EXPECT_EQ(rt.time().frameCount(), 0u);
}

namespace {
GlBackend& glBackend(Runtime& rt) { return *dynamic_cast<GlBackend*>(rt.service<RenderService>().backend()); }

int spread(const Picture& p, int x0, int y0, int x1, int y1)
{
    int lo = 255, hi = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            glm::ivec3 c = p.at(x, y);
            int l = (c.r + c.g + c.b) / 3;
            lo = std::min(lo, l);
            hi = std::max(hi, l);
        }
    return hi - lo;
}
} // namespace

// A tilted box's edges: with samples, pixels the edge crosses take a share of both colours.
TEST_F(GlPixels, MultisamplingSoftensTiltedEdges)
{
    struct Case {
        int samples;
        bool blended;
    };
    for (Case c : {Case{1, false}, Case{4, true}}) {
        glBackend(rt).setSamples(c.samples);
        if (c.samples > 1 && glBackend(rt).samples() < c.samples)
            GTEST_SKIP() << "this GPU offers " << glBackend(rt).samples() << " samples";
        Picture empty = frame();
        auto& box = rt.createObject("Box");
        box.transform().setPosition({0, 0, 5});
        box.transform().setEulerAngles({0, 0, 27});
        auto mat = Material::make({1, 0, 0, 1});
        mat->unlit = true;
        box.addComponent<MeshRenderer>(Mesh::box(), mat);
        Picture p = frame();
        int mixed = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                glm::ivec3 v = p.at(x, y), sky = empty.at(x, y);
                bool red = v.r > 250 && v.g < 3 && v.b < 3;
                bool bare = glm::all(glm::lessThan(glm::abs(v - sky), glm::ivec3(3)));
                mixed += !red && !bare;
            }
        if (c.blended)
            EXPECT_GT(mixed, 100) << "the outline of the box is about 250 pixels long";
        else
            EXPECT_EQ(mixed, 0);
        box.setActive(false);
    }
}

// A backend for one picture draws the multisampled scene a band of rows at a time; the bands meet without a
// seam, the picture is the one a running game draws, and a frame after it is whole again.
TEST_F(GlPixels, OnePictureDrawnInBandsIsTheRunningGamesPicture)
{
    glBackend(rt).setTier(GlBackend::Tier::High);
    if (glBackend(rt).samples() < 4)
        GTEST_SKIP() << "this GPU offers " << glBackend(rt).samples() << " samples";
    // One picture's shadow map follows its size (see OnePicturesShadowFallsWhereTheGamesDoes): the bands alone here.
    rt.findPath("Sun")->getComponent<Light>()->shadows = false;
    auto& ground = rt.createObject("Ground");
    ground.transform().setPosition({0, -1.5f, 0});
    ground.addComponent<MeshRenderer>(Mesh::plane(40, 40), Material::make({0.9f, 0.9f, 0.9f, 1}));
    auto& box = rt.createObject("Box");
    box.transform().setPosition({0, 0, 5});
    box.transform().setEulerAngles({10, 20, 27}); // its tilted edges cross every band
    box.addComponent<MeshRenderer>(Mesh::box({1.5f, 2.5f, 1.5f}), Material::make({1, 0, 0, 1}));
    Picture running = frame();
    for (bool single : {true, false}) {
        glBackend(rt).setSinglePicture(single);
        Picture p = frame();
        int off = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                off += glm::any(glm::greaterThan(glm::abs(p.at(x, y) - running.at(x, y)), glm::ivec3(1)));
        EXPECT_EQ(off, 0) << (single ? "one picture" : "the frame after it");
    }
}

// A backend for one picture builds every program its scene is drawn with before it draws, then lets the
// driver's shader compiler go (its built-in functions hold some 6 MB): no program is built after that, and
// the picture is the running game's.
TEST_F(GlPixels, OnePictureBuildsItsProgramsFirstThenLetsTheCompilerGo)
{
    glBackend(rt).setTier(GlBackend::Tier::High);
    rt.findPath("Sun")->getComponent<Light>()->shadows = false; // its map is the picture's own size
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 6, -6});
    cam.transform().setEulerAngles({35, 0, 0});
    rt.createObject("Ground").addComponent<MeshRenderer>(Mesh::plane(40, 40), Material::make({0.9f, 0.9f, 0.9f, 1}));
    struct Look {
        glm::vec3 at;
        std::shared_ptr<Material> material;
    };
    auto lamp = Material::make({1, 1, 0, 1});
    lamp->unlit = true;
    for (const Look& l : {Look{{-2.5f, 1, 3}, Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {1, 0, 0, 1}, {1, 1, 1, 1}))},
                          Look{{0, 1, 3}, Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {0, 0, 1, 0}, {1, 1, 1, 1}))},
                          Look{{2.5f, 1, 3}, lamp}, Look{{0, 1, 6}, Material::make({0, 1, 0, 1})}}) {
        auto& box = rt.createObject("Box");
        box.transform().setPosition(l.at);
        box.addComponent<MeshRenderer>(Mesh::box({1.5f, 2, 1.5f}), l.material);
    }
    const Picture running = frame();
    std::string error;
    auto fresh = GlBackend::create(true, &error, GlBackend::Tier::High);
    ASSERT_TRUE(fresh) << error;
    GlBackend& one = *fresh;
    one.setSinglePicture(true);
    rt.service<RenderService>().attachBackend(std::move(fresh));
    const Picture p = frame();
    EXPECT_FALSE(one.compilerHeld()) << "a program was built after the compiler was let go";
    EXPECT_GE(one.litPrograms(), 4) << "textured, see-through, unlit and plain faces each have their own";
    // Drawn in bands, an edge pixel may take one sample more or less of the shadow.
    int off = 0, most = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const glm::ivec3 d = glm::abs(p.at(x, y) - running.at(x, y));
            off += glm::any(glm::greaterThan(d, glm::ivec3(1)));
            most = std::max({most, d.r, d.g, d.b});
        }
    EXPECT_LE(off, 8);
    EXPECT_LE(most, 16);
}

// Below full resolution the scene is drawn smaller and stretched over the screen, so the box's straight edges
// blend with the sky; the picture keeps the screen's size and the interface on it stays crisp.
TEST_F(GlPixels, ASceneDrawnAtHalfScaleIsStretchedUnderASharpInterface)
{
    glBackend(rt).setSamples(1); // so that at full scale an upright edge is one clean step
    auto& rs = rt.service<RenderService>();
    auto mat = Material::make({1, 0, 0, 1});
    mat->unlit = true;
    struct Case {
        float scale;
        bool blended;
    };
    for (Case c : {Case{1.0f, false}, Case{0.5f, true}}) {
        rs.setRenderScale(c.scale);
        Picture empty = frame();
        auto& box = rt.createObject("Box");
        box.transform().setPosition({0, 0, 5});
        box.addComponent<MeshRenderer>(Mesh::box(), mat);
        Picture p = frame();
        ASSERT_EQ(glm::ivec2(p.w, p.h), glm::ivec2(kW, kH)) << c.scale;
        int mixed = 0, softBar = 0, bar = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                glm::ivec3 v = p.at(x, y), sky = empty.at(x, y);
                bool greenish = v.g > v.r + 40 && v.g > v.b + 40;
                bar += green(v);
                softBar += greenish && !green(v);
                if (greenish)
                    continue;
                bool red = v.r > 250 && v.g < 3 && v.b < 3;
                bool bare = glm::all(glm::lessThan(glm::abs(v - sky), glm::ivec3(3)));
                mixed += !red && !bare;
            }
        if (c.blended)
            EXPECT_GT(mixed, 100) << "the box's outline is some 300 pixels long";
        else
            EXPECT_EQ(mixed, 0);
        EXPECT_EQ(bar, 200 * 20) << "the health bar, 200x20 pixels, at scale " << c.scale;
        EXPECT_EQ(softBar, 0) << "no pixel of the bar's edge blends with the scene at scale " << c.scale;
        rt.destroy(box);
        frame();
    }
}

// Each tier sets the backend to its samples and filtering, textures uploaded before the change included.
TEST_F(GlPixels, SmoothTexturesAreMipmappedAndAnisotropicAsTheTierSays)
{
    auto smooth = Texture::checker(64, 8, {0, 0, 0, 1}, {1, 1, 1, 1});
    auto crisp = Texture::checker(64, 8, {0, 0, 0, 1}, {1, 1, 1, 1});
    crisp->smooth = false;
    glBackend(rt).filtering(*smooth); // uploaded under the tier the backend chose itself
    struct Case {
        GlBackend::Tier tier;
        int samples;
        float leastAnisotropy, mostAnisotropy;
    };
    for (Case c : {Case{GlBackend::Tier::High, 4, 4.0f, 16.0f}, Case{GlBackend::Tier::Low, 1, 1.0f, 1.0f},
                   Case{GlBackend::Tier::High, 4, 4.0f, 16.0f}}) {
        const char* name = GlBackend::tierName(c.tier);
        glBackend(rt).setTier(c.tier);
        EXPECT_EQ(glBackend(rt).tier(), c.tier);
        GlBackend::Filtering s = glBackend(rt).filtering(*smooth), k = glBackend(rt).filtering(*crisp);
        EXPECT_TRUE(s.mipmapped) << name;
        EXPECT_EQ(s.betweenMips, c.tier == GlBackend::Tier::High) << name << ": the low tier reads one mip level";
        EXPECT_FALSE(k.mipmapped) << name;
        EXPECT_EQ(k.anisotropy, 1.0f) << name;
        if (glBackend(rt).samples() >= 4 || c.samples == 1) { // else this GPU offers fewer
            EXPECT_EQ(glBackend(rt).samples(), c.samples) << name;
        }
        if (s.anisotropy > 1.0f || c.leastAnisotropy == 1.0f) { // else this GPU has no anisotropic filtering
            EXPECT_GE(s.anisotropy, c.leastAnisotropy) << name;
            EXPECT_LE(s.anisotropy, c.mostAnisotropy) << name;
        }
    }
}

// The player's choice goes before the backend's own tier from the next frame; auto gives the backend's back.
TEST_F(GlPixels, TheQualityAskedForSetsTheTierAtTheNextFrame)
{
    using Quality = RenderService::Quality;
    auto& rs = rt.service<RenderService>();
    const GlBackend::Tier own = GlBackend::tierFor(glBackend(rt).rendererName());
    EXPECT_EQ(glBackend(rt).tier(), own);
    struct Case {
        Quality asked;
        GlBackend::Tier tier;
    };
    for (Case c : {Case{Quality::High, GlBackend::Tier::High}, Case{Quality::Low, GlBackend::Tier::Low},
                   Case{Quality::Auto, own}}) {
        rs.setQuality(c.asked);
        frame();
        EXPECT_EQ(glBackend(rt).tier(), c.tier) << static_cast<int>(c.asked);
        if (c.tier == GlBackend::Tier::Low) {
            EXPECT_EQ(glBackend(rt).samples(), 1);
        }
    }
}

// The renderer picks the cheap tier itself only where a CPU shades every pixel.
TEST(GlTier, SoftwareRasterisersGetTheLowTierAndGpusTheHighOne)
{
    struct Case {
        const char* renderer;
        GlBackend::Tier tier;
    };
    for (Case c : {Case{"llvmpipe (LLVM 15.0.6, 256 bits)", GlBackend::Tier::Low}, Case{"softpipe", GlBackend::Tier::Low},
                   Case{"Software Rasterizer (swrast)", GlBackend::Tier::Low}, Case{"AMD Radeon RX 6600 (radeonsi, navi23)", GlBackend::Tier::High},
                   Case{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", GlBackend::Tier::High}, Case{"", GlBackend::Tier::High},
                   // A browser's software WebGL, as its unmasked renderer names it; masked, a browser says no more.
                   Case{"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
                        GlBackend::Tier::Low},
                   Case{"WebKit WebGL", GlBackend::Tier::High}})
        EXPECT_EQ(GlBackend::tierFor(c.renderer), c.tier) << c.renderer;
}

namespace {
// Ground pixels the box's shadow darkens: not the red box itself, and clearly darker than without it.
int shadowed(const Picture& with, const Picture& without)
{
    int n = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            glm::ivec3 a = with.at(x, y), b = without.at(x, y);
            bool red = a.r > a.g + 40;
            n += !red && a.g + 30 < b.g;
        }
    return n;
}
} // namespace

// The still casters' shadow map is kept between frames; a caster that moves or falls away must take its shadow
// with it, at once, whichever tier draws it.
TEST_F(GlPixels, AKeptShadowFollowsACasterThatMovesOrGoes)
{
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 8, -8});
    cam.transform().setEulerAngles({40, 0, 0});
    auto& ground = rt.createObject("Ground");
    ground.addComponent<MeshRenderer>(Mesh::plane(60, 60), Material::make({1, 1, 1, 1}));
    auto settle = [&] {
        for (int i = 0; i < 40; ++i)
            frame();
        return frame();
    };
    for (GlBackend::Tier tier : {GlBackend::Tier::Low, GlBackend::Tier::High}) {
        const char* name = GlBackend::tierName(tier);
        glBackend(rt).setTier(tier);
        Picture bare = settle();
        auto& box = rt.createObject("Tower");
        box.transform().setPosition({0, 2, 2});
        box.addComponent<MeshRenderer>(Mesh::box({1.5f, 4, 1.5f}), Material::make({1, 0, 0, 1}));
        Picture standing = settle();
        const int shadow = shadowed(standing, bare);
        EXPECT_GT(shadow, 300) << name << ": the tower casts a shadow on the ground";
        auto& stats = rt.service<RenderService>().stats();
        EXPECT_TRUE(stats.shadowCached) << name << ": nothing moved, so the map was kept";
        EXPECT_EQ(stats.shadowDrawCalls, 0) << name;

        box.transform().setPosition({-6, 2, 2});
        Picture moved = frame();
        EXPECT_GT(shadowed(moved, bare), 300) << name << ": the shadow went along";
        box.transform().setPosition({0, 2, 2});
        EXPECT_EQ(shadowed(frame(), bare), shadow) << name << ": back where it stood";
        settle();
        box.setActive(false); // it collapsed
        EXPECT_EQ(shadowed(frame(), bare), 0) << name << ": no shadow stays behind";
        rt.destroy(box);
    }
}

// One picture holds a shadow map of as many texels as it has pixels, not the tier's 2048 square, as most of
// what a level's screenshot holds of its own was that map. Coarser, the shadow still falls where the running
// game's does: only pixels along its edge may differ.
TEST_F(GlPixels, OnePicturesShadowFallsWhereTheGamesDoes)
{
    glBackend(rt).setTier(GlBackend::Tier::High);
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 8, -8});
    cam.transform().setEulerAngles({40, 0, 0});
    rt.createObject("Ground").addComponent<MeshRenderer>(Mesh::plane(60, 60), Material::make({1, 1, 1, 1}));
    const Picture bare = frame();
    auto& tower = rt.createObject("Tower");
    tower.transform().setPosition({0, 2, 2});
    tower.addComponent<MeshRenderer>(Mesh::box({1.5f, 4, 1.5f}), Material::make({1, 0, 0, 1}));
    const Picture running = frame();
    glBackend(rt).setSinglePicture(true);
    const Picture one = frame();
    auto inShadow = [&](const Picture& p, int x, int y) {
        const glm::ivec3 a = p.at(x, y);
        return a.r <= a.g + 40 && a.g + 30 < bare.at(x, y).g;
    };
    int shadow = 0, differ = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            shadow += inShadow(running, x, y);
            differ += inShadow(running, x, y) != inShadow(one, x, y);
        }
    ASSERT_GT(shadow, 300) << "the tower casts a shadow on the ground";
    EXPECT_LT(differ, shadow / 5) << "one picture's shadow is not where the game's is";
    EXPECT_EQ(glBackend(rt).shadowMapSize(), 1) << "the picture's map is let go once it is drawn";
}

// A backend builds up front the lit programs its own tier draws the city's plain and textured faces with, near
// and in the fog, and only those: the other tier's are a megabyte or so of the driver's memory each, made when
// first asked for.
TEST_F(GlPixels, ABackendBuildsUpFrontWhatItsTierDraws)
{
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 8, -8});
    cam.transform().setEulerAngles({40, 0, 0});
    rt.createObject("Ground").addComponent<MeshRenderer>(Mesh::plane(60, 60), Material::make({1, 1, 1, 1}));
    auto& box = rt.createObject("Tower");
    box.transform().setPosition({0, 2, 2});
    box.addComponent<MeshRenderer>(Mesh::box({1.5f, 4, 1.5f}), Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {1, 0, 0, 1}, {1, 1, 1, 1})));
    auto& rs = rt.service<RenderService>();
    for (GlBackend::Tier tier : {GlBackend::Tier::Low, GlBackend::Tier::High}) {
        std::string error;
        auto fresh = GlBackend::create(true, &error, tier);
        ASSERT_TRUE(fresh) << error;
        GlBackend& b = *fresh;
        EXPECT_EQ(b.tier(), tier);
        const int built = b.litPrograms();
        EXPECT_LE(built, 4) << GlBackend::tierName(tier) << ": nothing of the other tier";
        rs.attachBackend(std::move(fresh));
        frame();
        EXPECT_EQ(b.litPrograms(), built) << GlBackend::tierName(tier) << ": the first frame needed no new program";
    }
}

// Only what reaches into the sun's square looks the shadow map up. A receiver is in it by any part of it: a
// ground whose middle lies far beyond the square still takes the shadows that fall on its near end.
TEST_F(GlPixels, AReceiverReachingIntoTheSunsSquareTakesShadowsWhereverItsMiddleIs)
{
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 8, -8});
    cam.transform().setEulerAngles({40, 0, 0});
    auto& tower = rt.createObject("Tower");
    tower.transform().setPosition({0, 2, 2});
    tower.addComponent<MeshRenderer>(Mesh::box({1.5f, 4, 1.5f}), Material::make({1, 0, 0, 1}));
    struct Case {
        const char* ground;
        glm::vec3 middle;
        float size;
    };
    for (GlBackend::Tier tier : {GlBackend::Tier::Low, GlBackend::Tier::High})
        for (Case c : {Case{"under the camera", {0, 0, 0}, 60}, Case{"reaching back from far ahead", {0, 0, 290}, 600},
                       Case{"reaching in from the side", {-260, 0, 0}, 540}}) {
            const char* name = GlBackend::tierName(tier);
            glBackend(rt).setTier(tier);
            auto& ground = rt.createObject("Ground");
            ground.transform().setPosition(c.middle);
            ground.addComponent<MeshRenderer>(Mesh::plane(c.size, c.size), Material::make({1, 1, 1, 1}));
            tower.setActive(false);
            frame();
            const Picture bare = frame();
            tower.setActive(true);
            frame();
            EXPECT_GT(shadowed(frame(), bare), 300) << name << ", a ground " << c.ground << ": the tower's shadow is on it";
            rt.destroy(ground);
            frame();
        }
}

// Nothing but the scene reaches the picture: whatever the backend draws to get ready for it is gone, in either
// tier, shadows or not. An empty scene is smooth sky all over.
TEST_F(GlPixels, AnEmptySceneIsSkyAllOver)
{
    bar->setActive(false);
    for (GlBackend::Tier tier : {GlBackend::Tier::Low, GlBackend::Tier::High})
        for (bool shadows : {true, false}) {
            glBackend(rt).setTier(tier);
            rt.findPath("Sun")->getComponent<Light>()->shadows = shadows;
            frame();
            const Picture p = frame();
            int lumps = 0; // pixels unlike both neighbours across
            for (int y = 0; y < kH; ++y)
                for (int x = 1; x + 1 < kW; ++x) {
                    auto unlike = [](glm::ivec3 a, glm::ivec3 b) { return glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec3(2))); };
                    lumps += unlike(p.at(x, y), p.at(x - 1, y)) && unlike(p.at(x, y), p.at(x + 1, y));
                }
            EXPECT_EQ(lumps, 0) << GlBackend::tierName(tier) << (shadows ? ", shadows" : "");
        }
}

// What lies wholly nearer than the fog starts is drawn without fog; anything reaching past it is fogged where
// it is far, wherever its middle is.
TEST_F(GlPixels, FogCoversTheFarPartOfWhatReachesPastItsStart)
{
    auto& rs = rt.service<RenderService>();
    rs.environment.fogStart = 10;
    rs.environment.fogEnd = 20;
    rs.environment.fogColor = {0, 0, 1, 1};
    rt.findPath("Sun")->getComponent<Light>()->shadows = false;
    auto& cam = *rt.findPath("Camera");
    cam.transform().setPosition({0, 2, 0});
    cam.transform().setEulerAngles({4, 0, 0});
    // White strips from the camera's feet on: one wholly within the fog's start, one past it with its middle
    // under the camera, one with its middle far away.
    struct Case {
        float middle, length;
        bool reachesFog;
    };
    for (Case c : {Case{6, 12, false}, Case{0, 400, true}, Case{200, 400, true}}) {
        auto& strip = rt.createObject("Strip");
        strip.transform().setPosition({0, 0, c.middle});
        auto white = Material::make({1, 1, 1, 1});
        white->unlit = true;
        strip.addComponent<MeshRenderer>(Mesh::plane(6, c.length), white);
        frame();
        const Picture p = frame();
        EXPECT_GT(p.at(kW / 2, kH - 2).r, 200) << c.middle << ", " << c.length << " m: clear at the near end";
        int fogged = 0;
        for (int y = 0; y < kH; ++y)
            fogged += p.at(kW / 2, y).b > 200 && p.at(kW / 2, y).r < 60;
        if (c.reachesFog)
            EXPECT_GT(fogged, 5) << c.middle << ", " << c.length << " m: fogged far away";
        else
            EXPECT_EQ(fogged, 0) << c.middle << ", " << c.length << " m";
        rt.destroy(strip);
    }
}

// The sun's square follows the camera in whole shadow texels, and the still casters are drawn over a wider
// square: a camera that walks within its middle keeps them, and sees the very shadows a backend drawing all
// afresh would; one that walks out of it gets them drawn again.
TEST_F(GlPixels, TheKeptShadowOutlivesACameraThatWalksWithinItsSquare)
{
    auto& cam = *rt.findPath("Camera");
    const glm::vec3 start{0, 8, -8};
    cam.transform().setEulerAngles({40, 0, 0});
    rt.createObject("Ground").addComponent<MeshRenderer>(Mesh::plane(300, 300), Material::make({1, 1, 1, 1}));
    for (int i = -3; i <= 3; ++i) { // wherever the camera goes, some tower's shadow is in sight
        auto& box = rt.createObject("Tower");
        box.transform().setPosition({i * 6.0f, 2, 2 + std::abs(i) * 2.0f});
        box.addComponent<MeshRenderer>(Mesh::box({1.5f, 4, 1.5f}), Material::make({1, 0, 0, 1}));
    }
    auto& rs = rt.service<RenderService>();
    auto settle = [&] {
        for (int i = 0; i < 45; ++i)
            frame();
    };
    struct Case {
        glm::vec3 by;
        bool kept;
    };
    for (GlBackend::Tier tier : {GlBackend::Tier::Low, GlBackend::Tier::High}) {
        const char* name = GlBackend::tierName(tier);
        for (Case c : {Case{{0.002f, 0, 0}, true}, Case{{0, 0.002f, 0.002f}, true}, Case{{8, 0, -6}, true}, Case{{-4, 0, 9}, true},
                       Case{{0, 0, -70}, false}}) {
            glBackend(rt).setTier(tier);
            cam.transform().setPosition(start);
            settle();
            cam.transform().setPosition(start + c.by);
            const Picture walked = frame();
            EXPECT_EQ(rs.stats().shadowCached, c.kept) << name << " " << c.by.x << " " << c.by.y << " " << c.by.z;

            // The same place drawn by a backend that keeps nothing yet.
            std::string error;
            auto fresh = GlBackend::create(true, &error);
            ASSERT_TRUE(fresh) << error;
            fresh->setTier(tier);
            rs.attachBackend(std::move(fresh));
            const Picture afresh = frame();
            int differ = 0;
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x)
                    differ += glm::any(glm::greaterThan(glm::abs(walked.at(x, y) - afresh.at(x, y)), glm::ivec3(2)));
            EXPECT_EQ(differ, 0) << name << " " << c.by.x << " " << c.by.y << " " << c.by.z << ": pixels unlike a fresh drawing";
        }
    }
}

// A screen with see-through squares in front of a red box: the box shows through its holes, and through
// nothing once every square is solid.
TEST_F(GlPixels, SeeThroughTexelsAreCutOutOfWhatIsDrawn)
{
    auto& box = rt.createObject("Box");
    box.transform().setPosition({0, 0, 8});
    auto red = Material::make({1, 0, 0, 1});
    red->unlit = true;
    box.addComponent<MeshRenderer>(Mesh::box({3, 3, 1}), red);
    struct Case {
        float holeAlpha;
        bool seen;
    };
    for (Case c : {Case{0.0f, true}, Case{1.0f, false}}) {
        auto screenMat = Material::make({1, 1, 1, 1}, Texture::checker(64, 8, {0, 0, 1, c.holeAlpha}, {1, 1, 1, 1}));
        screenMat->unlit = true;
        auto& screen = rt.createObject("Screen");
        screen.transform().setPosition({0, 0, 4});
        screen.addComponent<MeshRenderer>(Mesh::box({2, 2, 0.1f}), screenMat);
        Picture p = frame();
        int redSeen = 0;
        for (int y = kH / 2 - 40; y < kH / 2 + 40; ++y)
            for (int x = kW / 2 - 40; x < kW / 2 + 40; ++x) {
                glm::ivec3 v = p.at(x, y);
                redSeen += v.r > 200 && v.g < 60 && v.b < 60;
            }
        if (c.seen)
            EXPECT_GT(redSeen, 1000) << "through the holes";
        else
            EXPECT_EQ(redSeen, 0);
        rt.destroy(screen);
    }
}

// A checkered street towards the horizon: far away the squares blend to grey instead of shimmering.
TEST_F(GlPixels, FarCheckerFadesToGreyWithoutMoire)
{
    struct Case {
        bool smooth;
        bool calm;
    };
    rt.findPath("Camera")->transform().setPosition({0, 1.5f, 0});
    rt.findPath("Camera")->transform().setEulerAngles({4, 0, 0});
    for (Case c : {Case{false, false}, Case{true, true}}) {
        auto tex = Texture::checker(64, 8, {0, 0, 0, 1}, {1, 1, 1, 1});
        tex->smooth = c.smooth;
        auto mat = Material::make({1, 1, 1, 1}, tex);
        mat->unlit = true;
        mat->tiling = 1.0f;
        auto& ground = rt.createObject("Ground");
        ground.addComponent<MeshRenderer>(Mesh::plane(2000, 2000, 1, 500), mat);
        Picture p = frame();
        if (const char* keep = std::getenv("COLOSSUS_KEEP_PICTURES"))
            Texture::writePng(std::string(keep) + "/far_checker" + std::to_string(c.smooth) + ".png", p.w, p.h, p.px.data());
        // A strip a little under the horizon, far along the street.
        int s = spread(p, kW / 4, kH / 2 - 19, 3 * kW / 4, kH / 2 - 15); // the horizon is at about kH / 2 - 22
        if (c.calm)
            EXPECT_LT(s, 90) << "far squares average out";
        else
            EXPECT_GT(s, 150) << "point sampling shimmers, so the test can tell";
        ground.setActive(false);
    }
}

// Glyphs drawn at the size they were rasterised at: white on black, a rim about a pixel wide between the two
// at any size, so rim pixels per ink pixel fall as the text grows. Glyphs scaled up from a smaller bake have
// rims as wide as the scale, the soft title players saw.
TEST_F(GlPixels, TextIsCrispAtEverySize)
{
    auto& back = rt.createObject("Back", canvas);
    back.addComponent<UiRect>().place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    back.getComponent<UiRect>()->color = {0, 0, 0, 1};
    back.addComponent<Image>();
    auto& label = rt.createObject("Label", &back);
    auto& r = label.addComponent<UiRect>();
    r.place({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1240, 700});
    r.color = {1, 1, 1, 1};
    auto& t = label.addComponent<Text>();
    t.align = Text::Align::Center;
    t.setText("COLOSSUS 巨型");
    for (float size : {48.0f, 120.0f, 220.0f}) { // drawn at half: 24 to 110 pixels
        t.fontSize = size;
        Picture p = frame();
        int ink = 0, rim = 0;
        for (int y = 0; y < kH - 45; ++y) // above the health bar
            for (int x = 0; x < kW; ++x) {
                int l = p.at(x, y).g;
                ink += l > 225;
                rim += l >= 30 && l <= 225;
            }
        ASSERT_GT(ink, 20) << size;
        if (const char* keep = std::getenv("COLOSSUS_KEEP_PICTURES"))
            Texture::writePng(std::string(keep) + "/text" + std::to_string(int(size)) + ".png", p.w, p.h, p.px.data());
        // About 30 when crisp whatever the size; a 32-pixel bake drawn at 110 gives about 260.
        EXPECT_LT(static_cast<float>(rim) / static_cast<float>(ink) * size * 0.5f, 60.0f) << size;
    }
}

// Round shapes far off are drawn with half the corners around and near ones with all of them; far off, the
// coarse one covers the pixels the fine one would. An edited shape has no coarse self to fall back on.
TEST_F(GlPixels, FarRoundShapesAreDrawnCoarseAndLookTheSame)
{
    auto& rs = rt.service<RenderService>();
    Picture empty = frame();
    auto round = Mesh::capsule(0.5f, 2.0f, 12, 4);
    ASSERT_TRUE(round->coarse);
    EXPECT_LT(round->coarse->triangleCount() * 2, round->triangleCount());
    auto edited = std::make_shared<Mesh>(*round);
    edited->changed();
    EXPECT_FALSE(edited->coarse);
    auto& walker = rt.createObject("Walker");
    auto& r = walker.addComponent<MeshRenderer>(round, Material::make({1, 0.2f, 0.2f, 1}));
    struct Case {
        float distance;
        bool coarse;
    };
    for (Case c : {Case{6, false}, Case{30, false}, Case{70, true}}) {
        walker.transform().setPosition({0, 0, c.distance});
        r.mesh = round;
        Picture drawn = frame();
        EXPECT_EQ(rs.stats().triangles, (c.coarse ? *round->coarse : *round).triangleCount()) << c.distance;
        r.mesh = edited;
        Picture fine = frame();
        EXPECT_EQ(rs.stats().triangles, round->triangleCount()) << c.distance;
        int covered = 0, differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                glm::ivec3 d = glm::abs(drawn.at(x, y) - fine.at(x, y));
                covered += fine.at(x, y) != empty.at(x, y);
                differ += std::max({d.r, d.g, d.b}) > 32;
            }
        EXPECT_GT(covered, 10) << c.distance;
        EXPECT_LE(differ * 10, covered) << c.distance << ": " << differ << " of " << covered << " pixels changed";
    }
}

// A material's rim light brightens the edges that turn away from the eye, on both tiers, and leaves the face
// that looks at the eye as it was; a material without one is drawn as it always was.
TEST_F(GlPixels, ARimLightsTheEdgesOfWhatHasOneAndNothingElse)
{
    using Quality = RenderService::Quality;
    auto& rs = rt.service<RenderService>();
    Picture empty = frame();
    auto& ball = rt.createObject("Ball");
    ball.transform().setPosition({0, 0, 6});
    ball.transform().setLocalScale(glm::vec3(4.0f));
    auto plain = Material::make({0.2f, 0.2f, 0.25f, 1});
    auto rimmed = std::make_shared<Material>(*plain);
    rimmed->rim = 1.0f;
    auto& r = ball.addComponent<MeshRenderer>(Mesh::sphere(0.5f, 24, 16), plain);
    std::vector<int> rims; // the rim's own light at the edge, per tier
    for (Quality q : {Quality::High, Quality::Low}) {
        SCOPED_TRACE(q == Quality::High ? "high tier" : "low tier");
        rs.setQuality(q);
        r.setSharedMaterial(plain);
        frame();
        Picture bare = frame();
        r.setSharedMaterial(rimmed);
        Picture lit = frame();
        // Along the middle row, from the left: the first pixel of the ball, a few in from its edge.
        int edge = -1;
        for (int x = 0; x < kW / 2 && edge < 0; ++x)
            if (bare.at(x, kH / 2) != empty.at(x, kH / 2))
                edge = x;
        ASSERT_GT(edge, 0) << "the ball is in view, not over all of it";
        auto brightness = [](glm::ivec3 c) { return c.r + c.g + c.b; };
        EXPECT_GT(brightness(lit.at(edge + 3, kH / 2)), brightness(bare.at(edge + 3, kH / 2)) + 60) << "the edge lit";
        EXPECT_NEAR(brightness(lit.at(kW / 2, kH / 2)), brightness(bare.at(kW / 2, kH / 2)), 6)
            << "the middle as it was";
        rims.push_back(brightness(lit.at(edge + 3, kH / 2)) - brightness(bare.at(edge + 3, kH / 2)));
    }
    EXPECT_NEAR(rims[0], rims[1], 12) << "the same rim on both tiers";
}
