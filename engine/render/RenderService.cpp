// Per-frame camera choice, frustum culling and visibility callbacks; drawing is left to the backend.
#include "engine/render/RenderService.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Picks the frame's camera, culls the registered renderers against its frustum and passes the
// result to an attached backend. Components register through add and remove as plain pointers that
// the service does not own. frameEnd runs prepare, which fills the visible list, matrices and
// stats the backend reads, then drawFrame; present later completes the same picture. redraw does
// both at once without touching the flags that decide callbacks. The renderer list and its cached
// bounds are parallel arrays, so a change to one must be made to the other.
Frustum Frustum::fromMatrix(const glm::mat4& m)
{
    // Rows of the matrix combined (glm is column-major: m[col][row]).
    auto row = [&](int r) { return glm::vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    Frustum f;
    // A point is inside when -w <= x <= w in clip space, so w + x >= 0 is one plane and w - x >= 0
    // its opposite; y and z follow alike.
    f.planes[0] = row(3) + row(0);
    f.planes[1] = row(3) - row(0);
    f.planes[2] = row(3) + row(1);
    f.planes[3] = row(3) - row(1);
    f.planes[4] = row(3) + row(2);
    f.planes[5] = row(3) - row(2);
    for (auto& p : f.planes)
        p /= glm::length(glm::vec3(p));
    return f;
}

// Only the furthest corner is tested: if even that lies behind a plane, the whole box does. With
// normal (1,0,0) and w = 5, max.x = -6 gives -1 and is rejected, while -5 gives 0 and passes. A
// box outside near a frustum corner may still pass, which costs a draw but loses nothing visible.
bool Frustum::intersects(const Bounds& b) const noexcept
{
    for (const auto& p : planes) {
        // The box corner furthest along the plane normal.
        glm::vec3 v{p.x >= 0 ? b.max.x : b.min.x, p.y >= 0 ? b.max.y : b.min.y, p.z >= 0 ? b.max.z : b.min.z};
        if (p.x * v.x + p.y * v.y + p.z * v.z + p.w < 0.0f)
            return false;
    }
    return true;
}

RenderService::RenderService(Runtime& runtime) : runtime_(&runtime) {}
RenderService::~RenderService()
{
    // Components still registered must not call back into a dead service.
    for (auto* r : renderers_)
        r->registered_ = false;
    for (auto* c : cameras_)
        c->registered_ = false;
    for (auto* l : lights_)
        l->registered_ = false;
    for (auto* p : particles_)
        p->registered_ = false;
}

// Constant-time removal once found, at the price of order, so it suits only lists whose order
// carries no meaning.
template <class T>
static void eraseOne(std::vector<T*>& list, T* item)
{
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) {
        *it = list.back();
        list.pop_back();
    }
}

void RenderService::add(MeshRenderer& r)
{
    renderers_.push_back(&r);
    Placed p;
    p.transform = &r.transform();
    // Carries over the renderer's last reported state, so one already marked visible gets no
    // second callback merely for being added.
    p.visible = r.visible_;
    placed_.push_back(p);
}
void RenderService::remove(MeshRenderer& r)
{
    auto it = std::find(renderers_.begin(), renderers_.end(), &r);
    if (it != renderers_.end()) {
        // The last takes its place in both lists, which stay index for index.
        const size_t i = static_cast<size_t>(it - renderers_.begin());
        // Removing A from [A, B, C] leaves [C, B].
        renderers_[i] = renderers_.back();
        renderers_.pop_back();
        placed_[i] = placed_.back();
        placed_.pop_back();
    }
    // Dropped here too, since the visible list outlives the pass and would otherwise keep a
    // pointer to a removed renderer.
    std::erase(visible_, &r);
}
void RenderService::add(Camera& c) { cameras_.push_back(&c); }
void RenderService::remove(Camera& c)
{
    // Kept in order of enabling so that ties in depth go to the later camera.
    std::erase(cameras_, &c);
}
void RenderService::add(Light& l) { lights_.push_back(&l); }
void RenderService::remove(Light& l) { std::erase(lights_, &l); }
void RenderService::add(ParticleSystem& p) { particles_.push_back(&p); }
void RenderService::remove(ParticleSystem& p) { eraseOne(particles_, &p); }

Camera* RenderService::activeCamera() const
{
    // Depths 0, 1, 1 yield the third camera, because >= lets a later equal replace the best so
    // far.
    Camera* best = nullptr;
    for (Camera* c : cameras_)
        if (c->isActiveAndEnabled() && (!best || c->depth >= best->depth))
            best = c;
    return best;
}

Light* RenderService::sun() const
{
    for (Light* l : lights_)
        if (l->isActiveAndEnabled() && l->type == Light::Type::Directional)
            return l;
    return nullptr;
}

void RenderService::addTexture(const std::string& name, TextureRef texture) { textures_[name] = std::move(texture); }
TextureRef RenderService::texture(const std::string& name) const
{
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

// NaN is caught first because clamp's comparisons are all false for it and would let it through.
// 0.3 becomes 0.5.
void RenderService::setRenderScale(float scale) noexcept { renderScale_ = std::isnan(scale) ? 1.0f : std::clamp(scale, 0.5f, 1.0f); }

glm::ivec2 RenderService::sceneSize() const noexcept
{
    // 1280x720 at scale 0.75 gives 960x540; the floor of 1 keeps the size from reaching zero.
    return glm::max(glm::ivec2(glm::round(glm::vec2(screen_) * renderScale_)), glm::ivec2(1));
}

void RenderService::attachBackend(std::unique_ptr<RenderBackend> backend) { backend_ = std::move(backend); }
std::unique_ptr<RenderBackend> RenderService::detachBackend() { return std::move(backend_); }

// With notify false the stored visibility flags stay as they were, so a change first seen during a
// redraw is still reported by the next frame.
void RenderService::prepare(bool notify)
{
    visible_.clear();
    stats_ = {};
    stats_.renderers = static_cast<int>(renderers_.size());
    Camera* cam = activeCamera();
    std::vector<Ref<MeshRenderer>> appeared;
    if (cam) {
        // Set before projectionMatrix is asked for. setScreenSize keeps both sides at 1 or more,
        // so this never divides by zero.
        cam->aspect = static_cast<float>(screen_.x) / static_cast<float>(screen_.y);
        const glm::mat4 steady = cam->viewMatrix();
        // Drawn from the shaken place; what counts as seen keeps to the steady view.
        view_ = steady * glm::translate(glm::mat4(1.0f), -cam->shakeOffset);
        projection_ = cam->projectionMatrix();
        cameraPosition_ = cam->transform().position();
        Frustum f = Frustum::fromMatrix(projection_ * steady);
        // Thousands of renderers, each elsewhere in memory with its Transform: both fetched ahead, so the
        // loop waits on memory once, not once per renderer.
        constexpr size_t kAhead = 16;
        const size_t count = renderers_.size();
        for (size_t i = 0; i < count; ++i) {
            // Nothing is left to fetch in the last 16 turns: of 100 renderers, turn 83 fetches
            // number 99 and turn 84 skips.
            if (i + kAhead < count) {
                __builtin_prefetch(reinterpret_cast<const char*>(&renderers_[i + kAhead]->mesh) + 8);
                __builtin_prefetch(reinterpret_cast<const char*>(placed_[i + kAhead].transform) + 56);
            }
            MeshRenderer* r = renderers_[i];
            Placed& p = placed_[i];
            const Mesh* mesh = r->mesh.get();
            const uint32_t version = p.transform->version();
            // World bounds are recomputed only when the Transform's version, the mesh pointer or
            // the mesh's own version differs from the cached one; a renderer that stands still
            // costs three comparisons.
            if (version != p.version || mesh != p.mesh || (mesh && mesh->version() != p.meshVersion)) {
                p.bounds = r->worldBounds();
                p.version = version;
                p.mesh = mesh;
                p.meshVersion = mesh ? mesh->version() : 0;
            }
            bool seen = mesh && f.intersects(p.bounds);
            if (seen)
                visible_.push_back(r);
            // Only changes go further. Coming into view is queued for a callback, while going out
            // of view just clears the flags.
            if (!notify || seen == p.visible)
                continue;
            if (seen)
                appeared.emplace_back(r);
            r->visible_ = p.visible = seen;
        }
    } else if (notify) {
        // Without a camera nothing is seen; clearing the flags means renderers in view when a
        // camera returns are announced again.
        for (size_t i = 0; i < renderers_.size(); ++i)
            renderers_[i]->visible_ = placed_[i].visible = false;
    }
    stats_.visible = static_cast<int>(visible_.size());
    for (ParticleSystem* p : particles_)
        stats_.particles += p->particleCount();
    // Callbacks may enable, disable or destroy renderers, so they run after the lists are settled.
    for (auto& ref : appeared) {
        // An earlier callback may have destroyed this renderer, in which case the reference yields
        // null.
        MeshRenderer* r = ref.tryGet();
        if (!r)
            continue;
        // Collected first because a callback may add or remove components, which would upset a
        // loop over the live list. Every component of the object is a target, each checked again
        // just before its call.
        std::vector<Ref<Component>> targets;
        for (const auto& c : r->gameObject().components())
            targets.emplace_back(c.get());
        for (auto& t : targets)
            if (Component* c = t.tryGet(); c && c->isActiveAndEnabled())
                runtime_->guarded(c, "OnBecameVisible", [c] { c->OnBecameVisible(); });
    }
}

void RenderService::frameEnd()
{
    // Runs without a backend too, so visibility callbacks do not depend on anything being drawn.
    prepare(true);
    if (backend_)
        backend_->drawFrame(*this);
}

bool RenderService::redraw()
{
    if (!backend_)
        return false;
    prepare(false);
    backend_->drawFrame(*this);
    backend_->finishFrame(*this);
    return true;
}

} // namespace engine

namespace engine {
void RenderService::present()
{
    if (backend_)
        backend_->finishFrame(*this);
}
} // namespace engine
