// ClipSynth: sample-by-sample synthesis into mono float clips; seeded, so the same call makes the same sound.
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace engine {

namespace {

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
    explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

std::shared_ptr<AudioClip> blank(std::string name, float seconds)
{
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    clip->sampleRate = ClipSynth::kSampleRate;
    clip->samples.resize(static_cast<size_t>(std::max(0.0f, seconds) * ClipSynth::kSampleRate));
    return clip;
}

float ramps(float t, float seconds, float attack, float release)
{
    float g = 1.0f;
    if (attack > 0.0f && t < attack)
        g = t / attack;
    if (release > 0.0f && seconds - t < release)
        g = std::min(g, std::max(0.0f, (seconds - t) / release));
    return g;
}

} // namespace

AudioClipRef ClipSynth::tone(std::string name, float hertz, float seconds, float volume, Wave wave, float attack, float release)
{
    auto clip = blank(std::move(name), seconds);
    float phase = 0.0f;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        clip->samples[i] = volume * ramps(t, seconds, attack, release) * waveAt(wave, phase);
        phase = std::fmod(phase + hertz / kSampleRate, 1.0f);
    }
    return clip;
}

AudioClipRef ClipSynth::noiseBurst(std::string name, float seconds, float volume, float attack, float decay, uint32_t seed)
{
    auto clip = blank(std::move(name), seconds);
    Noise noise(seed);
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float env = (attack > 0.0f && t < attack) ? t / attack : std::exp(-(t - attack) / std::max(1e-4f, decay));
        clip->samples[i] = volume * env * ramps(t, seconds, 0.0f, 0.01f) * noise.next();
    }
    return clip;
}

AudioClipRef ClipSynth::sweep(std::string name, float fromHertz, float toHertz, float seconds, float volume, Wave wave)
{
    auto clip = blank(std::move(name), seconds);
    float phase = 0.0f;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        float hz = fromHertz + (toHertz - fromHertz) * (seconds > 0.0f ? t / seconds : 0.0f);
        clip->samples[i] = volume * ramps(t, seconds, 0.01f, 0.05f) * waveAt(wave, phase);
        phase = std::fmod(phase + hz / kSampleRate, 1.0f);
    }
    return clip;
}

AudioClipRef ClipSynth::explosion(std::string name, float seconds, float volume, uint32_t seed)
{
    auto clip = blank(std::move(name), seconds);
    Noise noise(seed);
    float low = 0.0f, phase = 0.0f;
    for (size_t i = 0; i < clip->samples.size(); ++i) {
        float t = static_cast<float>(i) / kSampleRate;
        // One-pole low-pass closing over time: a crack that turns into a rumble.
        float cutoff = 0.25f * std::exp(-t * 3.0f) + 0.02f;
        low += cutoff * (noise.next() - low);
        float sub = std::sin(kTwoPi * phase);
        phase = std::fmod(phase + (60.0f * std::exp(-t * 1.5f) + 25.0f) / kSampleRate, 1.0f);
        float env = std::min(1.0f, t / 0.004f) * std::exp(-t * 3.0f / std::max(0.1f, seconds));
        float s = (2.5f * low + 0.6f * sub) * env * ramps(t, seconds, 0.0f, 0.05f);
        clip->samples[i] = volume * std::clamp(s, -1.0f, 1.0f);
    }
    return clip;
}

} // namespace engine
