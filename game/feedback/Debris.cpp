// Pieces are moved by hand, not by the physics: a fall, a few bounces and a slide to rest cost a handful of
// sums each, however busy the fight, and leave the simulation as it was.
#include "game/feedback/Debris.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace game {

namespace {
constexpr float kGravity = 14.0f; // a little more than the world's: pieces of a tower read as heavy
constexpr float kGround = 0.0f;   // the street
constexpr int kMostPiecesPerCollapse = 28;
constexpr float kFlashSeconds = 0.15f;
constexpr float kCloudSeconds = 3.5f;

// Holds the field for this runtime, so that of() needs no search. It is empty until a field's
// Awake has run, and callers of of() must expect null.
struct Shared {
    engine::Ref<DebrisField> field;
};

engine::ParticleSystem* particles(engine::GameObject& o) { return o.getComponent<engine::ParticleSystem>().tryGet(); }

// What the structure is drawn with; its target marker is left to the marker's own rules.
void collect(engine::GameObject& o, std::vector<engine::MeshRenderer*>& out)
{
    // Returning here leaves out everything below the object too, not just the object itself.
    if (!o.activeSelf() || o.name() == "TargetMarker")
        return;
    // A renderer without a mesh is passed over, since a piece needs a mesh to copy.
    if (auto* r = o.getComponent<engine::MeshRenderer>().tryGet(); r && r->mesh)
        out.push_back(r);
    for (engine::GameObject* child : o.children())
        collect(*child, out);
}
} // namespace

void DebrisField::reflect(engine::ClassInfo& info)
{
    info.field("Pieces", &DebrisField::Pieces)
        .field("Dust", &DebrisField::Dust)
        .field("Burns", &DebrisField::Burns)
        .field("Cracks", &DebrisField::Cracks)
        .field("Flashes", &DebrisField::Flashes)
        .field("Sparks", &DebrisField::Sparks)
        .field("settledSeconds", &DebrisField::settledSeconds)
        .field("burnSeconds", &DebrisField::burnSeconds)
        .field("crackSeconds", &DebrisField::crackSeconds);
}

DebrisField* DebrisField::of(engine::Runtime& rt) { return rt.state<Shared>().field.tryGet(); }

void DebrisField::Awake() { runtime().state<Shared>().field = this; }

// The pools are filled after the field is made: the timers follow them.
void DebrisField::fit()
{
    // Timers are matched to pool objects by index. Resizing keeps the running ones and gives added
    // slots default values.
    pieces_.resize(Pieces.size());
    dust_.resize(Dust.size());
    burns_.resize(Burns.size());
    cracks_.resize(Cracks.size());
    flashes_.resize(Flashes.size());
    sparks_.resize(Sparks.size());
}

uint32_t DebrisField::next()
{
    // A xorshift step: each result is the state for the next one. The state must never be 0,
    // because 0 would only ever yield 0.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return rng_;
}

int DebrisField::take(std::vector<engine::Ref<engine::GameObject>>& pool, std::vector<Timed>& timers)
{
    // Gives the first inactive object, or, with all of them out, the one started earliest, whose
    // effect is then cut short. -1 means the pool holds no living object. Timers are read by pool
    // index, so fit() has to run first; the caller activates the object and sets its timer.
    int oldest = -1;
    for (size_t i = 0; i < pool.size(); ++i) {
        engine::GameObject* o = pool[i].tryGet();
        if (!o)
            continue;
        if (!o->activeSelf())
            return static_cast<int>(i);
        if (oldest < 0 || timers[i].started < timers[static_cast<size_t>(oldest)].started)
            oldest = static_cast<int>(i);
    }
    return oldest;
}

void DebrisField::collapse(engine::GameObject& structure, glm::vec3 centre)
{
    fit();
    std::vector<engine::MeshRenderer*> parts;
    collect(structure, parts);
    // The pieces stand for it from now on; the structure itself goes on unseen until the game takes it away.
    for (engine::MeshRenderer* part : parts)
        part->setEnabled(false);
    const double now = runtime().time().time();
    int thrown = 0;
    for (engine::MeshRenderer* part : parts) {
        // From the transform, not the renderer's bounds: those are kept only where something is drawn.
        const glm::mat4 m = part->transform().localToWorld();
        // The lengths of the matrix columns are the part's world scale along its own axes. The
        // floor of 0.2 keeps flat parts from producing pieces with no thickness.
        const glm::vec3 size = glm::max(glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                                  glm::length(glm::vec3(m[2]))),
                                        glm::vec3(0.2f));
        const glm::vec3 middle = glm::vec3(m[3]);
        // Grows with the cube root of the volume: a 4 x 4 x 4 part gives 4 * 1.3 = 5.2, so 5
        // pieces, while a 1 x 1 x 1 part is raised to 2.
        const int count = std::clamp(static_cast<int>(std::cbrt(size.x * size.y * size.z) * 1.3f), 2, 6);
        // The limit is shared by the whole structure: with five parts of 6 pieces each, the last
        // one gets only 4.
        for (int k = 0; k < count && thrown < kMostPiecesPerCollapse; ++k, ++thrown) {
            int slot = -1;
            for (size_t i = 0; i < Pieces.size() && slot < 0; ++i)
                if (Pieces[i].valid() && !Pieces[i]->activeSelf())
                    slot = static_cast<int>(i);
            if (slot < 0) // all out: the one that has lain longest goes
                for (size_t i = 0; i < Pieces.size(); ++i)
                    if (Pieces[i].valid() && (slot < 0 || pieces_[i].started < pieces_[static_cast<size_t>(slot)].started))
                        slot = static_cast<int>(i);
            if (slot < 0)
                return;
            engine::GameObject& o = *Pieces[static_cast<size_t>(slot)];
            Piece& p = pieces_[static_cast<size_t>(slot)];
            auto& renderer = *o.getComponent<engine::MeshRenderer>();
            renderer.mesh = part->mesh;
            renderer.setSharedMaterial(part->sharedMaterial());
            // Each side is 30 to 60 % of the part's, drawn separately, so pieces of one part
            // differ in shape.
            const glm::vec3 scale = size * glm::vec3(0.3f + 0.3f * unit(), 0.3f + 0.3f * unit(), 0.3f + 0.3f * unit());
            const glm::vec3 at = middle + (glm::vec3(unit(), unit(), unit()) * 2.0f - 1.0f) * size * 0.3f;
            glm::vec3 out = at - centre;
            out.y = 0.0f;
            // A piece right above the centre has no outward direction to normalize, so it gets a
            // random one.
            out = glm::length(out) > 0.01f ? glm::normalize(out) : glm::vec3(unit() - 0.5f, 0, unit() - 0.5f);
            o.transform().setPosition(at);
            o.transform().setLocalScale(scale);
            // The added 0.1 keeps the axis away from zero length, which could not be normalized.
            o.transform().setRotation(glm::angleAxis(unit() * 6.2832f, glm::normalize(glm::vec3(unit(), unit(), unit()) + 0.1f)));
            p.velocity = out * (2.5f + 5.0f * unit()) + glm::vec3(0, 1.5f + 5.0f * unit(), 0);
            p.spinAxis = glm::normalize(glm::vec3(unit() - 0.5f, unit() - 0.5f, unit() - 0.5f) + glm::vec3(0.01f));
            // Degrees per second; Update turns them into radians.
            p.spin = 120.0f + 360.0f * unit();
            // Half the shortest side is the height at which the piece's middle comes to lie, as if
            // it always landed flat.
            p.half = 0.5f * std::min({scale.x, scale.y, scale.z});
            // Negative while the piece flies; from 0 on it counts the seconds it has lain.
            p.rest = -1.0f;
            p.started = now;
            // Being active is what marks a slot as taken, both for the search above and for
            // Update.
            o.setActive(true);
        }
    }
    const int d = take(Dust, dust_);
    if (d >= 0) {
        engine::GameObject& o = *Dust[static_cast<size_t>(d)];
        o.transform().setPosition({centre.x, kGround + 1.0f, centre.z});
        o.setActive(true);
        if (auto* ps = particles(o)) {
            ps->startColor = {0.62f, 0.57f, 0.5f, 0.55f};
            ps->startSize = 2.2f;
            // The slot may be a reused one, so the particles of its former cloud go before the new
            // ones are emitted.
            ps->clear();
            ps->emit(8);
            ps->play();
        }
        dust_[static_cast<size_t>(d)] = {kCloudSeconds, kCloudSeconds, now, 1.0f};
    }
    burn({centre.x, kGround, centre.z}, burnSeconds);
}

void DebrisField::blast(glm::vec3 at, float size)
{
    // Comes first because burst() calls fit(), which the dust_ timers read by take() below rely
    // on.
    burst(at, size);
    const double now = runtime().time().time();
    if (const int d = take(Dust, dust_); d >= 0) {
        engine::GameObject& o = *Dust[static_cast<size_t>(d)];
        o.transform().setPosition(at + glm::vec3(0, 0.5f, 0));
        o.setActive(true);
        if (auto* ps = particles(o)) {
            ps->startColor = {0.18f, 0.17f, 0.17f, 0.6f};
            ps->startSize = 1.2f * size;
            ps->clear();
            ps->emit(4);
            ps->play();
        }
        dust_[static_cast<size_t>(d)] = {kCloudSeconds, kCloudSeconds, now, size};
    }
}

void DebrisField::burst(glm::vec3 at, float size)
{
    fit();
    const double now = runtime().time().time();
    // Flash and sparks are taken independently: an empty pool for one does not hold back the
    // other.
    if (const int f = take(Flashes, flashes_); f >= 0) {
        engine::GameObject& o = *Flashes[static_cast<size_t>(f)];
        o.transform().setPosition(at);
        o.transform().setLocalScale(glm::vec3(0.5f * size));
        o.setActive(true);
        flashes_[static_cast<size_t>(f)] = {kFlashSeconds, kFlashSeconds, now, size};
    }
    if (const int s = take(Sparks, sparks_); s >= 0) {
        engine::GameObject& o = *Sparks[static_cast<size_t>(s)];
        o.transform().setPosition(at);
        o.setActive(true);
        if (auto* ps = particles(o)) {
            ps->clear();
            // Thirty sparks per unit of size, capped at size 2: 1.5 gives 45, and 3 gives 60.
            ps->emit(static_cast<int>(30.0f * std::min(size, 2.0f)));
        }
        sparks_[static_cast<size_t>(s)] = {1.2f, 1.2f, now, size};
    }
}

void DebrisField::crack(glm::vec3 at, float radius)
{
    fit();
    const int c = take(Cracks, cracks_);
    if (c < 0)
        return;
    engine::GameObject& o = *Cracks[static_cast<size_t>(c)];
    // Just above the street, so that the two surfaces do not fight over the same depth.
    o.transform().setPosition({at.x, kGround + 0.03f, at.z});
    o.transform().setRotation(glm::angleAxis(unit() * 6.2832f, glm::vec3(0, 1, 0)));
    // Scale 1 stands for a radius of 4, so a radius of 6 gives 1.5; the height stays unscaled.
    o.transform().setLocalScale(glm::vec3(radius / 4.0f, 1.0f, radius / 4.0f));
    o.setActive(true);
    cracks_[static_cast<size_t>(c)] = {crackSeconds, crackSeconds, runtime().time().time(), radius};
}

void DebrisField::burn(glm::vec3 at, float seconds)
{
    fit();
    const int b = take(Burns, burns_);
    if (b < 0)
        return;
    engine::GameObject& o = *Burns[static_cast<size_t>(b)];
    o.transform().setPosition(at);
    o.setActive(true);
    if (auto* ps = particles(o))
        ps->play();
    // A fire may be made of several systems, on the object and its direct children; deeper ones
    // are not started. Update walks the same two levels when it puts the fire out.
    for (engine::GameObject* child : o.children())
        if (auto* ps = particles(*child))
            ps->play();
    burns_[static_cast<size_t>(b)] = {seconds, seconds, runtime().time().time(), 1.0f};
}

int DebrisField::piecesOut() const
{
    int n = 0;
    // The reference is checked before it is followed, so pieces that no longer exist are not
    // counted.
    for (const auto& p : Pieces)
        n += p.valid() && p->activeSelf();
    return n;
}

int DebrisField::inUse(const std::vector<engine::Ref<engine::GameObject>>& pool) const
{
    int n = 0;
    for (const auto& p : pool)
        n += p.valid() && p->activeSelf();
    return n;
}

void DebrisField::Update()
{
    const float dt = runtime().time().deltaTime();
    // This is game time, so while it stands still pieces hang in the air and no timer runs down.
    if (dt <= 0.0f)
        return;
    fit();
    for (size_t i = 0; i < Pieces.size(); ++i) {
        engine::GameObject* o = Pieces[i].tryGet();
        if (!o || !o->activeSelf())
            continue;
        Piece& p = pieces_[i];
        engine::Transform& t = o->transform();
        glm::vec3 at = t.position();
        if (p.rest < 0.0f) {
            p.velocity.y -= kGravity * dt;
            at += p.velocity * dt;
            t.setRotation(glm::angleAxis(glm::radians(p.spin * dt), p.spinAxis) * t.rotation());
            // The middle is held half a thickness above the street. Each bounce keeps 30 % of the
            // vertical speed and 55 % of the speed across: a landing at 10 goes up at 3, then at
            // 0.9, and the next landing is slow enough to rest once the speed across is below 1.5
            // as well.
            if (at.y < kGround + p.half) {
                at.y = kGround + p.half;
                const float across = glm::length(glm::vec2(p.velocity.x, p.velocity.z));
                if (std::abs(p.velocity.y) < 2.5f && across < 1.5f) {
                    p.rest = 0.0f; // it lies where it fell
                    p.velocity = glm::vec3(0.0f);
                } else {
                    p.velocity = {p.velocity.x * 0.55f, -p.velocity.y * 0.3f, p.velocity.z * 0.55f};
                    p.spin *= 0.5f;
                }
            }
        } else {
            p.rest += dt;
            if (p.rest > settledSeconds)
                at.y -= 0.3f * dt; // sinks out of sight
            // Time to sink by the full thickness at 0.3 a second, plus half a second to spare:
            // with half = 0.3 that is 2 + 0.5 = 2.5 s after settledSeconds. The piece then returns
            // to the pool.
            if (p.rest > settledSeconds + 2.0f * p.half / 0.3f + 0.5f)
                o->setActive(false);
        }
        t.setPosition(at);
    }
    auto clouds = [dt](std::vector<engine::Ref<engine::GameObject>>& pool, std::vector<Timed>& timers) {
        for (size_t i = 0; i < pool.size(); ++i) {
            engine::GameObject* o = pool[i].tryGet();
            if (!o || !o->activeSelf())
                continue;
            Timed& t = timers[i];
            t.left -= dt;
            engine::ParticleSystem* ps = particles(*o);
            // Out of time, the system first stops emitting, and the object goes only when its last
            // particle has died, so a cloud thins out instead of vanishing. An object without a
            // system goes at once.
            if (t.left <= 0.0f && ps && ps->isPlaying())
                ps->stop();
            if (t.left <= 0.0f && (!ps || ps->particleCount() == 0))
                o->setActive(false);
        }
    };
    clouds(Dust, dust_);
    clouds(Sparks, sparks_);
    for (size_t i = 0; i < Burns.size(); ++i) {
        engine::GameObject* o = Burns[i].tryGet();
        if (!o || !o->activeSelf())
            continue;
        Timed& t = burns_[i];
        t.left -= dt;
        bool alive = false;
        for (engine::GameObject* part : {o}) {
            std::vector<engine::ParticleSystem*> systems{particles(*part)};
            for (engine::GameObject* child : part->children())
                systems.push_back(particles(*child));
            // The fire object stays until all its systems have stopped and emptied; switching it
            // off sooner would cut the smoke or flames of the others.
            for (engine::ParticleSystem* ps : systems) {
                if (!ps)
                    continue;
                if (t.left <= 0.0f && ps->isPlaying())
                    ps->stop();
                alive = alive || ps->isPlaying() || ps->particleCount() > 0;
            }
        }
        if (t.left <= 0.0f && !alive)
            o->setActive(false);
    }
    for (size_t i = 0; i < Cracks.size(); ++i) {
        engine::GameObject* o = Cracks[i].tryGet();
        if (!o || !o->activeSelf())
            continue;
        Timed& t = cracks_[i];
        t.left -= dt;
        if (t.left < 2.0f) { // closes up: sinks below the asphalt
            glm::vec3 at = o->transform().position();
            // Sinks 0.05 a second over the last two seconds: from 0.03 above the street to -0.02
            // with 1 s left and -0.07 at the end. The height is computed from the time left, so
            // frame length does not add up errors.
            at.y = kGround + 0.03f - 0.05f * (2.0f - t.left);
            o->transform().setPosition(at);
        }
        if (t.left <= 0.0f)
            o->setActive(false);
    }
    for (size_t i = 0; i < Flashes.size(); ++i) {
        engine::GameObject* o = Flashes[i].tryGet();
        if (!o || !o->activeSelf())
            continue;
        Timed& t = flashes_[i];
        t.left -= dt;
        // Runs from 0 to 1 over the flash, so the scale goes from 0.6 to 3 times its size: a flash
        // of size 2 grows from 1.2 to 6. Holding the time left at 0 or more stops a long last
        // frame from overshooting.
        const float grown = 1.0f - std::max(0.0f, t.left) / t.length;
        o->transform().setLocalScale(glm::vec3(t.size * (0.6f + 2.4f * grown)));
        if (t.left <= 0.0f)
            o->setActive(false);
    }
}

} // namespace game
