// Effects made from particles and shaped parts; sounds synthesised.
#include "content/art/Effects.h"

#include "content/Assets.h"
#include "content/art/Art.h"
#include "content/art/Score.h"
#include "engine/audio/ClipSynth.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace content::art {

// Emits about 0.6 * 120 = 72 particles, the last gone after 0.6 + 1.2 = 1.8 seconds; what destroys
// the parent should wait that long. The system is returned so that a caller can alter it, as
// sparksTemplate() does.
engine::ParticleSystem& explosionEffect(engine::Runtime& rt, engine::GameObject& parent, float size)
{
    auto& o = rt.createObject("Explosion", &parent);
    auto& ps = o.addComponent<engine::ParticleSystem>();
    ps.loop = false;
    ps.duration = 0.6f;
    ps.emissionRate = 120.0f;
    ps.startLifetime = 1.2f;
    ps.startSpeed = 9.0f * size;
    ps.startSize = 2.5f * size;
    // Not scaled by `size`, unlike speed and starting size: at 0.7 a particle grows from 1.75 to
    // 3, at 0.4 from 1 to 3 unless the caller sets another end.
    ps.endSize = 3.0f;
    ps.coneAngle = 180.0f;
    ps.startColor = {1.0f, 0.55f, 0.15f, 0.95f};
    return ps;
}

engine::ParticleSystem& fireEffect(engine::Runtime& rt, engine::GameObject& parent)
{
    auto& o = rt.createObject("OnFire", &parent);
    o.transform().setLocalPosition({0, 1.5f, 0});
    auto& ps = o.addComponent<engine::ParticleSystem>();
    // Sits silent on its parent until the caller plays the returned system.
    ps.playOnAwake = false;
    ps.emissionRate = 30.0f;
    ps.startLifetime = 1.0f;
    ps.startSpeed = 3.0f;
    ps.startSize = 1.2f;
    ps.endSize = 0.3f;
    ps.coneAngle = 15.0f;
    ps.startColor = {1.0f, 0.45f, 0.1f, 0.9f};
    return ps;
}

engine::PrefabRef wreckTemplate(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("Effects.wreckTemplate", [&] {
        return engine::makePrefab("Wreck", [](engine::GameObject& root) {
            // Taken from the root and not captured, so the builder keeps no reference to the `rt`
            // of the call that first made the prefab.
            auto& rt = root.runtime();
            auto& part = rt.createObject("Heap", &root);
            // The scale is on this child and not on the root, where it would stretch the smoke and
            // the blast too. The collider on the root therefore repeats the three sizes and must
            // be changed with them.
            part.transform().setLocalScale({1.6f, 0.8f, 1.4f});
            part.addComponent<engine::MeshRenderer>(box(rt), color(rt, "Scorched", {0.15f, 0.14f, 0.13f, 1}));
            root.addComponent<engine::BoxCollider>(glm::vec3(1.6f, 0.8f, 1.4f));
            root.addComponent<engine::Rigidbody>(40.0f);
            auto& smoke = rt.createObject("Smoke", &root);
            auto& ps = smoke.addComponent<engine::ParticleSystem>();
            ps.startColor = {0.3f, 0.3f, 0.32f, 0.7f};
            ps.startSize = 1.5f;
            ps.endSize = 3.0f;
            ps.startSpeed = 2.0f;
            ps.emissionRate = 12.0f;
            ps.startLifetime = 2.5f;
            explosionEffect(rt, root, 0.7f);
            // Takes the heap, smoke and blast together, long after the blast's 1.8 seconds are
            // over.
            rt.destroy(root, 8.0f);
        });
    });
}

engine::PrefabRef sparksTemplate(engine::Runtime& rt)
{
    return assets(rt).get<engine::Prefab>("Effects.sparksTemplate", [&] {
        return engine::makePrefab("Sparks", [](engine::GameObject& root) {
            auto& ps = explosionEffect(root.runtime(), root, 0.4f);
            ps.startColor = {1.0f, 0.9f, 0.55f, 1.0f};
            // Replaces the fixed 3.0, so that sparks shrink from 2.5 * 0.4 = 1 to 0.4 where a
            // fireball would swell.
            ps.endSize = 0.4f;
            // Just past the 1.8 seconds the last spark needs; a shorter delay would cut it off.
            root.runtime().destroy(root, 2.0f);
        });
    });
}

engine::AudioClipRef explosionSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Effects.explosionSound", [&] {
        return family(4, 2.5f, [](int i) {
            // Both the second argument and the last move with i, so the variants differ in more
            // than one way: i = 2 passes 1.6 and 9.
            return engine::ClipSynth::explosion("Explosion", 1.3f + 0.15f * static_cast<float>(i), 0.9f,
                                                7 + static_cast<uint32_t>(i));
        });
    });
}

engine::AudioClipRef hitSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Effects.hitSound", [&] {
        return family(4, 2.0f, [](int i) {
            // Three arguments change with i: for i = 2 they are 0.17, 0.18 and 3.
            return engine::ClipSynth::noiseBurst("Hit", 0.13f + 0.02f * static_cast<float>(i), 0.5f, 0.005f,
                                                 0.12f + 0.03f * static_cast<float>(i), 1 + static_cast<uint32_t>(i));
        });
    });
}

} // namespace content::art
