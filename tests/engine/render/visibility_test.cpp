// Headless visibility: the active camera's frustum decides which renderers are seen and who hears OnBecameVisible.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "tests/support/Trace.h"

using namespace engine;

namespace {

// Steps small runtimes frame by frame and compares what the render service, renderers and particle
// systems report with positions and counts worked out by hand. The visibility tests share one
// scene: boxes are placed in front of or behind its camera, a frame is run, and the results are
// read from isVisible, the service's visible list and a counter that each box raises when it comes
// into view. A change to the scene shows in these results only after the next frame, so each check
// follows one. The remaining tests cover material copies, particle timing and random draws, mesh
// geometry and texture pixels.
class SeenCounter : public Behaviour<SeenCounter> {
public:
    static constexpr std::string_view className = "SeenCounter";
    explicit SeenCounter(int& count) : count_(&count) {}
    void OnBecameVisible() override { ++*count_; }

private:
    // Points at an int in the test body, which has to stay in place for as long as frames are run.
    int* count_;
};

// The runtime is declared first, so it is built before the mesh and material and destroyed after
// them. The camera stays at the origin looking along +z, so a positive z is in front of it and a
// negative z behind. The runtime owns the camera component; the pointer here only refers to it.
struct Scene {
    Runtime rt{testing_support::quietOptions()};
    MeshRef box = Mesh::box();
    MaterialRef mat = Material::make({1, 0, 0, 1});
    Camera* camera = nullptr;

    Scene()
    {
        auto& cam = rt.createObject("Camera");
        camera = &cam.addComponent<Camera>();
    }
    // All boxes share one mesh and one material, which the material test relies on. The returned
    // reference belongs to the runtime and must not be used once the object is destroyed.
    GameObject& boxAt(glm::vec3 p, int& seen)
    {
        auto& g = rt.createObject("Box");
        g.transform().setPosition(p);
        g.addComponent<MeshRenderer>(box, mat);
        g.addComponent<SeenCounter>(seen);
        return g;
    }
};

} // namespace

TEST(Visibility, InFrontIsSeenOnceBehindAndBeyondNever)
{
    Scene s;
    // The last case tests the box's size, not just its centre: a unit box at x = 10.7 reaches from
    // 10.2 to 11.2, across the edge of the view.
    struct Case {
        const char* what;
        glm::vec3 at;
        int expected;
    } cases[] = {
        {"in front", {0, 0, 10}, 1},
        {"behind", {0, 0, -10}, 0},
        {"far to the side", {200, 0, 10}, 0},
        {"beyond the far plane", {0, 0, 2000}, 0},
        {"at the edge, half inside", {10.7f, 0, 10}, 1},
    };
    // Sized in full before the loop because each counter keeps the address of its element; growing
    // the vector later would leave those addresses dangling.
    std::vector<int> seen(std::size(cases), 0);
    std::vector<GameObject*> objects;
    for (size_t i = 0; i < std::size(cases); ++i)
        objects.push_back(&s.boxAt(cases[i].at, seen[i]));
    // Five frames with an expected count of 1 show that the callback comes on entering the view,
    // not on each frame spent in it.
    for (int f = 0; f < 5; ++f)
        s.rt.frame(1.0f / 60.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(seen[i], cases[i].expected) << cases[i].what;
        EXPECT_EQ(objects[i]->getComponent<MeshRenderer>()->isVisible(), cases[i].expected == 1) << cases[i].what;
    }
    // The box in front and the one at the edge.
    EXPECT_EQ(s.rt.service<RenderService>().visibleRenderers().size(), 2u);
}

TEST(Visibility, ComingIntoViewAndTheHighestDepthCameraDecides)
{
    Scene s;
    int seen = 0;
    auto& g = s.boxAt({0, 0, -10}, seen);
    s.rt.frame(0.02f);
    EXPECT_EQ(seen, 0);
    // A second, deeper camera looking the other way takes over.
    auto& back = s.rt.createObject("BackCamera");
    // Half a turn about y points this camera along -z, so the box at z = -10 comes into view
    // without having moved.
    back.transform().setEulerAngles({0, 180, 0});
    auto& backCam = back.addComponent<Camera>();
    backCam.depth = 1;
    s.rt.frame(0.02f);
    EXPECT_EQ(s.rt.service<RenderService>().activeCamera(), &backCam);
    EXPECT_EQ(seen, 1);
    // Out of view and back again counts as a new sighting.
    g.transform().setPosition({0, 0, 10});
    // This frame has to run while the box is away. If both moves fell between two frames, the
    // renderer would never be found out of view and the count would stay at 1.
    s.rt.frame(0.02f);
    g.transform().setPosition({0, 0, -10});
    s.rt.frame(0.02f);
    EXPECT_EQ(seen, 2);
    // Disabling the deep camera hands the view back to the first one.
    backCam.setEnabled(false);
    s.rt.frame(0.02f);
    EXPECT_EQ(s.rt.service<RenderService>().activeCamera(), s.camera);
    EXPECT_FALSE(g.getComponent<MeshRenderer>()->isVisible());
}

TEST(Visibility, InactiveOrDestroyedRenderersAreNotConsidered)
{
    Scene s;
    int seenA = 0, seenB = 0;
    auto& a = s.boxAt({0, 0, 10}, seenA);
    auto& b = s.boxAt({1, 0, 10}, seenB);
    // One box is switched off as a whole object, the other only through its renderer, and both
    // before the first frame, so neither may be counted.
    a.setActive(false);
    b.getComponent<MeshRenderer>()->setEnabled(false);
    s.rt.frame(0.02f);
    EXPECT_EQ(seenA, 0);
    EXPECT_EQ(seenB, 0);
    EXPECT_TRUE(s.rt.service<RenderService>().visibleRenderers().empty());
    b.getComponent<MeshRenderer>()->setEnabled(true);
    s.rt.destroy(b); // seen in its last frame, gone after
    s.rt.frame(0.02f);
    // The first frame is still the destroyed box's last; this second one builds the list without
    // it.
    s.rt.frame(0.02f);
    EXPECT_EQ(s.rt.service<RenderService>().visibleRenderers().size(), 0u);
    // The box was inactive in all earlier frames, so this is its first sighting.
    a.setActive(true);
    s.rt.frame(0.02f);
    EXPECT_EQ(seenA, 1);
}

// A renderer's bounds follow every move above it: its parent's, its grandparent's, or a new parent.
TEST(Visibility, FollowsMovesAndNewParentsUpTheChain)
{
    Scene s;
    int seen = 0;
    auto& top = s.rt.createObject("Top");
    auto& arm = s.rt.createObject("Arm", &top);
    auto& elsewhere = s.rt.createObject("Elsewhere");
    elsewhere.transform().setPosition({0, 0, -50});
    auto& hand = s.boxAt({0, 0, 10}, seen);
    // Top and arm are still at the origin and unturned, so the hand's local and world positions
    // are both (0, 0, 10).
    hand.setParent(&arm);
    // Runs a frame before asking, since visibility is worked out during the frame and would
    // otherwise be that of the previous step.
    auto visible = [&] {
        s.rt.frame(0.02f);
        return hand.getComponent<MeshRenderer>()->isVisible();
    };
    // Steps build on one another, so their order matters. With the top at z = -30 the hand stands
    // at -30 + 10 = -20; with the arm turned it swings to -10; under the other parent its kept
    // local place puts it at -50 + 10 = -40.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    } steps[] = {
        {"in front", [] {}, true},
        {"the top moved behind", [&] { top.transform().setPosition({0, 0, -30}); }, false},
        {"the top back", [&] { top.transform().setPosition({0, 0, 0}); }, true},
        {"the arm turned away", [&] { arm.transform().setEulerAngles({0, 180, 0}); }, false},
        {"the arm turned back", [&] { arm.transform().setEulerAngles({0, 0, 0}); }, true},
        {"to a parent behind, keeping its local place", [&] { hand.setParent(&elsewhere, false); }, false},
        {"back to the arm", [&] { hand.setParent(&arm, false); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(visible(), step.visible) << step.what;
    }
}

// The pass keeps each renderer's bounds beside its list: a new mesh, a mesh edited in place, or a new scale
// must still move them.
TEST(Visibility, FollowsItsMeshSwappedOrEditedAndItsScale)
{
    Scene s;
    int seen = 0;
    auto& g = s.boxAt({14, 0, 10}, seen); // a unit box well off the right edge
    auto& r = *g.getComponent<MeshRenderer>();
    auto big = Mesh::box(glm::vec3(10.0f)); // reaching 5 m to the left, into view; edited in place below
    // Writes straight into the vertex array, so changed() has to follow to announce the edit. Only
    // the big box is touched; the scene's shared box is a separate mesh.
    auto scaleBig = [&](float k) {
        for (auto& p : big->positions)
            p *= k;
        big->changed();
    };
    // The box's centre stays at x = 14 throughout. At unit size it covers 13.5 to 14.5, out of
    // view; at ten times that, by mesh or by scale, it covers 9 to 19 and reaches in.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool visible;
    } steps[] = {
        {"a small box off to the side", [] {}, false},
        {"given a big box", [&] { r.mesh = big; }, true},
        {"the big box shrunk in place", [&] { scaleBig(0.1f); }, false},
        {"grown again in place", [&] { scaleBig(10.0f); }, true},
        {"no mesh", [&] { r.mesh = nullptr; }, false},
        {"the small box again", [&] { r.mesh = s.box; }, false},
        {"the small box scaled up", [&] { g.transform().setLocalScale(glm::vec3(10.0f)); }, true},
    };
    for (const Step& step : steps) {
        step.change();
        s.rt.frame(0.02f);
        EXPECT_EQ(r.isVisible(), step.visible) << step.what;
    }
    // Three entries into view: given the big box, grown again, and scaled up.
    EXPECT_EQ(seen, 3);
}

// Renderers leaving the list from its middle must not leave the others with bounds that are not theirs.
TEST(Visibility, EachRendererKeepsItsOwnPlaceAsOthersLeave)
{
    Scene s;
    int unused = 0;
    std::vector<GameObject*> boxes;
    // Even boxes start in front and odd ones behind, so a renderer judged by its neighbour's
    // bounds would give the opposite answer.
    for (int i = 0; i < 6; ++i)
        boxes.push_back(&s.boxAt({static_cast<float>(i), 0, i % 2 ? -10.0f : 10.0f}, unused));
    s.rt.frame(0.02f);
    boxes[1]->getComponent<MeshRenderer>()->setEnabled(false);
    boxes[2]->setActive(false);
    // Lets the two removals reach the renderer list before the others move.
    s.rt.frame(0.02f);
    // The rest swap sides (the ones gone stay put); each must be judged by where it now stands.
    for (int i : {0, 3, 4, 5}) {
        Transform& t = boxes[static_cast<size_t>(i)]->transform();
        t.setPosition({t.position().x, 0, -t.position().z});
    }
    s.rt.frame(0.02f);
    for (int i : {0, 3, 4, 5})
        EXPECT_EQ(boxes[static_cast<size_t>(i)]->getComponent<MeshRenderer>()->isVisible(), i % 2 == 1) << "box " << i;
    // Boxes 3 and 5, now at z = 10; boxes 0 and 4 have gone behind.
    EXPECT_EQ(s.rt.service<RenderService>().visibleRenderers().size(), 2u);
}

TEST(Materials, OwnCopyLeavesTheSharedOneAlone)
{
    Scene s;
    int unused = 0;
    auto& a = s.boxAt({0, 0, 10}, unused);
    auto& b = s.boxAt({1, 0, 10}, unused);
    auto ra = a.getComponent<MeshRenderer>(), rb = b.getComponent<MeshRenderer>();
    auto checker = Texture::checker(8, 2, {1, 1, 1, 1}, {0, 0, 0, 1});
    // Asking for material() gives this renderer its own copy; writing to the shared material
    // instead would change the other box too.
    ra->material().mainTexture = checker; // this renderer only
    EXPECT_EQ(ra->drawnMaterial()->mainTexture, checker);
    EXPECT_EQ(rb->drawnMaterial()->mainTexture, nullptr);
    auto noise = Texture::noise(8, 3, {0, 0, 0, 1}, {1, 1, 1, 1});
    // Shared materials are handed out const: a new look is a new shared material.
    auto retextured = std::make_shared<engine::Material>(*rb->sharedMaterial());
    retextured->mainTexture = noise;
    // Replaces which material this renderer refers to, leaving the object that the scene still
    // holds untouched.
    rb->setSharedMaterial(retextured);
    EXPECT_EQ(rb->drawnMaterial()->mainTexture, noise);
    EXPECT_EQ(ra->drawnMaterial()->mainTexture, checker);
    EXPECT_EQ(s.mat->mainTexture, nullptr); // the one shared by the scene is as made
}

TEST(Particles, EmitSimulateLoopAndStopWithScaledTime)
{
    Runtime rt(testing_support::quietOptions());
    ParticleSystem* made = nullptr;
    {
        // playOnAwake has to be cleared before the system wakes, so it is set while the build
        // scope is still open.
        Runtime::BuildScope scope(rt);
        made = &rt.createObject("Smoke").addComponent<ParticleSystem>();
        made->playOnAwake = false;
    }
    ParticleSystem& ps = *made;
    ps.emissionRate = 0;
    ps.startLifetime = 1.0f;
    ps.startSpeed = 2.0f;
    ps.duration = 0.5f;
    ps.loop = false;
    ps.emit(10);
    EXPECT_EQ(ps.particleCount(), 10);
    EXPECT_FALSE(ps.isPlaying());
    // The burst moves and ages although the system is not playing; 30 frames take it halfway
    // through its 1 s lifetime.
    for (int i = 0; i < 30; ++i)
        rt.frame(1.0f / 60.0f);
    for (const auto& p : ps.particles())
        EXPECT_NEAR(glm::length(p.position), 1.0f, 1e-3f); // 0.5 s at 2 m/s
    rt.time().setTimeScale(0.0f);
    // A full second would outlast the half second the particles have left if the time scale were
    // ignored.
    rt.frame(1.0f);
    EXPECT_EQ(ps.particleCount(), 10) << "time scale 0 freezes particles";
    rt.time().setTimeScale(1.0f);
    // Thirty more frames would end right at the 1 s lifetime; the extra one steps past it whatever
    // the rounding.
    for (int i = 0; i < 31; ++i)
        rt.frame(1.0f / 60.0f);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.emissionRate = 100;
    ps.play();
    EXPECT_TRUE(ps.isPlaying());
    for (int i = 0; i < 30; ++i)
        rt.frame(1.0f / 60.0f);
    EXPECT_FALSE(ps.isPlaying()) << "a non-looping system stops after its duration";
    // 100 per second for 0.5 s gives 50, none old enough to have died. The margin allows for
    // rounding over the frames.
    EXPECT_NEAR(ps.particleCount(), 50, 2);
    ps.loop = true;
    ps.play();
    // One second is twice the duration, so only a looping system is still playing at the end.
    for (int i = 0; i < 60; ++i)
        rt.frame(1.0f / 60.0f);
    EXPECT_TRUE(ps.isPlaying());
    ps.stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_GT(ps.particleCount(), 0) << "stopping leaves live particles to fade";
}

TEST(Meshes, ShapesHaveConsistentArraysAndBounds)
{
    // Extents are half sizes: a box of 2 by 4 by 6 gives 1, 2, 3. The capsule's height of 2
    // includes its round ends, so its half height is 1.
    struct Case {
        const char* name;
        MeshRef mesh;
        glm::vec3 extents;
    } cases[] = {
        {"box", Mesh::box({2, 4, 6}), {1, 2, 3}},
        {"sphere", Mesh::sphere(1.5f), {1.5f, 1.5f, 1.5f}},
        {"cylinder", Mesh::cylinder(0.5f, 3.0f), {0.5f, 1.5f, 0.5f}},
        {"capsule", Mesh::capsule(0.5f, 2.0f), {0.5f, 1.0f, 0.5f}},
        {"plane", Mesh::plane(10, 20), {5, 0, 10}},
    };
    for (const auto& c : cases) {
        const Mesh& m = *c.mesh;
        ASSERT_EQ(m.positions.size(), m.normals.size()) << c.name;
        ASSERT_EQ(m.positions.size(), m.uvs.size()) << c.name;
        ASSERT_EQ(m.indices.size() % 3, 0u) << c.name;
        // Checked before the triangle loop below, which uses these indices to read positions and
        // normals.
        for (uint32_t i : m.indices)
            ASSERT_LT(i, m.positions.size()) << c.name;
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(m.bounds().extents()[k], c.extents[k], 1e-4f) << c.name << " axis " << k;
        // Every triangle faces the way its vertex normals point (culling relies on it).
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], cc = m.positions[m.indices[t + 2]];
            glm::vec3 n = glm::cross(b - a, cc - a);
            // A triangle with no area has no facing: its cross product is about zero and would
            // fail the strict comparison below.
            if (glm::length(n) < 1e-8f)
                continue;
            ASSERT_GT(glm::dot(n, m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]]), 0.0f)
                << c.name << " triangle " << t / 3;
        }
    }
}

TEST(Textures, ProceduralPixelsAndPngRoundTrip)
{
    // Eight pixels with two squares a side makes each square 4 wide, so (4, 0) lies in the next
    // square and (4, 4) in the one diagonal to the start.
    auto c = Texture::checker(8, 2, {1, 0, 0, 1}, {0, 0, 1, 1});
    EXPECT_EQ(c->pixel(0, 0), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(c->pixel(4, 0), glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(c->pixel(4, 4), glm::vec4(1, 0, 0, 1));
    // The second argument is the seed: equal seeds must give equal pixels, and 8 in place of 7
    // must not.
    auto n1 = Texture::noise(16, 7, {0, 0, 0, 1}, {1, 1, 1, 1}), n2 = Texture::noise(16, 7, {0, 0, 0, 1}, {1, 1, 1, 1});
    EXPECT_EQ(n1->pixels, n2->pixels);
    EXPECT_NE(n1->pixels, Texture::noise(16, 8, {0, 0, 0, 1}, {1, 1, 1, 1})->pixels);
    std::string file = ::testing::TempDir() + "/checker.png";
    ASSERT_TRUE(Texture::writePng(file, c->width, c->height, c->pixels.data()));
    auto back = Texture::fromPng(file);
    ASSERT_TRUE(back);
    // PNG is lossless, so the pixels must match exactly.
    EXPECT_EQ(back->pixels, c->pixels);
    EXPECT_EQ(Texture::fromPng(file + ".missing"), nullptr);
}

// An effect with a stream of its own scatters its particles the same way every time and leaves the game's
// random numbers as they were; one without draws on them.
TEST(Particles, AnOwnSeedKeepsTheGamesRandomNumbersUntouched)
{
    struct Case {
        uint64_t ownSeed;
        bool drawsOnTheGame;
    };
    // A seed of 0 means the system has no stream of its own.
    for (const Case c : {Case{0, true}, Case{42, false}}) {
        std::vector<glm::vec3> firstVelocities;
        for (int run = 0; run < 2; ++run) {
            Runtime rt(testing_support::quietOptions());
            rt.random().seed(9);
            // A twin of the runtime's generator, seeded alike. Their next numbers agree only if
            // emitting took nothing from the runtime's.
            Random same(9);
            auto& ps = rt.createObject("Sparks").addComponent<ParticleSystem>();
            ps.playOnAwake = false;
            ps.coneAngle = 180.0f;
            ps.ownSeed = c.ownSeed;
            ps.emit(30);
            EXPECT_EQ(rt.random().next() != same.next(), c.drawsOnTheGame) << c.ownSeed;
            // The first run records the velocities and the second, in a fresh runtime, must repeat
            // them exactly when the effect has its own seed.
            if (run == 0)
                for (const auto& p : ps.particles())
                    firstVelocities.push_back(p.velocity);
            else if (c.ownSeed != 0) {
                ASSERT_EQ(ps.particles().size(), firstVelocities.size());
                for (size_t i = 0; i < firstVelocities.size(); ++i)
                    EXPECT_EQ(ps.particles()[i].velocity, firstVelocities[i]) << i;
            }
        }
    }
}
