// Drawn in code: white shapes with soft edges, tinted by the interface element that shows them.
#include "content/art/FeedbackArt.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "content/Assets.h"
#include "content/art/Score.h"
#include "engine/audio/ClipSynth.h"
#include "engine/render/RenderService.h"
#include "engine/render/Texture.h"

namespace content::art {

namespace {

template <class Alpha>
engine::TextureRef shape(const char* name, int size, Alpha alpha)
{
    auto t = engine::Texture::solid({1, 1, 1, 0}, size);
    t->name = name;
    t->repeat = false;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // -1..1 across, y up.
            const glm::vec2 p{(x + 0.5f) / size * 2.0f - 1.0f, 1.0f - (y + 0.5f) / size * 2.0f};
            t->setPixel(x, y, {1, 1, 1, std::clamp(alpha(p), 0.0f, 1.0f)});
        }
    t->changed();
    return t;
}

// Clear in the middle, dense at the rim and densest in the corners.
float rim(glm::vec2 p)
{
    const float d = std::max(std::fabs(p.x), std::fabs(p.y)) * 0.6f + glm::length(p) * 0.4f;
    return glm::smoothstep(0.62f, 1.05f, d);
}

// A chevron pointing along `dir`, out from the middle: one cone less the same cone moved back.
float arrow(glm::vec2 p, glm::vec2 dir)
{
    const glm::vec2 side{dir.y, -dir.x};
    const float along = glm::dot(p, dir);
    const float across = std::fabs(glm::dot(p, side));
    const float outer = 0.8f - along - across * 1.2f;
    const float inner = 0.35f - along - across * 1.2f;
    const float inside = std::min({outer, -inner, along + 0.45f});
    return glm::smoothstep(0.0f, 0.06f, inside);
}

// Four short diagonal strokes with the middle left open.
float mark(glm::vec2 p)
{
    const float a = std::fabs(std::fabs(p.x) - std::fabs(p.y)); // distance from the diagonals, roughly
    const float r = glm::length(p);
    const float stroke = 1.0f - glm::smoothstep(0.08f, 0.16f, a);
    return stroke * glm::smoothstep(0.3f, 0.38f, r) * (1.0f - glm::smoothstep(0.9f, 0.98f, r));
}

} // namespace

void addFeedbackTextures(engine::RenderService& render)
{
    // Made for the render service that asks, which keeps them: one set a runtime.
    render.addTexture("HitRim", shape("HitRim", 128, rim));
    render.addTexture("HitMark", shape("HitMark", 64, mark));
    for (int k = 0; k < 8; ++k) {
        const float a = static_cast<float>(k) * glm::quarter_pi<float>();
        const glm::vec2 dir{std::sin(a), std::cos(a)};
        render.addTexture("HitArrow" + std::to_string(k),
                          shape("HitArrow", 64, [dir](glm::vec2 p) { return arrow(p, dir); }));
    }
}

engine::AudioClipRef impactSound(engine::Runtime& rt)
{
    // Five thumps, from a dull square drop to a brighter saw, so a run of blows is not one sound.
    return assets(rt).get<engine::AudioClip>("FeedbackArt.impactSound", [&] {
        return family(5, 2.0f, [](int i) {
            const float f = static_cast<float>(i);
            return engine::ClipSynth::sweep("Impact", 200.0f + 12.0f * f, 75.0f - 3.0f * f, 0.14f + 0.012f * f, 0.8f,
                                            i % 2 ? engine::ClipSynth::Wave::Saw : engine::ClipSynth::Wave::Square);
        });
    });
}

engine::AudioClipRef heartbeatSound(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>(
        "FeedbackArt.heartbeatSound", [&] { return engine::ClipSynth::sweep("Heartbeat", 90.0f, 45.0f, 0.22f, 0.7f); });
}

} // namespace content::art
