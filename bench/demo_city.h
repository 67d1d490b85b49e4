// A demo city for the render benchmark and screenshots: ground, blocks of buildings, walkers, sun, camera, a HUD.
#pragma once

#include <cmath>

#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/VirtualControls.h"
#include "engine/ui/Widgets.h"

namespace demo {

// Walks back and forth along a street.
class Walker : public engine::Behaviour<Walker> {
public:
    static constexpr std::string_view className = "Walker";
    glm::vec3 from{0.0f}, to{0.0f};
    // t counts lengths of the route, not seconds: 0 to 1 is the way out, 1 to 2 the way back.
    float speed = 1.4f, t = 0.0f;
    void Update() override
    {
        float len = glm::length(to - from);
        // The lower limit on the length avoids a division by zero when from and to are the same
        // point.
        t += runtime().time().deltaTime() * speed / std::max(len, 0.1f);
        float k = std::fmod(t, 2.0f);
        // Folds the second half back: t = 3.25 leaves 1.25, which becomes 0.75, three quarters
        // along and heading back to from.
        k = k > 1.0f ? 2.0f - k : k;
        transform().setPosition(from + (to - from) * k);
    }
};

// What build made. health points at a component owned by the runtime, so it is good only as long
// as that object lives; a caller can use it to move the bar.
struct City {
    int buildings = 0;
    int walkers = 0;
    engine::Image* health = nullptr;
};

// `objects` buildings (and lamp posts) on a street grid, `walkers` pedestrians.
inline City build(engine::Runtime& rt, int objects = 2000, int walkers = 300)
{
    using namespace engine;
    City city;
    // Stays open until build returns, so the whole city is created inside one scope.
    Runtime::BuildScope scope(rt);
    auto& rs = rt.service<RenderService>();
    auto windows = Texture::checker(64, 8, {0.85f, 0.85f, 0.82f, 1}, {0.35f, 0.42f, 0.5f, 1});
    // Registered by name because the facade materials carry no texture of their own and ask for
    // "windows" through mainTextureName; the two strings must stay equal.
    rs.addTexture("windows", windows);
    auto asphalt = Texture::noise(128, 11, {0.28f, 0.29f, 0.3f, 1}, {0.4f, 0.4f, 0.42f, 1}, 16);

    // One box and one capsule mesh are shared by all buildings and pedestrians; a building gets
    // its size from its transform's scale.
    auto box = Mesh::box();
    auto capsule = Mesh::capsule(0.3f, 1.8f, 12, 4);
    auto& ground = rt.createObject("Ground");
    auto groundMat = Material::make({1, 1, 1, 1}, asphalt, "Asphalt");
    groundMat->tiling = 40.0f;
    ground.addComponent<MeshRenderer>(Mesh::plane(1200, 1200, 1, 1), groundMat);

    const glm::vec4 palette[] = {{0.82f, 0.78f, 0.7f, 1}, {0.65f, 0.7f, 0.78f, 1}, {0.78f, 0.62f, 0.55f, 1}, {0.7f, 0.72f, 0.68f, 1}};
    std::shared_ptr<Material> mats[4];
    for (int i = 0; i < 4; ++i) {
        mats[i] = Material::make(palette[i], nullptr, "Facade" + std::to_string(i));
        mats[i]->mainTextureName = "windows";
        mats[i]->tiling = 3.0f;
    }
    // Blocks of 20 m with 12 m streets; four buildings a block.
    Random& rng = rt.random();
    // The smallest square of blocks that holds all buildings, four to a block. For 2000 that is
    // the root of 500, 22.4, rounded up to 23, with room for 2116; the made < objects tests stop
    // the loops early. Dividing by 4.0 keeps the fraction for the rounding.
    int side = static_cast<int>(std::ceil(std::sqrt(objects / 4.0)));
    const float pitch = 32.0f;
    int made = 0;
    for (int bz = 0; bz < side && made < objects; ++bz)
        for (int bx = 0; bx < side && made < objects; ++bx)
            for (int k = 0; k < 4 && made < objects; ++k, ++made) {
                float h = rng.range(6.0f, 40.0f);
                // k picks the corner of the block: 0 is (-5, -5), 1 is (5, -5), 2 is (-5, 5), 3 is
                // (5, 5). Columns are centred on x = 0, while rows start one pitch behind the
                // origin and run forward. Half the height as y stands the box on the ground.
                glm::vec3 c((bx - side / 2) * pitch + (k % 2 ? 5.0f : -5.0f), h * 0.5f,
                            (bz - 1) * pitch + (k / 2 ? 5.0f : -5.0f));
                auto& b = rt.createObject("Building");
                b.transform().setPosition(c);
                // Centres within a block are 10 apart and sides at most 9.5, so neighbours keep a
                // gap of at least 0.5.
                b.transform().setLocalScale({rng.range(7.0f, 9.5f), h, rng.range(7.0f, 9.5f)});
                // The index has to stay below 4, the size of mats.
                b.addComponent<MeshRenderer>(box, mats[rng.range(0, 4)]);
            }
    city.buildings = made;
    auto walkerMat = Material::make({0.9f, 0.35f, 0.2f, 1}, nullptr, "Walker");
    for (int i = 0; i < walkers; ++i) {
        auto& w = rt.createObject("Pedestrian");
        // Half a pitch from a column of blocks is the middle of the street beside it: column 0
        // gives x = 16, between the blocks at 0 and 32.
        float street = (rng.range(0, side) - side / 2) * pitch + pitch * 0.5f;
        auto& walker = w.addComponent<Walker>();
        walker.from = {street + rng.range(-3.0f, 3.0f), 0.9f, -pitch};
        // The same x as from keeps the path parallel to the street, so a walker never crosses into
        // a block.
        walker.to = {walker.from.x, 0.9f, side * pitch};
        // Starting anywhere from 0 to 2 spreads the walkers along the route in both directions;
        // the first Update moves them there from from.
        walker.t = rng.range(0.0f, 2.0f);
        walker.speed = rng.range(1.0f, 2.0f);
        w.transform().setPosition(walker.from);
        w.addComponent<MeshRenderer>(capsule, walkerMat);
    }
    city.walkers = walkers;

    auto& hero = rt.createObject("Hero");
    // Stands in the street at x = 16; the camera below uses the same x, 65 further back.
    hero.transform().setPosition({pitch * 0.5f, 3.0f, 25.0f});
    hero.addComponent<MeshRenderer>(Mesh::capsule(1.2f, 6.0f), Material::make({0.2f, 0.35f, 0.85f, 1}, nullptr, "Hero"));
    auto& smoke = rt.createObject("Smoke");
    smoke.transform().setPosition({pitch * 0.5f - 6.0f, 0.5f, 45.0f});
    auto& ps = smoke.addComponent<ParticleSystem>();
    ps.startColor = {0.55f, 0.55f, 0.58f, 0.8f};
    ps.startSize = 2.0f;
    ps.endSize = 3.0f;
    ps.startSpeed = 3.0f;
    ps.emissionRate = 40;
    ps.startLifetime = 3.0f;

    auto& cam = rt.createObject("MainCamera");
    cam.transform().setPosition({pitch * 0.5f, 30.0f, -40.0f});
    cam.transform().setEulerAngles({20, 8, 0});
    cam.addComponent<Camera>().farClipPlane = 600.0f;
    auto& sun = rt.createObject("Sun");
    sun.transform().setEulerAngles({48, 35, 0});
    sun.addComponent<Light>().intensity = 1.1f;

    auto& canvas = rt.createObject("Canvas");
    canvas.addComponent<Canvas>();
    auto& back = rt.createObject("HealthBack", &canvas);
    auto& br = back.addComponent<UiRect>();
    br.place({0, 1}, {0, 1}, {30, -30}, {420, 36});
    // The pivot is the same corner as the anchors, so the offset of 30 is measured from the
    // screen's corner to the bar's own corner.
    br.pivot = {0, 1};
    br.color = {0.05f, 0.05f, 0.08f, 0.7f};
    back.addComponent<Image>();
    auto& bar = rt.createObject("HealthBar", &back);
    auto& hr = bar.addComponent<UiRect>();
    // Anchored to the parent's full area and 8 smaller each way: 412 by 28 inside the 420 by 36
    // back, a rim of 4.
    hr.place({0, 0}, {1, 1}, {0, 0}, {-8, -8});
    hr.color = {0.2f, 0.85f, 0.3f, 1};
    city.health = &bar.addComponent<Image>();
    city.health->filled = true;
    city.health->setFillAmount(0.7f);
    auto& label = rt.createObject("HealthLabel", &back);
    auto& lr = label.addComponent<UiRect>();
    lr.place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto& text = label.addComponent<Text>();
    // Fixed text that matches the fill of 0.7 above; changing the bar through City::health does
    // not update it.
    text.setText("生命值 Health 70%");
    text.fontSize = 22;
    auto& stick = rt.createObject("Stick", &canvas);
    stick.addComponent<UiRect>().place({0, 0}, {0, 0}, {150, 150}, {200, 200});
    stick.addComponent<VirtualJoystick>();
    auto& jump = rt.createObject("JumpButton", &canvas);
    jump.addComponent<UiRect>().place({1, 0}, {1, 0}, {-140, 140}, {130, 130});
    jump.addComponent<VirtualButton>("Jump");
    return city;
}

} // namespace demo
