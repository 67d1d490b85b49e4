/*
 * Builds the triangles of a sky as a flat list of corners, three per triangle, with unit
 * directions for positions. buildSky empties the list, then appends the dome, the sun and the
 * clouds; corners are blended in list order, so that order decides what covers what. The dome
 * takes its corner colours from skyColor, and the clouds are hazed towards the same horizon
 * colour, so low clouds sink into the dome behind them. The helpers take angles in radians, while
 * the ring table and the environment's sun radius are in degrees and converted on use.
 */
#include "engine/render/Sky.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/platform/Random.h"
#include "engine/render/RenderService.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265f;

// Y is up and azimuth turns from +Z towards +X: at elevation 0, azimuth 0 gives (0, 0, 1) and a
// quarter turn gives (1, 0, 0). The result has unit length, so callers need not normalise it.
glm::vec3 along(float azimuth, float elevation)
{
    return {std::cos(elevation) * std::sin(azimuth), std::sin(elevation), std::cos(elevation) * std::cos(azimuth)};
}

void triangle(std::vector<SkyVertex>& out, const SkyVertex& a, const SkyVertex& b, const SkyVertex& c)
{
    out.push_back(a);
    out.push_back(b);
    out.push_back(c);
}

// Rings of the dome by elevation, closer where the colour turns fastest: just above the horizon.
constexpr float kRings[] = {-90, -20, -6, -2, 0, 1.5f, 4, 8, 14, 22, 34, 50, 68, 90};
constexpr int kAround = 24;

void dome(const Environment& env, std::vector<SkyVertex>& out)
{
    // The end rings must stay at -90 and 90, because the two skips below count on them being
    // single points. Fourteen rings make 13 bands of 24 quads, less one triangle per quad at
    // either pole: 576 triangles.
    constexpr int rings = static_cast<int>(std::size(kRings));
    for (int r = 0; r + 1 < rings; ++r) {
        const float e0 = glm::radians(kRings[r]), e1 = glm::radians(kRings[r + 1]);
        for (int a = 0; a < kAround; ++a) {
            const float a0 = 2.0f * kPi * static_cast<float>(a) / kAround,
                        a1 = 2.0f * kPi * static_cast<float>(a + 1) / kAround;
            auto at = [&](float az, float el) {
                const glm::vec3 d = along(az, el);
                return SkyVertex{d, glm::vec4(skyColor(env, d), 1.0f)};
            };
            const SkyVertex p00 = at(a0, e0), p10 = at(a1, e0), p01 = at(a0, e1), p11 = at(a1, e1);
            if (r > 0) // the bottom ring meets at the nadir
                triangle(out, p00, p10, p11);
            if (r + 2 < rings) // and the top at the zenith
                triangle(out, p00, p11, p01);
        }
    }
}

// Two unit vectors across `d`.
void across(glm::vec3 d, glm::vec3& u, glm::vec3& v)
{
    // The reference axis switches to X when `d` is nearly vertical, where its cross product with Y
    // would shrink towards zero and could not be normalised. `d` must be a unit vector, or `v`
    // would not be one.
    const glm::vec3 up = std::fabs(d.y) > 0.95f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    u = glm::normalize(glm::cross(up, d));
    v = glm::cross(d, u);
}

void sun(const Environment& env, glm::vec3 towards, std::vector<SkyVertex>& out)
{
    glm::vec3 u, v;
    across(towards, u, v);
    constexpr int kSides = 20;
    const float radius = glm::radians(env.sunRadius);
    // Tilts `towards` by `angle` in the direction that step `i` picks round the circle; step
    // kSides is a full turn and so closes the ring.
    auto ring = [&](float angle, int i, glm::vec4 color) {
        const float t = 2.0f * kPi * static_cast<float>(i) / kSides;
        return SkyVertex{
            glm::normalize(towards * std::cos(angle) + (u * std::cos(t) + v * std::sin(t)) * std::sin(angle)), color};
    };
    // The glow first, fading out over seven radii, then the disc over it.
    const glm::vec4 glow = env.sunGlow, faint{glow.r, glow.g, glow.b, glow.a * 0.3f},
                    none{glow.r, glow.g, glow.b, 0.0f};
    // With a sunRadius of 2 degrees, alpha falls from full at the centre to 0.3 of that at 5
    // degrees and to 0 at 14.
    const std::pair<float, glm::vec4> bands[] = {{0.0f, glow}, {radius * 2.5f, faint}, {radius * 7.0f, none}};
    for (size_t b = 0; b + 1 < std::size(bands); ++b)
        for (int i = 0; i < kSides; ++i) {
            const SkyVertex in0 = ring(bands[b].first, i, bands[b].second),
                            in1 = ring(bands[b].first, i + 1, bands[b].second);
            const SkyVertex out0 = ring(bands[b + 1].first, i, bands[b + 1].second),
                            out1 = ring(bands[b + 1].first, i + 1, bands[b + 1].second);
            triangle(out, in0, out0, out1);
            // The innermost ring has angle 0, so in0 and in1 coincide and this triangle would have
            // no area in the first band.
            if (b > 0)
                triangle(out, in0, out1, in1);
        }
    const SkyVertex centre{towards, env.sunColor};
    for (int i = 0; i < kSides; ++i)
        triangle(out, centre, ring(radius, i, env.sunColor), ring(radius, i + 1, env.sunColor));
}

// Clusters of round puffs cut flat along a common base, lit on top and grey below, hazier the lower they sit.
void clouds(const Environment& env, glm::vec3 towardsSun, std::vector<SkyVertex>& out)
{
    // Adding, removing or reordering draws from this generator changes the clouds a given seed
    // yields.
    Random rng(env.cloudSeed);
    struct Puff {
        float azimuth, elevation, radius;
    };
    struct Cluster {
        float base;
        std::vector<Puff> puffs;
    };
    std::vector<Cluster> clusters;
    for (int i = 0; i < env.clouds; ++i) {
        Cluster c;
        // A cluster is centred inside its own slice of the horizon: with 4 clouds, number 1 lands
        // between 103.5 and 166.5 degrees.
        const float azimuth =
            2.0f * kPi * (static_cast<float>(i) + rng.range(0.15f, 0.85f)) / static_cast<float>(env.clouds);
        c.base = glm::radians(rng.range(2.5f, 15.0f));
        const float scale = rng.range(0.7f, 1.4f);
        const int count = rng.range(3, 7);
        for (int p = 0; p < count; ++p) {
            // Runs from -1 to 1 across the cluster: 5 puffs give -1, -0.5, 0, 0.5, 1. Puffs at the
            // ends shrink to 0.6 of the size they would have in the middle.
            const float t = count > 1 ? static_cast<float>(p) / static_cast<float>(count - 1) * 2.0f - 1.0f : 0.0f;
            const float radius = glm::radians(rng.range(2.2f, 3.6f) * scale * (1.0f - 0.4f * std::fabs(t)));
            const float offset =
                glm::radians(t * 3.2f * scale * static_cast<float>(count) * 0.5f + rng.range(-0.6f, 0.6f));
            // Dividing by the cosine keeps the spacing as wide higher up, where circles of azimuth
            // are smaller. The centre sits 0.2 to 0.5 radii above the base but the puff reaches
            // 0.7 down, so its underside gets cut.
            c.puffs.push_back({azimuth + offset / std::cos(c.base), c.base + radius * rng.range(0.2f, 0.5f), radius});
        }
        clusters.push_back(std::move(c));
    }
    // The far ones, low on the sky, are drawn first: those higher up overlap them.
    std::sort(clusters.begin(), clusters.end(), [](const Cluster& a, const Cluster& b) { return a.base < b.base; });
    const glm::vec3 horizon(env.skyHorizon);
    // With the sun overhead or absent this stays zero, `sunward` is 0.5 everywhere and no side is
    // favoured.
    const glm::vec3 flatSun = glm::length(glm::vec2(towardsSun.x, towardsSun.z)) > 1e-3f
                                  ? glm::normalize(glm::vec3(towardsSun.x, 0.0f, towardsSun.z))
                                  : glm::vec3(0.0f);
    constexpr int kSides = 12;
    for (const Cluster& c : clusters) {
        // A base at 2.5 degrees takes about 0.44 of the horizon colour, one at 15 degrees 0.125.
        const float haze = std::clamp(1.0f - c.base / glm::radians(20.0f), 0.0f, 1.0f) * 0.5f;
        for (const Puff& p : c.puffs) {
            const float top = p.elevation + p.radius * 0.7f;
            auto at = [&](float az, float el) {
                // Lifting low corners to the base makes the flat bottom; done before shading, it
                // also gives them `lit` 0.
                el = std::max(el, c.base);
                const float lit = std::clamp((el - c.base) / std::max(top - c.base, 1e-4f), 0.0f, 1.0f);
                const glm::vec3 d = along(az, el);
                // The side towards the sun a little brighter.
                const float sunward = 0.5f + 0.5f * glm::dot(glm::normalize(glm::vec3(d.x, 0.0f, d.z)), flatSun);
                // The factor on `lit` runs from 0.8 away from the sun to 1.2 towards it, so the
                // near side is fully lit five sixths of the way up.
                glm::vec3 color = glm::mix(glm::vec3(env.cloudShade), glm::vec3(env.cloudLit),
                                           std::min(1.0f, lit * (0.8f + 0.4f * sunward)));
                return SkyVertex{d, glm::vec4(glm::mix(color, horizon, haze), 1.0f)};
            };
            const SkyVertex centre = at(p.azimuth, p.elevation);
            const float wide = p.radius / std::cos(p.elevation);
            for (int i = 0; i < kSides; ++i) {
                const float t0 = 2.0f * kPi * static_cast<float>(i) / kSides,
                            t1 = 2.0f * kPi * static_cast<float>(i + 1) / kSides;
                triangle(out, centre, at(p.azimuth + std::cos(t0) * wide, p.elevation + std::sin(t0) * p.radius * 0.7f),
                         at(p.azimuth + std::cos(t1) * wide, p.elevation + std::sin(t1) * p.radius * 0.7f));
            }
        }
    }
}

} // namespace

glm::vec3 skyColor(const Environment& env, glm::vec3 direction)
{
    const float y = glm::normalize(direction).y;
    const glm::vec3 horizon(env.skyHorizon);
    // The exponent makes the colour turn fastest near the horizon: y = 0.1 is already about 0.28
    // of the way to skyTop. The cap at 1 absorbs rounding in the normalised vector.
    if (y >= 0.0f)
        return glm::mix(horizon, glm::vec3(env.skyTop), std::pow(std::min(y, 1.0f), 0.55f));
    // The fog colour is reached in full at y = -0.25, about 14.5 degrees down; without fog the
    // lower half is plain horizon colour.
    const glm::vec3 below(env.fog ? env.fogColor : env.skyHorizon);
    return glm::mix(horizon, below, std::min(-y * 4.0f, 1.0f));
}

void buildSky(const Environment& env, glm::vec3 towardsSun, std::vector<SkyVertex>& out)
{
    out.clear();
    dome(env, out);
    // The length test comes first because a zero vector cannot be normalised. The clouds take the
    // raw vector and flatten it themselves.
    if (glm::length(towardsSun) > 1e-4f)
        sun(env, glm::normalize(towardsSun), out);
    clouds(env, towardsSun, out);
}

} // namespace engine
