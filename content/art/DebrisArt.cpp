// Sizes of the pools are the budget of a busy fight: past them the oldest effect is taken back.
#include "content/art/DebrisArt.h"

#include <cmath>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "content/art/Art.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/Debris.h"

namespace content::art {

namespace {

constexpr int kPieces = 40;
constexpr int kClouds = 5;
constexpr int kBurns = 6;
// The dearest pool in objects: with five to seven arms of two slabs each and a heave, the eight
// cracks come to 94 + 8 = 102 renderers, all made up front.
constexpr int kCracks = 8;
constexpr int kFlashes = 4;
constexpr int kSparks = 4;

engine::GameObject& pooled(engine::Runtime& rt, const std::string& name, engine::GameObject& parent)
{
    engine::GameObject& o = rt.createObject(name, &parent);
    // Switched off as soon as it is made, before the callers add their parts, so nothing in a pool
    // shows until it is taken out.
    o.setActive(false);
    return o;
}

// Each with a stream of its own: what is only shown leaves the game's random numbers alone.
engine::ParticleSystem& emitter(engine::GameObject& o, uint64_t& seed)
{
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.playOnAwake = false;
    // The caller's counter moves on with each call, so no two emitters of a build share a seed.
    // Adding one in the middle shifts the seeds of those after it.
    ps.ownSeed = ++seed;
    return ps;
}

// Fissures out from the middle, each with a branch: a crack 4 m across, scaled to the slam.
void fissures(engine::Runtime& rt, engine::GameObject& crack, int variant)
{
    auto dark = color(rt, "Fissure", {0.05f, 0.05f, 0.06f, 1});
    auto rim = color(rt, "FissureRim", {0.32f, 0.31f, 0.3f, 1});
    const int arms = 5 + variant % 3;
    for (int i = 0; i < arms; ++i) {
        // Arms are evenly spaced, then pushed round by 0 to 4 steps of 17 degrees. Variant 0 has
        // five arms 72 degrees apart; its second gets 72 + 17 * 3 = 123. It is all arithmetic on
        // the indices, so a variant looks the same every run.
        const float yaw = 360.0f * static_cast<float>(i) / static_cast<float>(arms) + 17.0f * static_cast<float>((variant * 7 + i * 3) % 5);
        const float length = 2.2f + 0.5f * static_cast<float>((variant + i) % 4);
        const float rad = yaw * 3.14159265f / 180.0f;
        for (int j = 0; j < 2; ++j) { // the arm, then a branch off its far half
            const float l = j == 0 ? length : length * 0.45f;
            // The branch leaves its arm by 0.6 radians, some 34 degrees, to alternate sides from
            // one arm to the next.
            const float a = j == 0 ? rad : rad + ((i % 2) ? 0.6f : -0.6f);
            const float from = j == 0 ? 0.0f : length * 0.5f;
            engine::GameObject& f = rt.createObject("Fissure", &crack);
            // The position is the slab's middle: the start on the arm plus half a length along its
            // own heading. For an arm of 2.2 the branch starts at 1.1 and is 0.99 long, so its
            // middle lies 0.495 further on. Sine for x and cosine for z match the turn about Y
            // below, which carries +Z to that heading.
            const float cx = std::sin(rad) * from + std::sin(a) * l * 0.5f;
            const float cz = std::cos(rad) * from + std::cos(a) * l * 0.5f;
            f.transform().setLocalPosition({cx, 0.0f, cz});
            f.transform().setLocalRotation(glm::angleAxis(a, glm::vec3(0, 1, 0)));
            f.transform().setLocalScale({j == 0 ? 0.28f : 0.16f, 0.05f, l});
            f.addComponent<engine::MeshRenderer>(slab(rt), dark);
        }
    }
    // Broken asphalt pushed up round the middle.
    engine::GameObject& heave = rt.createObject("Heave", &crack);
    // Taller than the fissures, 0.12 against 0.05, so it covers the middle where the arms run over
    // each other.
    heave.transform().setLocalScale({1.6f, 0.12f, 1.6f});
    heave.transform().setLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    heave.addComponent<engine::MeshRenderer>(slab(rt), rim);
}

} // namespace

void buildDebris(engine::Runtime& rt)
{
    // Lives to the end of the function, so everything below is created inside the scope.
    engine::Runtime::BuildScope scope(rt);
    engine::GameObject& root = rt.createObject("Debris");
    auto& field = root.addComponent<game::DebrisField>();
    uint64_t seed = 0x5eed;

    for (int i = 0; i < kPieces; ++i) {
        engine::GameObject& piece = pooled(rt, "Piece", root);
        // All forty ask for the same mesh and the same named colour, so changing that material on
        // one piece would change them all.
        piece.addComponent<engine::MeshRenderer>(box(rt), color(rt, "Rubble", {0.45f, 0.43f, 0.4f, 1}));
        field.Pieces.emplace_back(&piece);
    }
    for (int i = 0; i < kClouds; ++i) {
        engine::GameObject& cloud = pooled(rt, "Cloud", root);
        auto& ps = emitter(cloud, seed);
        // Kept thin: the blast's own fireball is there too, and every sprite is paid for in fill.
        ps.emissionRate = 2.0f;
        ps.startLifetime = 2.5f;
        ps.startSpeed = 3.0f;
        ps.startSize = 2.2f;
        ps.endSize = 1.6f;
        ps.coneAngle = 75.0f;
        // Well above need: 2 a second living 2.5 seconds is about 5 at a time.
        ps.maxParticles = 24;
        field.Dust.emplace_back(&cloud);
    }
    for (int i = 0; i < kBurns; ++i) {
        engine::GameObject& burn = pooled(rt, "Burn", root);
        auto& fire = emitter(burn, seed);
        fire.emissionRate = 18.0f;
        fire.startLifetime = 0.8f;
        fire.startSpeed = 3.5f;
        fire.startSize = 1.6f;
        fire.endSize = 0.3f;
        fire.coneAngle = 20.0f;
        // The cap has to stay above rate times lifetime or the fire starves: 18 * 0.8 is about 14
        // here, and 5 * 3.5 about 18 for the smoke below.
        fire.maxParticles = 20;
        fire.startColor = {1.0f, 0.5f, 0.12f, 0.9f};
        // A child of the burn with an emitter of its own. Only the burn goes into the field's
        // list, and as emitter() turns playOnAwake off, the smoke has to be started as well as the
        // fire.
        engine::GameObject& smoke = rt.createObject("Smoke", &burn);
        smoke.transform().setLocalPosition({0, 2.0f, 0});
        auto& plume = emitter(smoke, seed);
        plume.emissionRate = 5.0f;
        plume.startLifetime = 3.5f;
        plume.startSpeed = 2.5f;
        plume.startSize = 1.5f;
        plume.endSize = 3.0f;
        plume.coneAngle = 15.0f;
        plume.maxParticles = 20;
        plume.startColor = {0.16f, 0.15f, 0.15f, 0.6f};
        field.Burns.emplace_back(&burn);
    }
    for (int i = 0; i < kCracks; ++i) {
        engine::GameObject& crack = pooled(rt, "Crack", root);
        fissures(rt, crack, i);
        field.Cracks.emplace_back(&crack);
    }
    // Made directly and not through the shared assets, so it belongs to this build alone; the four
    // flashes still share it, and a change of colour reaches them all.
    auto glow = engine::Material::make({1.0f, 0.92f, 0.65f, 1}, nullptr, "Flash");
    glow->unlit = true;
    for (int i = 0; i < kFlashes; ++i) {
        engine::GameObject& flash = pooled(rt, "Flash", root);
        flash.addComponent<engine::MeshRenderer>(sphere(rt), glow);
        field.Flashes.emplace_back(&flash);
    }
    for (int i = 0; i < kSparks; ++i) {
        engine::GameObject& sparks = pooled(rt, "Sparks", root);
        auto& ps = emitter(sparks, seed);
        ps.loop = false;
        // With no rate and no loop it gives off nothing by itself: the sparks have to be emitted
        // as a burst, of which at most 60 live at once.
        ps.emissionRate = 0.0f;
        ps.startLifetime = 0.7f;
        ps.startSpeed = 15.0f;
        ps.startSize = 0.35f;
        ps.endSize = 0.2f;
        ps.gravityModifier = 1.5f;
        ps.coneAngle = 180.0f;
        ps.maxParticles = 60;
        ps.startColor = {1.0f, 0.8f, 0.3f, 1.0f};
        field.Sparks.emplace_back(&sparks);
    }
}

} // namespace content::art
