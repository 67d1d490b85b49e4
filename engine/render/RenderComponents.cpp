// Cameras, lights, mesh renderers and particle systems: their fields, matrices and simulation.
#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/messages/Fields.h"
#include "engine/platform/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {
// Registration goes through the service only while it exists; at shutdown it may already be gone.
template <class T>
void unregister(T& c, bool& registered)
{
    // OnDisable and the destructor both come here, so the flag makes the second call do nothing,
    // and a component that was never enabled doesn't ask for the service at all.
    if (!registered)
        return;
    registered = false;
    c.runtime().template service<RenderService>().remove(c);
}
// The service lists components by raw pointer, so each one enrolled here has to pass through
// unregister before its memory goes.
template <class T>
void enroll(T& c, bool& registered)
{
    if (registered)
        return;
    registered = true;
    c.runtime().template service<RenderService>().add(c);
}
} // namespace

// --- MeshRenderer ------------------------------------------------------------------------------

void MeshRenderer::reflect(ClassInfo& info)
{
    info.field("castShadows", &MeshRenderer::castShadows);
}

MeshRenderer::~MeshRenderer() { unregister(*this, registered_); }
void MeshRenderer::OnEnable() { enroll(*this, registered_); }
void MeshRenderer::OnDisable()
{
    unregister(*this, registered_);
    // Cleared by hand because the renderer has just left the service's list, and isVisible() would
    // otherwise keep the last frame's answer.
    visible_ = false;
}

Material& MeshRenderer::material()
{
    // The copy is taken once, so later edits to the shared material don't reach it.
    // setSharedMaterial() drops the copy, which ends the life of the reference returned here
    // unless something else holds it. With no shared material the copy starts from Material's
    // defaults.
    if (!own_)
        own_ = shared_ ? std::make_shared<Material>(*shared_) : std::make_shared<Material>();
    return *own_;
}

const Bounds& MeshRenderer::worldBounds()
{
    const Transform& t = transform();
    uint32_t v = t.version();
    const Mesh* m = mesh.get();
    uint32_t mv = m ? m->version() : 0;
    // All three must match: the transform's version catches movement, the pointer a swapped mesh,
    // and the mesh's version an edit in place followed by changed(). worldMatrix() relies on this
    // same check to refresh matrix_.
    if (v == boundsVersion_ && m == boundsMesh_ && mv == meshVersion_)
        return world_;
    boundsVersion_ = v;
    boundsMesh_ = m;
    meshVersion_ = mv;
    matrix_ = t.localToWorld();
    const glm::mat4& M = matrix_;
    Bounds local = m ? m->bounds() : Bounds{};
    // Centre and extents through the absolute matrix: tight for boxes, cheap for thousands of renderers.
    glm::vec3 c = glm::vec3(M * glm::vec4(local.center(), 1.0f));
    glm::vec3 e = local.extents();
    glm::vec3 we(0.0f);
    // Each local axis adds its absolute reach, so the box still encloses the mesh at any rotation.
    // Half extents (2, 1, 1) turned 45 degrees about Y give about (2.12, 1, 2.12).
    for (int i = 0; i < 3; ++i)
        we += glm::abs(glm::vec3(M[i])) * e[i];
    world_.min = c - we;
    world_.max = c + we;
    return world_;
}

// --- Camera ------------------------------------------------------------------------------------

void Camera::reflect(ClassInfo& info)
{
    info.field("fieldOfView", &Camera::fieldOfView)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane)
        .field("depth", &Camera::depth);
}

Camera::~Camera() { unregister(*this, registered_); }
void Camera::OnEnable() { enroll(*this, registered_); }
void Camera::OnDisable() { unregister(*this, registered_); }

glm::mat4 Camera::viewMatrix() const
{
    const Transform& t = transform();
    // Built from position and rotation only, so the object's scale doesn't stretch the picture.
    glm::mat4 world = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Our objects look along +Z with X to the right; GL cameras look along -Z, so mirror Z.
    return glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
}

glm::mat4 Camera::projectionMatrix() const
{
    // The floor on aspect keeps the projection from dividing by zero when the width is 0.
    return glm::perspective(glm::radians(fieldOfView), std::max(aspect, 1e-3f), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::worldToScreenPoint(glm::vec3 world, glm::vec2 screen) const
{
    glm::vec4 view = viewMatrix() * glm::vec4(world, 1.0f);
    glm::vec4 clip = projectionMatrix() * view;
    // A point level with the camera has w near 0 and no place on the screen, so only its depth
    // means anything. A point behind still gets pixel coordinates, but with negative z, which
    // callers need to check.
    if (std::fabs(clip.w) < 1e-6f)
        return {0.0f, 0.0f, -view.z};
    glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // NDC y points up and pixel y down, hence the flip: on 1280x720, NDC (0.5, 0.5) lands on pixel
    // (960, 180).
    return {(ndc.x * 0.5f + 0.5f) * screen.x, (0.5f - ndc.y * 0.5f) * screen.y, -view.z};
}

Ray Camera::screenPointToRay(glm::vec2 pixel, glm::vec2 screen) const
{
    glm::vec2 ndc{pixel.x / screen.x * 2.0f - 1.0f, 1.0f - pixel.y / screen.y * 2.0f};
    glm::mat4 inv = glm::inverse(viewProjection());
    // The pixel is taken back to the world at both ends of GL's depth range, -1 and 1. The ray
    // therefore starts on the near plane, not at the camera's position.
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    glm::vec3 a = glm::vec3(nearP) / nearP.w, b = glm::vec3(farP) / farP.w;
    return {a, glm::normalize(b - a)};
}

// --- Light -------------------------------------------------------------------------------------

void Light::reflect(ClassInfo& info)
{
    info.field("intensity", &Light::intensity).field("shadows", &Light::shadows);
}

Light::~Light() { unregister(*this, registered_); }
void Light::OnEnable() { enroll(*this, registered_); }
void Light::OnDisable() { unregister(*this, registered_); }
glm::vec3 Light::direction() const { return transform().forward(); }

// --- ParticleSystem ----------------------------------------------------------------------------

void ParticleSystem::reflect(ClassInfo& info)
{
    info.method<&ParticleSystem::play>("Play")
        .method<&ParticleSystem::stop>("Stop")
        .field("duration", &ParticleSystem::duration)
        .field("loop", &ParticleSystem::loop)
        .field("startLifetime", &ParticleSystem::startLifetime)
        .field("startSpeed", &ParticleSystem::startSpeed)
        .field("startSize", &ParticleSystem::startSize)
        .field("emissionRate", &ParticleSystem::emissionRate);
}

ParticleSystem::~ParticleSystem() { unregister(*this, registered_); }
void ParticleSystem::OnEnable() { enroll(*this, registered_); }
void ParticleSystem::OnDisable() { unregister(*this, registered_); }

void ParticleSystem::Awake()
{
    if (playOnAwake)
        play();
}

void ParticleSystem::play()
{
    // Calling this while already playing changes nothing. After a stop, the cycle and the owed
    // fraction start from zero, while particles still alive stay.
    if (!playing_) {
        time_ = 0.0f;
        emitDebt_ = 0.0f;
    }
    playing_ = true;
}

void ParticleSystem::stop() { playing_ = false; }

void ParticleSystem::emit(int count)
{
    // Seeded only when ownSeed differs from the last seed used, so successive bursts continue one
    // stream instead of repeating the same scatter.
    if (ownSeed != 0 && ownSeeded_ != ownSeed) {
        own_.seed(ownSeed);
        ownSeeded_ = ownSeed;
    }
    Random& rng = ownSeed != 0 ? own_ : runtime().random();
    const Transform& t = transform();
    glm::vec3 origin = t.position();
    glm::vec3 up = t.up(), right = t.right(), fwd = t.forward();
    float spread = glm::radians(std::clamp(coneAngle, 0.0f, 180.0f));
    // Particles over maxParticles are dropped, not owed to a later frame.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
        // Uniform over the spherical cap within the cone.
        float cosA = 1.0f - rng.range(0.0f, 1.0f) * (1.0f - std::cos(spread));
        float sinA = std::sqrt(std::max(0.0f, 1.0f - cosA * cosA));
        float phi = rng.range(0.0f, 6.2831853f);
        glm::vec3 dir = up * cosA + (right * std::cos(phi) + fwd * std::sin(phi)) * sinA;
        // Position and velocity are in world space, so particles don't follow the object once out.
        // The lifetime floor keeps simulate() from dividing by zero.
        particles_.push_back({origin, dir * startSpeed, startColor, startSize, startSize, 0.0f, std::max(startLifetime, 1e-3f)});
    }
}

void ParticleSystem::simulate(float dt)
{
    if (dt <= 0.0f)
        return;
    glm::vec3 gravity(0.0f, -9.81f * gravityModifier, 0.0f);
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        float k = std::clamp(p.age / p.lifetime, 0.0f, 1.0f);
        // With startSize 2 and endSize 0.5, a particle halfway through its life has size 1.5.
        p.size = p.startSize * (1.0f + (endSize - 1.0f) * k);
        p.color.a = startColor.a * (1.0f - k);
    }
    // The dead go before emission, so their room under maxParticles is free for this step's new
    // particles.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_)
        return;
    time_ += dt;
    // Fractions carry over between frames: at 10 a second and 0.016 s steps, each adds 0.16, so
    // the seventh reaches 1.12, emits one and keeps 0.12.
    emitDebt_ += emissionRate * dt;
    int n = static_cast<int>(emitDebt_);
    emitDebt_ -= static_cast<float>(n);
    emit(n);
    if (time_ >= duration) {
        // The overrun carries into the next cycle: a duration of 5 passed at 5.2 restarts at 0.2.
        if (loop)
            time_ = std::fmod(time_, std::max(duration, 1e-3f));
        else
            playing_ = false;
    }
}

void ParticleSystem::Update() { simulate(runtime().time().deltaTime()); }

} // namespace engine
