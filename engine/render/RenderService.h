// The renderer beside the runtime: keeps the cameras, lights, renderers and particles, decides what each
// frame's camera sees (OnBecameVisible, culling) and hands that to a GPU backend when one is attached.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"
#include "engine/runtime/RuntimeService.h"

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class RenderService;
class Transform;

// Six planes (normal pointing inside, plane.w the offset) taken from a view-projection matrix.
struct Frustum {
    glm::vec4 planes[6];
    static Frustum fromMatrix(const glm::mat4& viewProjection);
    bool intersects(const Bounds& box) const noexcept;
};

struct Environment {
    glm::vec4 skyTop{0.32f, 0.52f, 0.82f, 1.0f};
    glm::vec4 skyHorizon{0.78f, 0.85f, 0.92f, 1.0f};
    glm::vec4 ambient{0.38f, 0.40f, 0.45f, 1.0f};
    // The sun's disc (its radius in degrees) where the light comes from, and a glow round it (alpha: its
    // strength at the disc's edge).
    glm::vec4 sunColor{1.0f, 0.97f, 0.86f, 1.0f};
    float sunRadius = 1.6f;
    glm::vec4 sunGlow{1.0f, 0.92f, 0.72f, 0.6f};
    // Cloud clusters round the horizon, laid out by their own seed.
    int clouds = 0;
    uint64_t cloudSeed = 1;
    glm::vec4 cloudLit{0.98f, 0.98f, 0.97f, 1.0f};
    glm::vec4 cloudShade{0.74f, 0.78f, 0.85f, 1.0f};
    bool fog = true;
    // The horizon's, so that what is far melts into the sky.
    glm::vec4 fogColor{0.78f, 0.85f, 0.92f, 1.0f};
    float fogStart = 60.0f;
    float fogEnd = 420.0f;
    // The sun's shadow covers this far around the camera.
    float shadowDistance = 90.0f;
};

struct RenderStats {
    int renderers = 0;
    int visible = 0;
    int drawCalls = 0;
    int instances = 0;
    size_t triangles = 0;
    int particles = 0;
    // CPU time the backend spent sorting draws into batches and filling instance data, last frame.
    double batchMs = 0.0;
    int shadowDrawCalls = 0;
    size_t shadowTriangles = 0;
    // The sun's depth pass from start to GPU completion; only measured while the backend profiles.
    double shadowMs = 0.0;
    // The shadow map was kept from an earlier frame: neither the sun's square nor a caster had moved.
    bool shadowCached = false;
};

// A GPU implementation (OpenGL offscreen or in a window). Draws what the service prepared.
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    // The scene as seen by the frame's camera, then the retained interface.
    virtual void drawFrame(RenderService& service) = 0;
    // The immediate-mode pass recorded during OnGUI, on top; then the picture is complete.
    virtual void finishFrame(RenderService& service) = 0;
    // The finished picture as RGBA rows, top first.
    virtual bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    // The share of the screen the scene is drawn at unless the player chose one: below 1 where a CPU shades
    // every pixel.
    virtual float defaultRenderScale() const { return 1.0f; }
};

class RenderService : public RuntimeService {
public:
    explicit RenderService(Runtime& runtime);
    ~RenderService() override;

    Runtime& runtime() const noexcept { return *runtime_; }

    // Visibility and culling for the frame, then drawing when a backend is attached.
    void frameEnd() override;
    // After the frame (and its OnGUI pass): completes the picture; the window then shows it.
    void present();
    // Draws the current state again without running a frame (screenshots); false without a backend.
    bool redraw();

    // The one screen size: the window's, or what a test or screenshot sets; the interface lays out on it.
    void setScreenSize(glm::ivec2 size) noexcept { screen_ = glm::max(size, glm::ivec2(1)); }
    glm::ivec2 screenSize() const noexcept { return screen_; }
    // The interface hands its draw data over through this; none draws no interface.
    void setInterface(InterfaceSource* source) noexcept { interface_ = source; }
    InterfaceSource* interfaceSource() const noexcept { return interface_; }
    // The 3D scene is drawn at this share of the screen's width and height (0.5 to 1) and stretched to fill
    // it; the interface is always drawn at the full size.
    void setRenderScale(float scale) noexcept;
    float renderScale() const noexcept { return renderScale_; }
    // The backend's own choice for a player who made none (1 without a backend).
    float defaultRenderScale() const { return backend_ ? backend_->defaultRenderScale() : 1.0f; }
    glm::ivec2 sceneSize() const noexcept;
    // What the player asked a frame's picture to cost; Auto leaves it to the backend, which picks the cheap
    // tier on a software rasteriser.
    enum class Quality { Auto, High, Low };
    void setQuality(Quality quality) noexcept { quality_ = quality; }
    Quality quality() const noexcept { return quality_; }

    // The enabled camera with the highest depth (the later one on ties); null when there is none.
    Camera* activeCamera() const;
    // The first enabled directional light.
    Light* sun() const;
    const std::vector<MeshRenderer*>& renderers() const noexcept { return renderers_; }
    const std::vector<ParticleSystem*>& particleSystems() const noexcept { return particles_; }
    // What the active camera saw in the last frame, after culling.
    const std::vector<MeshRenderer*>& visibleRenderers() const noexcept { return visible_; }
    // The active camera's matrices for the last frame.
    const glm::mat4& view() const noexcept { return view_; }
    const glm::mat4& projection() const noexcept { return projection_; }
    glm::vec3 cameraPosition() const noexcept { return cameraPosition_; }

    Environment environment;

    // Textures by name, for materials and images that name theirs.
    void addTexture(const std::string& name, TextureRef texture);
    TextureRef texture(const std::string& name) const;

    void attachBackend(std::unique_ptr<RenderBackend> backend);
    std::unique_ptr<RenderBackend> detachBackend();
    RenderBackend* backend() const noexcept { return backend_.get(); }
    RenderStats& stats() noexcept { return stats_; }

    // Kept by the components themselves as they are enabled and disabled.
    void add(MeshRenderer& r);
    void remove(MeshRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(Light& l);
    void remove(Light& l);
    void add(ParticleSystem& p);
    void remove(ParticleSystem& p);

private:
    void prepare(bool notify);
    Runtime* runtime_;
    glm::ivec2 screen_{1280, 720};
    InterfaceSource* interface_ = nullptr;
    float renderScale_ = 1.0f;
    Quality quality_ = Quality::Auto;
    std::vector<MeshRenderer*> renderers_;
    // Beside each renderer, at the same index, what the pass last found of it: read in a row, it looks into
    // the renderer and its Transform only to learn that they stand as they stood.
    struct Placed {
        Bounds bounds;
        const Transform* transform = nullptr;
        const Mesh* mesh = nullptr;
        uint32_t version = ~0u;
        uint32_t meshVersion = ~0u;
        bool visible = false;
    };
    std::vector<Placed> placed_;
    std::vector<Camera*> cameras_;
    std::vector<Light*> lights_;
    std::vector<ParticleSystem*> particles_;
    std::vector<MeshRenderer*> visible_;
    std::unordered_map<std::string, TextureRef> textures_;
    std::unique_ptr<RenderBackend> backend_;
    glm::mat4 view_{1.0f}, projection_{1.0f};
    glm::vec3 cameraPosition_{0.0f};
    RenderStats stats_;
};

} // namespace engine
