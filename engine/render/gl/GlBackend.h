// The OpenGL 3.3 renderer (sun with shadow map, fog, sky, instanced meshes, particles, interface), and
// a displayless GL context for screenshots and pixel tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/RenderService.h"

namespace engine {

class GlBackend : public RenderBackend {
public:
    // Needs a current GL 3.3 core context. Offscreen draws into its own framebuffer of the screen size;
    // otherwise into the window's default framebuffer. Empty (with `error` set) when GL is not usable.
    // `tier` is its own tier (see setTier), tierFor the renderer unless given.
    enum class Tier { High, Low };
    static std::unique_ptr<GlBackend> create(bool offscreen, std::string* error = nullptr,
                                             std::optional<Tier> tier = std::nullopt);
    ~GlBackend() override;

    void drawFrame(RenderService& service) override;
    void finishFrame(RenderService& service) override;
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    // Half the screen's width and height where the backend took the low tier itself (a software
    // rasteriser), the whole screen elsewhere.
    float defaultRenderScale() const override;
    // The last draw's GPU-side figures.
    int drawCalls() const noexcept;
    // Lit programs built so far (each holds a megabyte or so of the driver's memory).
    int litPrograms() const noexcept;
    // Whether the driver's shader compiler holds its memory: a backend for one picture lets it go once every
    // program its scene needs is made; a program built after that takes it again.
    bool compilerHeld() const noexcept;
    // Waits until the GPU has done everything submitted.
    void finish();
    // Waits for the GPU around the shadow pass so that its cost can be told apart (benchmarks only).
    void setProfiling(bool on) noexcept;
    // For a backend that draws one picture (a screenshot): the multisampled scene and the shadow map are let go
    // as soon as the scene is resolved, and made again should another frame come.
    void setSinglePicture(bool on) noexcept;
    // The most anisotropic filtering smooth textures get (8 unless told), for every texture.
    void setAnisotropy(float most);
    // "llvmpipe (LLVM ...)" and the like.
    std::string rendererName() const;
    // What a frame's picture may cost. High: 4 samples, 8x anisotropic filtering, a 2048 shadow map read with
    // four taps. Low: no multisampling, plain filtering from the one nearest mip level, a 1024 shadow map read
    // with one tap, light and the shadow lookup worked out per corner.
    // A new backend takes Low on a software rasteriser (it shades every pixel on the CPU), High on a GPU.
    static Tier tierFor(std::string_view renderer) noexcept;
    static const char* tierName(Tier tier) noexcept;
    // The backend's own tier, with its samples and anisotropy (which setSamples and setAnisotropy may then
    // override). The player's choice (RenderService::quality) goes before it from the next frame; Auto
    // brings it back.
    void setTier(Tier tier);
    Tier tier() const noexcept;
    int shadowMapSize() const noexcept;
    // Samples a pixel the scene is drawn with (1 = no multisampling); asked for before a frame, kept to what
    // the GPU offers.
    void setSamples(int samples);
    int samples() const noexcept;
    // How the GPU filters a texture once drawn: read back from GL, not from what was asked.
    struct Filtering {
        bool mipmapped = false;
        bool betweenMips = false; // blends the two nearest mip levels (the low tier reads one)
        float anisotropy = 1.0f;
    };
    Filtering filtering(const Texture& texture);

private:
    GlBackend();
    void useTier(Tier tier);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A GL context without a window or display: EGL surfaceless first, then SDL's offscreen video driver.
class OffscreenGl {
public:
    static std::unique_ptr<OffscreenGl> create(std::string* error = nullptr);
    // An OpenGL ES 3.0 context (EGL surfaceless only), so that the browser's render path runs on a desktop.
    static std::unique_ptr<OffscreenGl> createEs(std::string* error = nullptr);
    ~OffscreenGl();
    bool makeCurrent();
    // "egl-surfaceless", "egl-surfaceless-es" or "sdl-offscreen".
    const std::string& kind() const noexcept { return kind_; }

private:
    OffscreenGl() = default;
    std::string kind_;
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* window_ = nullptr; // SDL fallback
    bool es_ = false;
};

} // namespace engine
