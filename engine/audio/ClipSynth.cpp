// ClipSynth: sample-by-sample synthesis into mono float clips; seeded, so the same call makes the same sound.
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace engine {

namespace {

// Builds clips from formulas, one sample at a time. Each public method wraps its loop in a maker
// that made() stores in a clip of fixed length, so the loop runs only when the samples are first
// asked for. The settings are captured by value, as the call's arguments are gone by then. Inside
// the loop, a phase or noise generator gives the raw wave and envelopes shape its loudness.
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

float waveAt(ClipSynth::Wave wave, float phase) // phase in cycles, [0, 1)
{
    switch (wave) {
    case ClipSynth::Wave::Sine: return std::sin(kTwoPi * phase);
    case ClipSynth::Wave::Square: return phase < 0.5f ? 1.0f : -1.0f;
    case ClipSynth::Wave::Saw: return 2.0f * phase - 1.0f;
    case ClipSynth::Wave::Triangle: return 1.0f - 4.0f * std::abs(phase - 0.5f);
    }
    return 0.0f;
}

// A small xorshift: the same seed gives the same noise on every machine.
struct Noise {
    uint32_t state;
    // Xorshift never leaves a state of 0, so a zero seed becomes 1.
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Worked out when first played.
AudioClipRef made(std::string name, float seconds, AudioClip::Maker maker)
{
    // The fraction is cut off and a negative length becomes an empty clip; 0.5 seconds gives 22050
    // frames.
    const auto frames = static_cast<size_t>(std::max(0.0f, seconds) * ClipSynth::kSampleRate);
    return std::make_shared<AudioClip>(std::move(name), ClipSynth::kSampleRate, frames, std::move(maker));
}

float ramps(float t, float seconds, float attack, float release)
{
    float g = 1.0f;
    if (attack > 0.0f && t < attack)
        g = t / attack;
    // Where the ramps overlap in a short clip, the lower one wins. With 1 second and a 0.05
    // release, t = 0.975 gives 0.5.
    if (release > 0.0f && seconds - t < release)
        g = std::min(g, std::max(0.0f, (seconds - t) / release));
    return g;
}

} // namespace

AudioClipRef ClipSynth::tone(std::string name, float hertz, float seconds, float volume, Wave wave, float attack, float release)
{
    return made(std::move(name), seconds, [=](std::vector<float>& out) {
        float phase = 0.0f;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            out[i] = volume * ramps(t, seconds, attack, release) * waveAt(wave, phase);
            // Wrapping at each step keeps the phase in the range waveAt() expects and stops float
            // precision falling as the clip goes on.
            phase = std::fmod(phase + hertz / kSampleRate, 1.0f);
        }
    });
}

AudioClipRef ClipSynth::noiseBurst(std::string name, float seconds, float volume, float attack, float decay, uint32_t seed)
{
    return made(std::move(name), seconds, [=](std::vector<float>& out) {
        Noise noise(seed);
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // Decay is counted from the end of the attack, where exp(0) = 1 meets the top of the
            // rise. The floor avoids dividing by zero.
            float env = (attack > 0.0f && t < attack) ? t / attack : std::exp(-(t - attack) / std::max(1e-4f, decay));
            out[i] = volume * env * ramps(t, seconds, 0.0f, 0.01f) * noise.next();
        }
    });
}

AudioClipRef ClipSynth::sweep(std::string name, float fromHertz, float toHertz, float seconds, float volume, Wave wave)
{
    return made(std::move(name), seconds, [=](std::vector<float>& out) {
        float phase = 0.0f;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            float hz = fromHertz + (toHertz - fromHertz) * (seconds > 0.0f ? t / seconds : 0.0f);
            out[i] = volume * ramps(t, seconds, 0.01f, 0.05f) * waveAt(wave, phase);
            // Adding steps rather than computing hz * t keeps the wave unbroken as the pitch
            // moves; 200 to 800 Hz passes 500 halfway.
            phase = std::fmod(phase + hz / kSampleRate, 1.0f);
        }
    });
}

AudioClipRef ClipSynth::explosion(std::string name, float seconds, float volume, uint32_t seed)
{
    return made(std::move(name), seconds, [=](std::vector<float>& out) {
        Noise noise(seed);
        float low = 0.0f, phase = 0.0f;
        for (size_t i = 0; i < out.size(); ++i) {
            float t = static_cast<float>(i) / kSampleRate;
            // One-pole low-pass closing over time: a crack that turns into a rumble.
            float cutoff = 0.25f * std::exp(-t * 3.0f) + 0.02f;
            low += cutoff * (noise.next() - low);
            float sub = std::sin(kTwoPi * phase);
            phase = std::fmod(phase + (60.0f * std::exp(-t * 1.5f) + 25.0f) / kSampleRate, 1.0f);
            // Rises over 4 ms, then falls to about 5% (exp(-3)) by the end of a clip of 0.1
            // seconds or longer.
            float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 3.0f / std::max(0.1f, seconds));
            float s = (2.5f * low + 0.6f * sub) * env * ramps(t, seconds, 0.0f, 0.05f);
            // The two parts can add up to 3.1, so the mix is clipped before volume scales it.
            out[i] = volume * std::clamp(s, -1.0f, 1.0f);
        }
    });
}

} // namespace engine
