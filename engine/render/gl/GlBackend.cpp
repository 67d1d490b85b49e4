// OpenGL 3.3 forward renderer: sky with sun and clouds, sun shadow map, lit instanced meshes with fog, particle
// sprites, and the interface from ImGui draw lists, into the window or an offscreen framebuffer.
#include "engine/render/gl/GlBackend.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif
#include <unordered_map>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <imgui.h>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/gl/GlApi.h"
#include "engine/render/gl/GlShaders.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Sky.h"
#include "engine/render/UiPainter.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

GLuint compile(GLenum type, const char* src, std::string& log, std::string_view defines)
{
    GLuint s = glCreateShader(type);
    std::string text = gl::shaderSource(src);
    text.insert(text.find('\n') + 1, defines); // after the version line, which must come first
    const char* source = text.c_str();
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        log += buf;
    }
    return s;
}

GLuint program(const char* vs, const char* fs, std::string& log, std::string_view defines = {})
{
    GLuint p = glCreateProgram();
    GLuint v = compile(GL_VERTEX_SHADER, vs, log, defines), f = compile(GL_FRAGMENT_SHADER, fs, log, defines);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048];
        glGetProgramInfoLog(p, sizeof buf, nullptr, buf);
        log += buf;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei count = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
};
struct GpuTexture {
    GLuint id = 0;
    uint32_t version = 0;
    uint64_t lastUsed = 0;
    bool opaque = true; // no texel lets anything through, so nothing drawn with it is cut out
    // As the texture was at upload: the key may outlive its texture (a level's textures go with the level),
    // so passes over all copies read this, never the texture.
    bool smooth = false;
};
struct Instance {
    glm::mat4 model;
    glm::vec4 color;
    float rim; // per instance, so that a rim shares its batch with the plain surfaces of its mesh
};
struct Batch {
    GpuMesh* mesh;
    GLuint texture;
    bool cutout; // its texture has see-through texels
    bool unlit;
    bool shadowed; // some instance reaches into the sun's square
    bool fogged; // some instance reaches past where the fog starts
    float tiling;
    size_t first, count;
    float nearest; // the batch's first instance, as instances go near to far
};
struct DrawItem {
    const Mesh* mesh;
    const Texture* texture;
    bool unlit;
    bool shadowed, fogged;
    float tiling;
    MeshRenderer* renderer;
    glm::vec4 color;
    float rim;
    float distance; // squared, from the camera to the bounds' centre
};

// Uniform locations are looked up once, when the program is linked.
GLint uniform(GLuint p, const char* name) { return glGetUniformLocation(p, name); }

struct LitProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightViewProj = -1, tiling = -1, tex = -1, shadow = -1, lightDir = -1, lightColor = -1, ambient = -1,
          camPos = -1, fogColor = -1, fogLine = -1, shadowTexel = -1;
    void locate()
    {
        viewProj = uniform(id, "uViewProj");
        lightViewProj = uniform(id, "uLightViewProj");
        tiling = uniform(id, "uTiling");
        tex = uniform(id, "uTex");
        shadow = uniform(id, "uShadow");
        lightDir = uniform(id, "uLightDir");
        lightColor = uniform(id, "uLightColor");
        ambient = uniform(id, "uAmbient");
        camPos = uniform(id, "uCamPos");
        fogColor = uniform(id, "uFogColor");
        fogLine = uniform(id, "uFogLine");
        shadowTexel = uniform(id, "uShadowTexel");
    }
};
struct DepthProgram {
    GLuint id = 0;
    GLint lightViewProj = -1;
    void locate() { lightViewProj = uniform(id, "uLightViewProj"); }
};
struct SkyProgram {
    GLuint id = 0;
    GLint turn = -1;
    void locate() { turn = uniform(id, "uTurn"); }
};
struct ParticleProgram {
    GLuint id = 0;
    GLint view = -1, proj = -1, fog = -1, fogColor = -1, fogRange = -1, tex = -1;
    void locate()
    {
        view = uniform(id, "uView");
        proj = uniform(id, "uProj");
        fog = uniform(id, "uFog");
        fogColor = uniform(id, "uFogColor");
        fogRange = uniform(id, "uFogRange");
        tex = uniform(id, "uTex");
    }
};
struct UiProgram {
    GLuint id = 0;
    GLint proj = -1, tex = -1;
    void locate()
    {
        proj = uniform(id, "uProj");
        tex = uniform(id, "uTex");
    }
};

// A square of the sun's view: its centre in whole shadow texels across and in coarse steps in depth. Squares of
// any size on the same grid and depth share their texels and depths, so one can be copied out of another.
struct SunSquare {
    glm::mat4 axes{1.0f}; // world to the sun's axes, looking down their -z
    glm::ivec2 cell{0}; // the centre, in texels
    float depth = 0.0f;
    float texel = 1.0f, radius = 1.0f; // the frame's square is `radius` across each way; depth spans six
    glm::mat4 viewProj(glm::ivec2 centre, int halfTexels) const
    {
        const glm::vec3 c(static_cast<float>(centre.x) * texel, static_cast<float>(centre.y) * texel, depth);
        // The eye sits three radii towards the sun from the centre.
        const glm::mat4 lv = glm::translate(glm::mat4(1.0f), -(c + glm::vec3(0.0f, 0.0f, radius * 3.0f))) * axes;
        const float half = static_cast<float>(halfTexels) * texel;
        return glm::ortho(-half, half, -half, half, 0.1f, radius * 6.0f) * lv;
    }
};

// What one frame is seen from, shared by its passes.
struct FrameView {
    Camera* camera = nullptr;
    glm::mat4 view{1.0f}, proj{1.0f}, viewProj{1.0f}, lightViewProj{1.0f};
    glm::vec3 camPos{0.0f}, camForward{0.0f, 0.0f, -1.0f}, lightDir{0.0f, -1.0f, 0.0f}, lightColor{0.0f};
    bool shadows = false;
    SunSquare sun;
};

// What each tier sets, High first.
struct TierSettings {
    int samples;
    // Enough to calm facade edges at grazing angles without blurring near text on signs.
    float anisotropy;
    int shadowSize;
    int shadowTaps; // one tap is still the hardware's 2x2 comparison, just not widened
    // Light and shadow lookup per corner, not per pixel (with one tap): the same on the city's flat faces,
    // softer highlights on round ones.
    bool vertexLit;
    // Smooth textures read one mip level, not a blend of two: half the texel fetches where a software
    // rasteriser does every one itself, and the change between levels shows only as a faint line far off.
    bool nearestMip;
};
// Below this radius on screen, in pixels, a round shape's coarse self draws the same silhouette within a
// fraction of a pixel.
constexpr float kCoarseBelowPixels = 8.0f;

constexpr TierSettings kTiers[] = {{4, 8.0f, 2048, 4, false, false}, {1, 1.0f, 1024, 1, true, true}};
constexpr const TierSettings& settingsOf(GlBackend::Tier t) { return kTiers[t == GlBackend::Tier::High ? 0 : 1]; }

} // namespace

struct GlBackend::Impl {
    bool offscreen = true;
    // The lit programs by feature: textured, unlit, shadowed, fogged, four shadow taps, cut out, lit at the corners,
    // unshadowed but holding on to the shadow map.
    enum LitFeature { kTextured = 1, kUnlit = 2, kShadowed = 4, kFogged = 8, kFourTaps = 16, kCutout = 32, kVertexLit = 64,
                      kKeepsShadowMap = 128 };
    std::unordered_map<int, LitProgram> lit;
    std::string litLog;
    DepthProgram depth;
    SkyProgram sky;
    ParticleProgram particles;
    UiProgram ui;
    GLuint emptyVao = 0, instanceVbo = 0, particleVao = 0, particleVbo = 0, uiVao = 0, uiVbo = 0, uiEbo = 0;
    // The sky's triangles, made again only when what they are made of changes.
    GLuint skyVao = 0, skyVbo = 0;
    GLsizei skyCount = 0;
    std::array<float, 30> skyKey{};
    std::vector<SkyVertex> skyVertices;
    GLuint fbo = 0, fboColor = 0, fboDepth = 0;
    glm::ivec2 fboSize{0, 0}, fboDepthSize{0, 0}, size{1, 1};
    // The scene is drawn multisampled here and resolved into the target; the interface goes on after.
    GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
    glm::ivec2 msaaSize{0, 0};
    int band = 0, bands = 1;
    // The scene's own size under a render scale below 1, and where it is drawn then.
    glm::ivec2 sceneSize{1, 1}, sceneFboSize{0, 0};
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    bool sceneHasDepth = false;
    GlBackend::Tier tier = GlBackend::Tier::High, ownTier = GlBackend::Tier::High;
    int samples = kTiers[0].samples, msaaSamples = 0, maxSamples = 1, maxTextureSize = 2048;
    float maxAnisotropy = 1.0f, anisotropy = kTiers[0].anisotropy;
    GLuint shadowFbo = 0, shadowTex = 0;
    int shadowMapSize = 0;
    // The casters that stood still, drawn alone over a square wider than the frame's, where they were drawn
    // (its centre and depth) and how many: the frame's square is copied out of it while it lies inside.
    GLuint stillFbo = 0, stillTex = 0;
    bool stillValid = false, shadowIsStill = false;
    int stillSize = 0, stillCount = 0;
    glm::ivec2 stillCell{0};
    float stillDepth = 0.0f;
    uint64_t stillGeneration = 0; // which drawing of the still map a caster's track says it is in
    glm::mat4 shadowFrom{0.0f}; // the square the shadow map holds
    // Where the frame's movers were drawn over the copy of the still map, in shadow texels; beyond them the
    // shadow map is the still map's own, while `patchable`.
    std::vector<glm::ivec4> moverRects;
    bool patchable = false;
    struct Track {
        glm::mat4 matrix{1.0f};
        const Mesh* mesh = nullptr;
        uint32_t meshVersion = 0;
        uint64_t movedAt = 0, seen = 0, still = 0;
    };
    std::unordered_map<const MeshRenderer*, Track> tracks;
    std::vector<MeshRenderer*> movers, waiting;
    bool singlePicture = false;
    bool compilerHeld = false; // the driver's shader compiler has built something since it was let go
    GLuint white = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    TextureRef softDot;
    UiPainter painter;
    UiDrawList uiDraw; // kept between pictures for its storage
    GLuint fontTexture = 0;
    uint64_t frame = 0;
    int drawCalls = 0;
    bool profiling = false;
    std::vector<DrawItem> items;
    std::vector<MeshRenderer*> casters;
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<glm::vec4> particleData;

    GpuMesh* mesh(const Mesh& m)
    {
        GpuMesh& g = meshes[&m];
        g.lastUsed = frame;
        if (g.vao && g.version == m.version())
            return &g;
        if (!g.vao) {
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ebo);
        }
        g.version = m.version();
        std::vector<float> data;
        data.reserve(m.positions.size() * 8);
        for (size_t i = 0; i < m.positions.size(); ++i) {
            glm::vec3 n = i < m.normals.size() ? m.normals[i] : glm::vec3(0, 1, 0);
            glm::vec2 uv = i < m.uvs.size() ? m.uvs[i] : glm::vec2(0);
            data.insert(data.end(), {m.positions[i].x, m.positions[i].y, m.positions[i].z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.indices.size() * 4), m.indices.data(), GL_STATIC_DRAW);
        for (int a = 0; a < 3; ++a)
            glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        for (int a = 3; a < 9; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
        glBindVertexArray(0);
        g.count = static_cast<GLsizei>(m.indices.size());
        return &g;
    }

    GLuint texture(const Texture& t)
    {
        GpuTexture& g = textures[&t];
        g.lastUsed = frame;
        if (g.id && g.version == t.version())
            return g.id;
        if (t.width <= 0 || t.height <= 0 || t.pixels.size() < static_cast<size_t>(t.width) * t.height * 4)
            return white;
        if (!g.id)
            glGenTextures(1, &g.id);
        g.version = t.version();
        g.smooth = t.smooth;
        glBindTexture(GL_TEXTURE_2D, g.id);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.pixels.data());
        g.opaque = true;
        for (size_t i = 3; i < static_cast<size_t>(t.width) * t.height * 4 && g.opaque; i += 4)
            g.opaque = t.pixels[i] == 255;
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.smooth ? smoothMinFilter() : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.smooth ? GL_LINEAR : GL_NEAREST);
        if (maxAnisotropy > 1.0f)
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, t.smooth ? std::min(anisotropy, maxAnisotropy) : 1.0f);
        GLint wrap = t.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        return g.id;
    }

    GLint smoothMinFilter() const { return settingsOf(tier).nearestMip ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_LINEAR; }

    // GPU copies of meshes and textures nobody drew for a while are let go.
    void collect()
    {
        if (frame % 600 != 0)
            return;
        for (auto it = meshes.begin(); it != meshes.end();)
            if (frame - it->second.lastUsed > 600) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ebo);
                it = meshes.erase(it);
            } else
                ++it;
        for (auto it = tracks.begin(); it != tracks.end();)
            it = frame - it->second.seen > 600 ? tracks.erase(it) : std::next(it);
        for (auto it = textures.begin(); it != textures.end();)
            if (frame - it->second.lastUsed > 600) {
                glDeleteTextures(1, &it->second.id);
                it = textures.erase(it);
            } else
                ++it;
    }

    void ensureTarget(glm::ivec2 s)
    {
        size = s;
        if (!offscreen || fboSize == s)
            return;
        if (!fbo) {
            glGenFramebuffers(1, &fbo);
            glGenRenderbuffers(1, &fboColor);
            glGenRenderbuffers(1, &fboDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, fboColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, s.x, s.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, fboColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, 0);
        fboSize = s;
        fboDepthSize = {0, 0};
    }

    // The target needs depth of its own only when the scene is drawn straight into it, not resolved into it.
    void ensureTargetDepth()
    {
        if (!offscreen || fboDepthSize == size)
            return;
        glBindRenderbuffer(GL_RENDERBUFFER, fboDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fboDepth);
        fboDepthSize = size;
    }

    // Below the full resolution the scene is drawn here first, then stretched over the target.
    void ensureSceneTarget(bool withDepth)
    {
        if (!sceneFbo) {
            glGenFramebuffers(1, &sceneFbo);
            glGenRenderbuffers(1, &sceneColor);
            glGenRenderbuffers(1, &sceneDepth);
        }
        if (sceneFboSize == sceneSize && sceneHasDepth == withDepth)
            return;
        glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
        if (sceneFboSize != sceneSize) {
            glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, sceneSize.x, sceneSize.y);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
        }
        if (withDepth) {
            glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, sceneSize.x, sceneSize.y);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, withDepth ? sceneDepth : 0);
        sceneFboSize = sceneSize;
        sceneHasDepth = withDepth;
    }

    // Binds where the scene is drawn this frame (multisampled, scaled down, or the target itself) with its
    // viewport; true when it is the multisampled buffer.
    bool bindSceneTarget()
    {
        const bool multisampled = ensureMultisample();
        const bool scaled = sceneSize != size;
        if (scaled)
            ensureSceneTarget(!multisampled);
        else if (!multisampled)
            ensureTargetDepth();
        glBindFramebuffer(GL_FRAMEBUFFER, multisampled ? msaaFbo : scaled ? sceneFbo : offscreen ? fbo : 0);
        // A band's buffer holds its rows of the whole scene's viewport.
        glViewport(0, multisampled ? -bandTop() : 0, sceneSize.x, sceneSize.y);
        return multisampled;
    }

    // The multisampled scene may be drawn in horizontal bands, one after another, each in a buffer that
    // holds only a band of rows (thinner bands cost a software rasteriser no more time, down to some 16 rows).
    static constexpr int kBandRows = 32;
    int bandHeight() const { return bands > 1 ? kBandRows : sceneSize.y; }
    int bandTop() const { return band * bandHeight(); }

    // The scene's picture onto the target: multisampled buffers resolved (a band into its rows), a smaller
    // picture stretched smoothly once the last band is in.
    void finishScene(bool multisampled)
    {
        const bool scaled = sceneSize != size;
        const GLuint target = offscreen ? fbo : 0;
        if (multisampled) {
            const int top = bandTop(), rows = std::min(bandHeight(), sceneSize.y - top);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaled ? sceneFbo : target);
            glBlitFramebuffer(0, 0, sceneSize.x, rows, 0, top, sceneSize.x, top + rows, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        if (scaled && band == bands - 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
            glBlitFramebuffer(0, 0, sceneSize.x, sceneSize.y, 0, 0, size.x, size.y, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        }
        bindTarget();
    }

    // True when the scene goes to the multisampled buffer this frame.
    bool ensureMultisample()
    {
        int want = std::clamp(samples, 1, maxSamples);
        if (want <= 1)
            return false;
        const glm::ivec2 bandSize(sceneSize.x, bandHeight());
        if (msaaSize == bandSize && msaaSamples == want)
            return true;
        if (!msaaFbo) {
            glGenFramebuffers(1, &msaaFbo);
            glGenRenderbuffers(1, &msaaColor);
            glGenRenderbuffers(1, &msaaDepth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_RGBA8, bandSize.x, bandSize.y);
        glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, want, GL_DEPTH_COMPONENT24, bandSize.x, bandSize.y);
        glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            maxSamples = 1; // this GPU cannot; draw plain from now on
            return false;
        }
        msaaSize = bandSize;
        msaaSamples = want;
        return true;
    }

    void bindTarget()
    {
        glBindFramebuffer(GL_FRAMEBUFFER, offscreen ? fbo : 0);
        glViewport(0, 0, size.x, size.y);
    }

    void instanceAttribs(size_t first)
    {
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const size_t stride = sizeof(Instance);
        for (int c = 0; c < 4; ++c)
            glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(first * stride + c * 16));
        glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(first * stride + offsetof(Instance, color)));
        glVertexAttribPointer(8, 1, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(first * stride + offsetof(Instance, rim)));
    }

    // Sorts draw items into batches of one mesh, texture and shading each, with their instances laid end to end.
    // Within a batch instances go near to far, and batches by their nearest: what stands in front is drawn
    // first and hides the rest from the depth test before it is shaded.
    // Parts what may lie in shadow (within `sunSquare`, when shadows are drawn) from what cannot, and what may
    // be fogged (past `fogFrom` from the eye, when there is fog) from what is clear all over.
    void buildBatches(RenderService& service, const std::vector<MeshRenderer*>& source, bool forShadow,
                      const Frustum* sunSquare = nullptr, std::optional<float> fogFrom = std::nullopt)
    {
        const glm::vec3 eye = service.cameraPosition();
        // Screen pixels per unit of size at unit distance, along the height.
        const float pixelsPerRadian = service.projection()[1][1] * 0.5f * static_cast<float>(service.screenSize().y);
        auto started = std::chrono::steady_clock::now();
        items.clear();
        for (MeshRenderer* r : source) {
            if (forShadow && !r->castShadows)
                continue;
            const Material* m = r->drawnMaterial();
            const Texture* tex = nullptr;
            if (m && !forShadow) {
                if (m->mainTexture)
                    tex = m->mainTexture.get();
                else if (!m->mainTextureName.empty())
                    if (auto named = service.texture(m->mainTextureName))
                        tex = named.get(); // the service keeps it alive
            }
            bool unlit = m && m->unlit;
            if (forShadow && unlit)
                continue;
            const Bounds& b = r->worldBounds();
            glm::vec3 d = (b.min + b.max) * 0.5f - eye;
            const Mesh* shape = r->mesh.get();
            // Its coarse self where it is small on screen: a software rasteriser shades and sets up every corner
            // and triangle on the calling thread. Shadows keep the fine shape, their texels being coarser anyway.
            if (!forShadow && shape->coarse && glm::length(b.max - b.min) * 0.5f * pixelsPerRadian < kCoarseBelowPixels * glm::length(d))
                shape = shape->coarse.get();
            // One picture is drawn once: each program more costs it more of the driver's memory than the
            // lookups it would spare, so it looks up everywhere.
            const bool shadowed = sunSquare && !unlit && (singlePicture || sunSquare->intersects(b));
            // Its farthest corner, with a margin for the rounding of the fog's own sum.
            const glm::vec3 far = glm::max(glm::abs(b.min - eye), glm::abs(b.max - eye));
            const bool fogged = fogFrom && (singlePicture || glm::length(far) >= *fogFrom * 0.99f);
            items.push_back({shape, tex, unlit, shadowed, fogged, m ? m->tiling : 1.0f, r,
                             m ? m->color : glm::vec4(1.0f), m && !unlit ? m->rim : 0.0f,
                             forShadow ? 0.0f : glm::dot(d, d)});
        }
        std::sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) {
            if (a.mesh != b.mesh)
                return a.mesh < b.mesh;
            if (a.texture != b.texture)
                return a.texture < b.texture;
            if (a.unlit != b.unlit)
                return a.unlit < b.unlit;
            if (a.shadowed != b.shadowed)
                return a.shadowed < b.shadowed;
            if (a.fogged != b.fogged)
                return a.fogged < b.fogged;
            if (a.tiling != b.tiling)
                return a.tiling < b.tiling;
            return a.distance < b.distance;
        });
        instances.clear();
        batches.clear();
        for (const DrawItem& it : items) {
            // Instances follow the items one to one, so a batch's first instance names its first item.
            const DrawItem* head = batches.empty() ? nullptr : &items[batches.back().first];
            bool same = head && head->mesh == it.mesh && head->texture == it.texture && head->unlit == it.unlit &&
                        head->shadowed == it.shadowed && head->fogged == it.fogged && head->tiling == it.tiling;
            if (!same)
                batches.push_back({mesh(*it.mesh), it.texture ? texture(*it.texture) : white,
                                   it.texture && !textures[it.texture].opaque, it.unlit, it.shadowed, it.fogged, it.tiling,
                                   instances.size(), 0,
                                   it.distance});
            instances.push_back({it.renderer->worldMatrix(), it.color, it.rim});
            ++batches.back().count;
        }
        if (!forShadow)
            std::sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
        service.stats().batchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);
    }
    FrameView frameView(const RenderService& service) const
    {
        FrameView fv;
        fv.camera = service.activeCamera();
        fv.view = service.view();
        fv.proj = service.projection();
        fv.viewProj = fv.proj * fv.view;
        fv.camPos = service.cameraPosition();
        fv.camForward = glm::transpose(glm::mat3(fv.view)) * glm::vec3(0, 0, -1);
        Light* sun = service.sun();
        fv.lightDir = sun ? glm::normalize(sun->direction()) : glm::normalize(glm::vec3(0.3f, -1.0f, 0.4f));
        fv.lightColor = sun ? glm::vec3(sun->color) * sun->intensity : glm::vec3(0.0f);
        fv.shadows = fv.camera && sun && sun->shadows;
        if (fv.shadows) {
            // A square of the sun's view centred a little ahead of the camera.
            const Environment& env = service.environment;
            float radius = env.shadowDistance * 0.6f;
            glm::vec3 centre = fv.camPos + fv.camForward * (env.shadowDistance * 0.4f);
            glm::vec3 up = std::fabs(fv.lightDir.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
            // The centre in the sun's axes, snapped: across to whole shadow texels, so that the edges do not
            // crawl as the camera moves, and in depth to coarse steps. A camera that moved less than a texel
            // then keeps the very same view, and with it the kept map of the still casters.
            const int size = settingsOf(tier).shadowSize;
            SunSquare& sq = fv.sun;
            sq.axes = glm::lookAt(glm::vec3(0.0f), fv.lightDir, up);
            const glm::vec3 c = glm::vec3(sq.axes * glm::vec4(centre, 1.0f));
            sq.radius = radius;
            sq.texel = 2.0f * radius / static_cast<float>(size);
            const float depthStep = radius * 0.5f;
            sq.cell = {static_cast<int>(std::lround(c.x / sq.texel)), static_cast<int>(std::lround(c.y / sq.texel))};
            // The still casters' depth holds while it is near enough: the frame's square must share it to be copied.
            sq.depth = stillValid && std::fabs(c.z - stillDepth) <= depthStep ? stillDepth : std::round(c.z / depthStep) * depthStep;
            fv.lightViewProj = sq.viewProj(sq.cell, size / 2);
        }
        return fv;
    }

    void drawBatches(RenderStats* counted)
    {
        for (const Batch& b : batches) {
            glBindVertexArray(b.mesh->vao);
            instanceAttribs(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
            ++drawCalls;
            if (counted) {
                ++counted->shadowDrawCalls;
                counted->shadowTriangles += static_cast<size_t>(b.mesh->count / 3) * b.count;
            }
        }
    }

    // 16 bits part the sun's depth range into steps of millimetres, far finer than the bias; half the memory of 24.
    static void sizeDepthTexture(GLuint t, int n)
    {
        glBindTexture(GL_TEXTURE_2D, t);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, n, n, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    }
    void sizeShadowMap(int n)
    {
        sizeDepthTexture(shadowTex, n);
        shadowMapSize = n;
        stillValid = false;
        shadowIsStill = false;
        patchable = false;
    }
    // The still map gets its memory only once something stands still in it.
    void ensureStillMap(int n)
    {
        if (stillSize != n)
            sizeDepthTexture(stillTex, stillSize = n);
    }

    // Casters that moved lately are drawn into the shadow map every frame; the rest wait in the still map.
    // A structure that falls is moving until it has lain still a while, then joins the still ones again.
    Track& track(MeshRenderer& r)
    {
        Track& t = tracks[&r];
        const glm::mat4& m = r.worldMatrix();
        if (t.seen == 0 || t.mesh != r.mesh.get() || t.meshVersion != r.mesh->version() || t.matrix != m) {
            t.matrix = m;
            t.mesh = r.mesh.get();
            t.meshVersion = r.mesh->version();
            t.movedAt = frame;
        }
        t.seen = frame;
        return t;
    }
    static constexpr uint64_t kSettleFrames = 30;
    bool moving(const Track& t) const { return frame - t.movedAt < kSettleFrames; }

    void drawCasters(GLuint target, const glm::mat4& viewProj, int n, RenderStats& stats)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, n, n);
        glDisable(GL_CULL_FACE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 3.0f);
        glUseProgram(depth.id);
        glUniformMatrix4fv(depth.lightViewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
        drawBatches(&stats);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // A backend made for one picture gives back the scene's big buffers once the scene is on the target, before
    // the interface's fonts are baked: the two never need memory at the same time.
    void releaseSceneBuffers()
    {
        glFinish(); // the driver keeps what queued draws still use
        if (msaaFbo) {
            glDeleteFramebuffers(1, &msaaFbo);
            GLuint rbs[] = {msaaColor, msaaDepth};
            glDeleteRenderbuffers(2, rbs);
            msaaFbo = msaaColor = msaaDepth = 0;
            msaaSize = {0, 0};
            msaaSamples = 0;
        }
        if (shadowMapSize > 1)
            sizeShadowMap(1);
        if (stillSize > 1)
            sizeDepthTexture(stillTex, stillSize = 1);
#ifdef __GLIBC__
        glFinish();
        malloc_trim(0); // the driver's freed buffers go back to the system, not to the next allocation only
#endif
    }

    // The shadow texels a box may cover, a texel more on every side, within the map.
    static glm::ivec4 texelsUnder(const Bounds& b, const glm::mat4& viewProj, int n)
    {
        glm::vec2 lo(1e9f), hi(-1e9f);
        for (int c = 0; c < 8; ++c) {
            const glm::vec3 corner((c & 1) ? b.max.x : b.min.x, (c & 2) ? b.max.y : b.min.y, (c & 4) ? b.max.z : b.min.z);
            const glm::vec4 p = viewProj * glm::vec4(corner, 1.0f);
            const glm::vec2 t = (glm::vec2(p) / p.w * 0.5f + 0.5f) * static_cast<float>(n);
            lo = glm::min(lo, t);
            hi = glm::max(hi, t);
        }
        const glm::ivec2 a = glm::clamp(glm::ivec2(glm::floor(lo)) - 1, glm::ivec2(0), glm::ivec2(n));
        const glm::ivec2 z = glm::clamp(glm::ivec2(glm::ceil(hi)) + 1, glm::ivec2(0), glm::ivec2(n));
        return {a.x, a.y, std::max(a.x, z.x), std::max(a.y, z.y)};
    }
    static constexpr size_t kMostPatches = 64;

    // The still casters are drawn only when one of them moved or went, when enough settled ones wait to join
    // them, or when the frame's square leaves the middle of theirs; the moving ones go on top of a copy of the
    // frame's part of them.
    void shadowPass(RenderService& service, const FrameView& fv)
    {
        // One picture's map holds as many texels as the picture has pixels, and no more: at the tier's size the
        // map is most of what such a picture holds of its own.
        const glm::vec2 picture(service.sceneSize());
        const int size = singlePicture ? std::clamp(static_cast<int>(std::sqrt(picture.x * picture.y)), 256,
                                                    settingsOf(tier).shadowSize)
                                       : settingsOf(tier).shadowSize;
        if (shadowMapSize != size)
            sizeShadowMap(size);
        if (profiling)
            glFinish();
        auto started = std::chrono::steady_clock::now();
        RenderStats& stats = service.stats();
        // A quarter of the frame's square more on every side: a camera may walk some 25 m or turn a little
        // before the still casters are drawn again.
        const int margin = std::clamp((maxTextureSize - size) / 2, 0, size / 4), wideSize = size + 2 * margin;
        const glm::ivec2 shift = fv.sun.cell - stillCell;
        bool redraw = !stillValid || fv.sun.depth != stillDepth || std::abs(shift.x) > margin || std::abs(shift.y) > margin;
        if (redraw) {
            stillCell = fv.sun.cell;
            stillDepth = fv.sun.depth;
        }
        const glm::mat4 wideViewProj = fv.sun.viewProj(stillCell, wideSize / 2);
        const Frustum wide = Frustum::fromMatrix(wideViewProj), near = Frustum::fromMatrix(fv.lightViewProj);
        casters.clear();
        movers.clear();
        waiting.clear();
        int members = 0;
        bool waitedLong = false;
        for (MeshRenderer* r : service.renderers()) {
            const Material* m = r->drawnMaterial();
            if (!r->mesh || !r->castShadows || (m && m->unlit))
                continue;
            const Bounds& b = r->worldBounds();
            if (singlePicture) { // no frame comes after one picture
                if (near.intersects(b))
                    movers.push_back(r);
                continue;
            }
            // Tracked wherever they are, so that a square drawn anew knows what has stood still all along.
            const Track& t = track(*r);
            const bool kept = stillValid && t.still == stillGeneration;
            if (moving(t)) {
                redraw = redraw || kept; // its old place is in the still map
                if (near.intersects(b))
                    movers.push_back(r);
            } else if (wide.intersects(b)) {
                casters.push_back(r);
                if (kept)
                    ++members;
                else {
                    // Settled ones join the still map together, drawn with the movers until then.
                    constexpr uint64_t kJoinFrames = 8;
                    waitedLong = waitedLong || frame - t.movedAt >= kSettleFrames + kJoinFrames;
                    if (near.intersects(b))
                        waiting.push_back(r);
                }
            }
        }
        // A kept caster that went (destroyed, hidden, no longer casting) is missing from the count.
        constexpr size_t kMostWaiting = 16;
        redraw = redraw || members != stillCount || waitedLong || waiting.size() > kMostWaiting;
        if (redraw) {
            stillValid = true;
            ++stillGeneration;
            stillCount = static_cast<int>(casters.size());
            for (MeshRenderer* r : casters)
                tracks[r].still = stillGeneration;
            if (!casters.empty()) {
                buildBatches(service, casters, true);
                ensureStillMap(wideSize);
                glBindFramebuffer(GL_FRAMEBUFFER, stillFbo);
                glClear(GL_DEPTH_BUFFER_BIT);
                drawCasters(stillFbo, wideViewProj, wideSize, stats);
            }
        } else
            movers.insert(movers.end(), waiting.begin(), waiting.end()); // settled, not yet in the still map
        stats.shadowCached = !redraw;
        if (redraw || !shadowIsStill || !movers.empty() || fv.lightViewProj != shadowFrom) {
            if (stillCount == 0) {
                glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
                glClear(GL_DEPTH_BUFFER_BIT);
                patchable = false;
            } else {
                // The same square over the same still map: only where the movers were needs the still map back
                // (a whole copy is most of a millisecond on a software rasteriser's calling thread).
                const bool patch = patchable && !redraw && fv.lightViewProj == shadowFrom;
                const glm::ivec2 from = fv.sun.cell - stillCell + glm::ivec2(margin);
                glBindFramebuffer(GL_READ_FRAMEBUFFER, stillFbo);
                glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
                if (patch)
                    for (const glm::ivec4& r : moverRects)
                        glBlitFramebuffer(from.x + r.x, from.y + r.y, from.x + r.z, from.y + r.w, r.x, r.y, r.z, r.w,
                                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                else
                    glBlitFramebuffer(from.x, from.y, from.x + size, from.y + size, 0, 0, size, size, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
                moverRects.clear();
                for (MeshRenderer* r : movers)
                    moverRects.push_back(texelsUnder(r->worldBounds(), fv.lightViewProj, size));
                patchable = moverRects.size() <= kMostPatches;
            }
            buildBatches(service, movers, true);
            drawCasters(shadowFbo, fv.lightViewProj, size, stats);
            shadowIsStill = movers.empty();
            shadowFrom = fv.lightViewProj;
        }
        if (profiling) {
            glFinish();
            stats.shadowMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        }
    }

    void updateSky(const Environment& env, glm::vec3 towardsSun)
    {
        const std::array<float, 30> key = {env.skyTop.r,
                                           env.skyTop.g,
                                           env.skyTop.b,
                                           env.skyHorizon.r,
                                           env.skyHorizon.g,
                                           env.skyHorizon.b,
                                           env.fog ? 1.0f : 0.0f,
                                           env.fogColor.r,
                                           env.fogColor.g,
                                           env.fogColor.b,
                                           env.sunColor.r,
                                           env.sunColor.g,
                                           env.sunColor.b,
                                           env.sunColor.a,
                                           env.sunRadius,
                                           env.sunGlow.r,
                                           env.sunGlow.g,
                                           env.sunGlow.b,
                                           env.sunGlow.a,
                                           static_cast<float>(env.clouds),
                                           static_cast<float>(env.cloudSeed % 16777216u),
                                           env.cloudLit.r,
                                           env.cloudLit.g,
                                           env.cloudLit.b,
                                           env.cloudShade.r,
                                           env.cloudShade.g,
                                           env.cloudShade.b,
                                           towardsSun.x,
                                           towardsSun.y,
                                           towardsSun.z};
        if (key == skyKey && skyCount > 0)
            return;
        skyKey = key;
        buildSky(env, towardsSun, skyVertices);
        glBindBuffer(GL_ARRAY_BUFFER, skyVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(skyVertices.size() * sizeof(SkyVertex)),
                     skyVertices.data(), GL_STATIC_DRAW);
        skyCount = static_cast<GLsizei>(skyVertices.size());
    }

    // After the scene, on the far plane: only what the city left uncovered is shaded, each pixel with the colour
    // its triangle brings, the sun's glow blended over the dome.
    void skyPass(RenderService& service, const FrameView& fv)
    {
        const Light* light = service.sun();
        updateSky(service.environment, light ? -fv.lightDir : glm::vec3(0.0f));
        glDisable(GL_CULL_FACE);
        glDepthMask(GL_FALSE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(sky.id);
        const glm::mat4 turn = fv.proj * glm::mat4(glm::mat3(fv.view));
        glUniformMatrix4fv(sky.turn, 1, GL_FALSE, glm::value_ptr(turn));
        glBindVertexArray(skyVao);
        glDrawArrays(GL_TRIANGLES, 0, skyCount);
        ++drawCalls;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }

    // The lit program's features for a batch in this tier; `holdsMap`: unshadowed in a frame that draws
    // shadows, so it keeps the map bound.
    int litFeatures(bool textured, bool cutout, bool fogged, bool unlit, bool shadowed, bool holdsMap = false) const
    {
        int features = (textured ? kTextured : 0) | (cutout ? kCutout : 0) | (fogged ? kFogged : 0) |
                       (settingsOf(tier).vertexLit ? kVertexLit : 0);
        if (unlit)
            features |= kUnlit;
        else if (shadowed)
            features |= kShadowed | (settingsOf(tier).shadowTaps > 1 ? kFourTaps : 0);
        else if (holdsMap)
            features |= kKeepsShadowMap;
        return features;
    }

    int batchFeatures(const Batch& b, bool shadows) const
    {
        return litFeatures(b.texture != white, b.cutout, b.fogged, b.unlit, b.shadowed, shadows);
    }

    // One picture makes every program its scene is drawn with before anything is drawn, then lets the driver's
    // shader compiler go: its built-in functions alone hold some 6 MB, which the picture's buffers then reuse.
    void makeProgramsAndLetTheCompilerGo(RenderService& service, const FrameView& fv)
    {
        if (fv.camera) {
            sceneBatches(service, fv);
            for (const Batch& b : batches)
                litProgram(batchFeatures(b, fv.shadows));
        }
        // Desktop GL has it from 4.1 or with ES 2 compatibility; every ES has it.
        if (gl::isEs() || gl::version() >= 41 || gl::hasExtension("GL_ARB_ES2_compatibility")) {
            glReleaseShaderCompiler();
            compilerHeld = false;
        }
#ifdef __GLIBC__
        malloc_trim(0);
#endif
    }

    // A software rasteriser that sees the shadow map bound to be read first draws everything queued, then
    // waits. Bound before the scene's clear, that is the sun's few casters; at the scene's first draw it was the
    // whole clear as well, most of a millisecond in which nothing else could be queued. One point does it; it
    // must reach the rasteriser to count, so it lands in the middle of the screen, and the clear wipes it out.
    // The scene sets the program's view again when it uses it.
    void takeUpShadowMap()
    {
        const LitProgram& lit = litProgram(litFeatures(false, false, false, false, true));
        if (!lit.id)
            return;
        glm::mat4 middle(0.0f);
        middle[3][3] = 1.0f;
        glUseProgram(lit.id);
        glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(middle));
        glUniform1i(lit.shadow, 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_POINTS, 0, 1);
    }

    const LitProgram& litProgram(int features)
    {
        auto [it, made] = lit.try_emplace(features);
        if (!made)
            return it->second;
        std::string defines;
        for (auto [bit, name] : {std::pair{kTextured, "TEXTURED"}, std::pair{kUnlit, "UNLIT"}, std::pair{kShadowed, "SHADOWS"},
                                 std::pair{kFogged, "FOG"}, std::pair{kCutout, "CUTOUT"}, std::pair{kVertexLit, "VERTEX_LIT"},
                                 std::pair{kKeepsShadowMap, "KEEP_SHADOW_MAP"}})
            defines += std::string("#define ") + name + ((features & bit) ? " 1\n" : " 0\n");
        defines += (features & kFourTaps) ? "#define SHADOW_TAPS 4\n" : "#define SHADOW_TAPS 1\n";
        it->second.id = program(shaders::litVert, shaders::litFrag, litLog, defines);
        compilerHeld = true;
        if (it->second.id)
            it->second.locate();
        return it->second;
    }

    // The scene's batches, made once for all its bands (while a software rasteriser draws the sun's pass).
    void sceneBatches(RenderService& service, const FrameView& fv)
    {
        const Environment& env = service.environment;
        // What lies wholly outside the sun's square is lit all over, and what lies wholly nearer than the fog
        // starts is clear: each is drawn without the lookup it would not need, in the very same colours.
        const Frustum sunSquare = Frustum::fromMatrix(fv.lightViewProj);
        buildBatches(service, service.visibleRenderers(), false, fv.shadows ? &sunSquare : nullptr,
                     env.fog ? std::optional<float>(env.fogStart) : std::nullopt);
    }

    void scenePass(RenderService& service, const FrameView& fv)
    {
        const Environment& env = service.environment;
        RenderStats& st = service.stats();
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadowTex);
        glActiveTexture(GL_TEXTURE0);
        const LitProgram* current = nullptr;
        for (const Batch& b : batches) {
            const LitProgram& lit = litProgram(batchFeatures(b, fv.shadows));
            if (!lit.id)
                continue;
            if (&lit != current) {
                current = &lit;
                glUseProgram(lit.id);
                glUniformMatrix4fv(lit.viewProj, 1, GL_FALSE, glm::value_ptr(fv.viewProj));
                glUniformMatrix4fv(lit.lightViewProj, 1, GL_FALSE, glm::value_ptr(fv.lightViewProj));
                glUniform3fv(lit.lightDir, 1, glm::value_ptr(fv.lightDir));
                glUniform3fv(lit.lightColor, 1, glm::value_ptr(fv.lightColor));
                glUniform3fv(lit.ambient, 1, glm::value_ptr(glm::vec3(env.ambient)));
                glUniform3fv(lit.camPos, 1, glm::value_ptr(fv.camPos));
                glUniform3fv(lit.fogColor, 1, glm::value_ptr(glm::vec3(env.fogColor)));
                const float perMetre = 1.0f / std::max(env.fogEnd - env.fogStart, 0.001f);
                glUniform2f(lit.fogLine, perMetre, -env.fogStart * perMetre);
                glUniform1f(lit.shadowTexel, 1.0f / static_cast<float>(shadowMapSize));
                glUniform1i(lit.tex, 0);
                glUniform1i(lit.shadow, 1);
            }
            glBindTexture(GL_TEXTURE_2D, b.texture);
            glUniform1f(lit.tiling, b.tiling);
            glBindVertexArray(b.mesh->vao);
            instanceAttribs(b.first);
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
            ++drawCalls;
            st.triangles += static_cast<size_t>(b.mesh->count / 3) * b.count;
        }
        st.instances = static_cast<int>(instances.size());
    }

    // One instanced quad draw per particle system, blended, not writing depth.
    void particlePass(RenderService& service, const FrameView& fv)
    {
        const Environment& env = service.environment;
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glDepthMask(GL_FALSE);
        glUseProgram(particles.id);
        glUniformMatrix4fv(particles.view, 1, GL_FALSE, glm::value_ptr(fv.view));
        glUniformMatrix4fv(particles.proj, 1, GL_FALSE, glm::value_ptr(fv.proj));
        glUniform1i(particles.fog, env.fog ? 1 : 0);
        glUniform3fv(particles.fogColor, 1, glm::value_ptr(glm::vec3(env.fogColor)));
        glUniform2f(particles.fogRange, env.fogStart, env.fogEnd);
        glUniform1i(particles.tex, 0);
        glBindVertexArray(particleVao);
        for (ParticleSystem* ps : service.particleSystems()) {
            if (ps->particles().empty())
                continue;
            particleData.clear();
            for (const auto& pt : ps->particles()) {
                particleData.push_back(glm::vec4(pt.position, pt.size));
                particleData.push_back(pt.color);
            }
            glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(particleData.size() * sizeof(glm::vec4)), particleData.data(),
                         GL_STREAM_DRAW);
            glBindTexture(GL_TEXTURE_2D, texture(ps->texture ? *ps->texture : *softDot));
            glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(ps->particles().size()));
            ++drawCalls;
        }
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
};

GlBackend::GlBackend() : impl_(std::make_unique<Impl>()) {}

std::unique_ptr<GlBackend> GlBackend::create(bool offscreen, std::string* error, std::optional<Tier> tier)
{
    auto fail = [&](std::string why) -> std::unique_ptr<GlBackend> {
        if (error)
            *error = std::move(why);
        return nullptr;
    };
    if (!gl::usable())
        return fail(std::string(gl::isEs() ? "OpenGL ES 3.0" : "OpenGL 3.3") + " is not available (version " +
                    std::to_string(gl::version()) + ")");
    std::unique_ptr<GlBackend> b(new GlBackend());
    Impl& g = *b->impl_;
    g.offscreen = offscreen;
    std::string log;
    b->setTier(tier.value_or(tierFor(b->rendererName())));
    // The most drawn, as this tier draws them (textured or plain, near or in the fog), made now so that a
    // broken build shows here. Each program costs the driver a megabyte or so, so the other tier's wait until
    // it is asked for.
    for (bool textured : {true, false})
        for (bool fogged : {true, false})
            if (!g.litProgram(g.litFeatures(textured, false, fogged, false, true)).id)
                return fail("shader build failed: " + g.litLog);
    g.depth.id = program(shaders::depthVert, shaders::depthFrag, log);
    g.sky.id = program(shaders::skyVert, shaders::skyFrag, log);
    g.particles.id = program(shaders::particleVert, shaders::particleFrag, log);
    g.ui.id = program(shaders::uiVert, shaders::uiFrag, log);
    if (!g.depth.id || !g.sky.id || !g.particles.id || !g.ui.id)
        return fail("shader build failed: " + log);
    g.compilerHeld = true;
    g.depth.locate();
    g.sky.locate();
    g.particles.locate();
    g.ui.locate();
    glGetIntegerv(GL_MAX_SAMPLES, &g.maxSamples);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &g.maxTextureSize); // ES 3.0 promises only 2048: the still map may get no margin
    g.maxSamples = std::max(1, g.maxSamples);
    if ((!gl::isEs() && gl::version() >= 46) || gl::hasExtension("GL_ARB_texture_filter_anisotropic") ||
        gl::hasExtension("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY, &g.maxAnisotropy);
    glGenVertexArrays(1, &g.emptyVao);
    glGenBuffers(1, &g.instanceVbo);

    glGenVertexArrays(1, &g.particleVao);
    glGenBuffers(1, &g.particleVbo);
    glBindVertexArray(g.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.particleVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(16));
    glVertexAttribDivisor(0, 1);
    glVertexAttribDivisor(1, 1);

    glGenVertexArrays(1, &g.skyVao);
    glGenBuffers(1, &g.skyVbo);
    glBindVertexArray(g.skyVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.skyVbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, direction)));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<void*>(offsetof(SkyVertex, color)));

    glGenVertexArrays(1, &g.uiVao);
    glGenBuffers(1, &g.uiVbo);
    glGenBuffers(1, &g.uiEbo);
    glBindVertexArray(g.uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiEbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, uv)));
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert), reinterpret_cast<void*>(offsetof(ImDrawVert, col)));
    glBindVertexArray(0);

    glGenTextures(1, &g.shadowTex);
    glGenTextures(1, &g.stillTex);
    g.sizeShadowMap(1); // its memory comes with the first shadow pass, after one picture's programs are made
    glBindTexture(GL_TEXTURE_2D, g.shadowTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    Impl::sizeDepthTexture(g.stillTex, g.stillSize = 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (auto [fbo, tex] : {std::pair{&g.shadowFbo, g.shadowTex}, std::pair{&g.stillFbo, g.stillTex}}) {
        glGenFramebuffers(1, fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, tex, 0);
        const GLenum none = GL_NONE; // glDrawBuffer is desktop-only
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            return fail("shadow framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    const uint8_t whitePx[4] = {255, 255, 255, 255};
    glGenTextures(1, &g.white);
    glBindTexture(GL_TEXTURE_2D, g.white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, whitePx);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    // A soft round dot for particles that bring no texture.
    g.softDot = std::make_shared<Texture>();
    g.softDot->width = g.softDot->height = 32;
    g.softDot->pixels.resize(32 * 32 * 4);
    g.softDot->repeat = false;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            float d = glm::length(glm::vec2(x + 0.5f - 16.0f, y + 0.5f - 16.0f)) / 16.0f;
            float a = std::clamp(1.0f - d, 0.0f, 1.0f);
            g.softDot->setPixel(x, y, {1, 1, 1, a * a * (3 - 2 * a)});
        }

    g.painter.uploadAtlas = [&g](const uint8_t* px, int w, int h) -> uintptr_t { // px: coverage, a byte a texel
        if (!g.fontTexture)
            glGenTextures(1, &g.fontTexture);
        glBindTexture(GL_TEXTURE_2D, g.fontTexture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#ifndef __EMSCRIPTEN__
        if (!gl::isEs()) {
            // A byte a texel, a quarter of RGBA; the sampler reads it back as white with that alpha.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, px);
            const GLint swizzle[] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
            glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        } else
#endif
        { // WebGL has no swizzle
            std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
            for (size_t i = 0; i < rgba.size() / 4; ++i)
                rgba[i * 4 + 3] = px[i];
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        }
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        return g.fontTexture;
    };
    if (GLenum e = glGetError(); e != GL_NO_ERROR)
        return fail("GL error " + std::to_string(e) + " while setting up");
    return b;
}

GlBackend::~GlBackend()
{
    Impl& g = *impl_;
    for (auto& [m, gm] : g.meshes) {
        glDeleteVertexArrays(1, &gm.vao);
        glDeleteBuffers(1, &gm.vbo);
        glDeleteBuffers(1, &gm.ebo);
    }
    for (auto& [t, gt] : g.textures)
        glDeleteTextures(1, &gt.id);
    GLuint progs[] = {g.depth.id, g.sky.id, g.particles.id, g.ui.id};
    for (GLuint p : progs)
        if (p)
            glDeleteProgram(p);
    for (auto& [features, p] : g.lit)
        if (p.id)
            glDeleteProgram(p.id);
    GLuint vaos[] = {g.emptyVao, g.particleVao, g.uiVao, g.skyVao};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {g.instanceVbo, g.particleVbo, g.uiVbo, g.uiEbo, g.skyVbo};
    glDeleteBuffers(5, bufs);
    GLuint texs[] = {g.shadowTex, g.stillTex, g.white, g.fontTexture};
    glDeleteTextures(4, texs);
    GLuint fbos[] = {g.fbo, g.shadowFbo, g.stillFbo, g.msaaFbo, g.sceneFbo};
    glDeleteFramebuffers(5, fbos);
    GLuint rbs[] = {g.fboColor, g.fboDepth, g.msaaColor, g.msaaDepth, g.sceneColor, g.sceneDepth};
    glDeleteRenderbuffers(6, rbs);
}

int GlBackend::drawCalls() const noexcept { return impl_->drawCalls; }

void GlBackend::finish() { glFinish(); }

void GlBackend::setProfiling(bool on) noexcept { impl_->profiling = on; }

void GlBackend::setSinglePicture(bool on) noexcept { impl_->singlePicture = on; }

int GlBackend::litPrograms() const noexcept { return static_cast<int>(impl_->lit.size()); }

bool GlBackend::compilerHeld() const noexcept { return impl_->compilerHeld; }

void GlBackend::setAnisotropy(float most)
{
    Impl& g = *impl_;
    g.anisotropy = std::max(1.0f, most);
    if (g.maxAnisotropy <= 1.0f)
        return;
    for (auto& [t, gt] : g.textures)
        if (gt.id && gt.smooth) {
            glBindTexture(GL_TEXTURE_2D, gt.id);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, std::min(g.anisotropy, g.maxAnisotropy));
        }
}

GlBackend::Tier GlBackend::tierFor(std::string_view renderer) noexcept
{
    for (std::string_view software : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
        if (renderer.find(software) != std::string_view::npos)
            return Tier::Low;
    return Tier::High;
}

const char* GlBackend::tierName(Tier tier) noexcept { return tier == Tier::High ? "high" : "low"; }

void GlBackend::setTier(Tier tier)
{
    impl_->ownTier = tier;
    useTier(tier);
}

void GlBackend::useTier(Tier tier)
{
    Impl& g = *impl_;
    g.tier = tier;
    setSamples(settingsOf(tier).samples);
    setAnisotropy(settingsOf(tier).anisotropy);
    for (auto& [t, gt] : g.textures)
        if (gt.id && gt.smooth) {
            glBindTexture(GL_TEXTURE_2D, gt.id);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, g.smoothMinFilter());
        }
}

GlBackend::Tier GlBackend::tier() const noexcept { return impl_->tier; }

float GlBackend::defaultRenderScale() const { return impl_->ownTier == Tier::Low ? 0.5f : 1.0f; }

int GlBackend::shadowMapSize() const noexcept { return impl_->shadowMapSize; }

void GlBackend::setSamples(int samples) { impl_->samples = std::max(1, samples); }

int GlBackend::samples() const noexcept { return std::clamp(impl_->samples, 1, impl_->maxSamples); }

GlBackend::Filtering GlBackend::filtering(const Texture& texture)
{
    Filtering f;
    GLuint id = impl_->texture(texture);
    glBindTexture(GL_TEXTURE_2D, id);
    GLint minFilter = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    f.mipmapped = minFilter == GL_LINEAR_MIPMAP_LINEAR || minFilter == GL_NEAREST_MIPMAP_LINEAR ||
                  minFilter == GL_LINEAR_MIPMAP_NEAREST || minFilter == GL_NEAREST_MIPMAP_NEAREST;
    f.betweenMips = minFilter == GL_LINEAR_MIPMAP_LINEAR || minFilter == GL_NEAREST_MIPMAP_LINEAR;
    if (impl_->maxAnisotropy > 1.0f)
        glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY, &f.anisotropy);
    return f;
}

std::string GlBackend::rendererName() const
{
#ifdef __EMSCRIPTEN__
    // A page's WebGL names only itself ("WebKit WebGL"); the machine's renderer comes with this extension.
    constexpr GLenum kUnmaskedRenderer = 0x9246;
    if (emscripten_webgl_enable_extension(emscripten_webgl_get_current_context(), "WEBGL_debug_renderer_info"))
        if (const GLubyte* s = glGetString(kUnmaskedRenderer))
            return reinterpret_cast<const char*>(s);
#endif
    const GLubyte* s = glGetString(GL_RENDERER);
    return s ? reinterpret_cast<const char*>(s) : "";
}

void GlBackend::drawFrame(RenderService& service)
{
    Impl& g = *impl_;
    const Tier asked = service.quality() == RenderService::Quality::High ? Tier::High
                       : service.quality() == RenderService::Quality::Low ? Tier::Low
                                                                           : g.ownTier;
    if (asked != g.tier)
        useTier(asked);
    ++g.frame;
    g.drawCalls = 0;
    g.collect();
    g.ensureTarget(service.screenSize());
    const FrameView fv = g.frameView(service);

    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW); // our view mirrors Z, which turns outward-facing triangles clockwise on screen

    if (g.singlePicture)
        g.makeProgramsAndLetTheCompilerGo(service, fv);
    if (fv.shadows)
        g.shadowPass(service, fv);
    if (fv.camera)
        g.sceneBatches(service, fv);
    // One picture has time to wait: a software rasteriser's queued pass holds its binned memory while the
    // next is queued, so each is let finish first.
    if (g.singlePicture)
        glFinish();

    g.sceneSize = glm::min(service.sceneSize(), g.size);
    // One picture has time to spare but should not hold a whole multisampled screen: a band at a time, which
    // costs it no more time than four quarters did. (ES resolves only to the same rectangle.)
    g.bands = g.singlePicture && g.samples > 1 && !gl::isEs() ? (g.sceneSize.y + Impl::kBandRows - 1) / Impl::kBandRows : 1;
    for (g.band = 0; g.band < g.bands; ++g.band) {
        const bool multisampled = g.bindSceneTarget();
        if (!multisampled)
            g.bands = 1; // drawn whole
        glm::vec4 bg = fv.camera ? fv.camera->backgroundColor : glm::vec4(0.08f, 0.08f, 0.1f, 1.0f);
        glClearColor(bg.r, bg.g, bg.b, 1.0f);
        if (fv.camera && fv.shadows && !g.singlePicture) // one picture finishes each pass anyway
            g.takeUpShadowMap();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (fv.camera) {
            g.scenePass(service, fv);
            g.skyPass(service, fv);
            g.particlePass(service, fv);
        }
        g.finishScene(multisampled);
        if (g.singlePicture)
            glFinish();
    }
    g.band = 0;
    if (g.singlePicture)
        g.releaseSceneBuffers();
    service.stats().drawCalls = g.drawCalls;

    // The retained interface is painted now, the OnGUI record on top when the frame finishes.
    g.uiDraw.clear();
    if (InterfaceSource* ui = service.interfaceSource())
        ui->retained(g.uiDraw);
    auto handle = [&g](const Texture& t) -> uintptr_t { return g.texture(t); };
    g.painter.begin(service.screenSize(), service.runtime().time().unscaledDeltaTime(), g.uiDraw, handle);
}

void GlBackend::finishFrame(RenderService& service)
{
    Impl& g = *impl_;
    g.uiDraw.clear();
    if (InterfaceSource* ui = service.interfaceSource())
        ui->immediate(g.uiDraw);
    auto handle = [&g](const Texture& t) -> uintptr_t { return g.texture(t); };
    ImDrawData* dd = g.painter.end(g.uiDraw, handle);
    g.bindTarget();
    if (!dd || dd->CmdListsCount == 0)
        return;
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_SCISSOR_TEST);
    float L = dd->DisplayPos.x, R = L + dd->DisplaySize.x, T = dd->DisplayPos.y, B = T + dd->DisplaySize.y;
    const float ortho[16] = {2.0f / (R - L), 0, 0, 0, 0, 2.0f / (T - B), 0, 0, 0, 0, -1, 0, (R + L) / (L - R), (T + B) / (B - T), 0, 1};
    glUseProgram(g.ui.id);
    glUniformMatrix4fv(g.ui.proj, 1, GL_FALSE, ortho);
    glUniform1i(g.ui.tex, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(g.uiVao);
    for (int n = 0; n < dd->CmdListsCount; ++n) {
        const ImDrawList* list = dd->CmdLists[n];
        glBindBuffer(GL_ARRAY_BUFFER, g.uiVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->VtxBuffer.Size * sizeof(ImDrawVert)), list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.uiEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list->IdxBuffer.Size * sizeof(ImDrawIdx)), list->IdxBuffer.Data,
                     GL_STREAM_DRAW);
        for (const ImDrawCmd& cmd : list->CmdBuffer) {
            if (cmd.UserCallback)
                continue;
            ImVec4 c = cmd.ClipRect;
            float x0 = c.x - L, y0 = c.y - T, x1 = c.z - L, y1 = c.w - T;
            if (x1 <= x0 || y1 <= y0)
                continue;
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(g.size.y - y1), static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            GLuint tex = static_cast<GLuint>(reinterpret_cast<uintptr_t>(cmd.GetTexID()));
            glBindTexture(GL_TEXTURE_2D, tex ? tex : g.white);
            const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
            const void* indices = reinterpret_cast<void*>(cmd.IdxOffset * sizeof(ImDrawIdx));
            // ES 3.0 (WebGL 2) has no base vertex: the vertex pointers move to the command's first vertex instead.
            const size_t first = cmd.VtxOffset * sizeof(ImDrawVert);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(first + offsetof(ImDrawVert, pos)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ImDrawVert), reinterpret_cast<void*>(first + offsetof(ImDrawVert, uv)));
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ImDrawVert),
                                  reinterpret_cast<void*>(first + offsetof(ImDrawVert, col)));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(cmd.ElemCount), indexType, indices);
            ++g.drawCalls;
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glBindVertexArray(0);
}

bool GlBackend::readPixels(std::vector<uint8_t>& rgba, int& width, int& height)
{
    Impl& g = *impl_;
    width = g.size.x;
    height = g.size.y;
    rgba.resize(static_cast<size_t>(width) * height * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, g.offscreen ? g.fbo : 0);
    if (!g.offscreen)
        glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    // GL rows start at the bottom; pictures start at the top. Swapped in place: a second picture is megabytes.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<uint8_t> spare(row);
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* top = &rgba[static_cast<size_t>(y) * row];
        uint8_t* bottom = &rgba[static_cast<size_t>(height - 1 - y) * row];
        std::memcpy(spare.data(), top, row);
        std::memcpy(top, bottom, row);
        std::memcpy(bottom, spare.data(), row);
    }
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255; // the picture is opaque whatever blending left in alpha
    return true;
}

} // namespace engine
