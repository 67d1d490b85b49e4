// Music and ambience made sample by sample; the same every run.
#include "content/art/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "content/Assets.h"

namespace content::art {

namespace {

constexpr int kRate = 44100;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float noteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

// A plucked envelope: quick rise, exponential fall over the note.
float pluck(float t, float decay) { return std::min(1.0f, t / 0.005f) * std::exp(-t / decay); }

uint32_t xorshift(uint32_t& s)
{
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
}

float noise(uint32_t& s) { return static_cast<float>(xorshift(s)) / 2147483648.0f - 1.0f; }

} // namespace

// Both are worked out when first played, once a runtime: a run with no sound device never holds them.
engine::AudioClipRef gameplayMusic(engine::Runtime& rt)
{
    constexpr float beat = 0.5f; // 120 beats a minute
    constexpr int bars = 4;
    return assets(rt).get<engine::AudioClip>("Music.gameplay", [] {
        return std::make_shared<engine::AudioClip>(
            "GamePlay", kRate, static_cast<size_t>(bars * 4 * beat * kRate), [](std::vector<float>& out) {
                // Am, F, C, G: a root for the bass and three chord tones for the arpeggio (semitones from A4).
                const std::array<std::array<int, 4>, bars> chords = {
                    {{-24, 0, 3, 7}, {-28, -4, 0, 3}, {-21, -9, -5, -2}, {-26, -2, 2, 5}}};
                uint32_t seed = 99;
                for (size_t i = 0; i < out.size(); ++i) {
                    const float t = static_cast<float>(i) / kRate;
                    const int beatIndex = static_cast<int>(t / beat);
                    const auto& chord = chords[static_cast<size_t>(beatIndex / 4 % bars)];
                    const float inBeat = t - static_cast<float>(beatIndex) * beat;
                    const float bassHz = noteHz(chord[0]);
                    float s = 0.32f * pluck(inBeat, 0.35f) * std::sin(kTwoPi * bassHz * t);
                    const int eighth = static_cast<int>(t / (beat * 0.5f));
                    const float inEighth = t - static_cast<float>(eighth) * beat * 0.5f;
                    const float leadHz = noteHz(chord[1 + static_cast<size_t>(eighth % 3)]);
                    const float phase = std::fmod(leadHz * t, 1.0f);
                    s += 0.16f * pluck(inEighth, 0.12f) * (1.0f - 4.0f * std::abs(phase - 0.5f));
                    s += 0.05f * pluck(inEighth, 0.02f) * noise(seed);
                    out[i] = s;
                }
            });
    });
}

engine::AudioClipRef cityAmbience(engine::Runtime& rt)
{
    constexpr float seconds = 6.0f;
    return assets(rt).get<engine::AudioClip>("Music.cityAmbience", [] {
        return std::make_shared<engine::AudioClip>(
            "env", kRate, static_cast<size_t>(seconds * kRate), [](std::vector<float>& out) {
                constexpr float fade = 0.5f;
                const size_t n = out.size();
                const size_t tail = static_cast<size_t>(fade * kRate);
                // Brown noise (integrated white noise, leaking back to zero) is a low rumble.
                std::vector<float> raw(n + tail);
                uint32_t seed = 4242;
                float level = 0.0f;
                for (size_t i = 0; i < raw.size(); ++i) {
                    level = 0.995f * level + 0.02f * noise(seed);
                    const float t = static_cast<float>(i) / kRate;
                    const float swell = 0.75f + 0.25f * std::sin(kTwoPi * t / seconds); // a car passing now and then
                    raw[i] = 2.0f * level * swell;
                }
                std::copy(raw.begin(), raw.begin() + static_cast<std::ptrdiff_t>(n), out.begin());
                // The sound past the end fades into the start, so the loop has no click.
                for (size_t i = 0; i < tail; ++i) {
                    const float w = static_cast<float>(i) / static_cast<float>(tail);
                    out[i] = w * out[i] + (1.0f - w) * raw[n + i];
                }
            });
    });
}

} // namespace content::art
