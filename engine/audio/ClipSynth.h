// Sounds made from code, so content needs no binary assets: tones, noise bursts, sweeps, rumbles.
#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioSource.h"

namespace engine {

class ClipSynth {
public:
    enum class Wave { Sine, Square, Saw, Triangle };

    static constexpr int kSampleRate = 44100;

    // A steady tone with short attack and release ramps (no clicks).
    static AudioClipRef tone(std::string name, float hertz, float seconds, float volume = 0.5f, Wave wave = Wave::Sine,
                             float attack = 0.01f, float release = 0.05f);
    // White noise that rises over `attack` and dies away exponentially over `decay` (hits, shots).
    static AudioClipRef noiseBurst(std::string name, float seconds, float volume = 0.6f, float attack = 0.005f,
                                   float decay = 0.15f, uint32_t seed = 1);
    // A tone gliding from one pitch to another (engines, lasers, alarms).
    static AudioClipRef sweep(std::string name, float fromHertz, float toHertz, float seconds, float volume = 0.5f,
                              Wave wave = Wave::Sine);
    // Low-passed noise over a falling sub tone, loud at once then fading: an explosion.
    static AudioClipRef explosion(std::string name, float seconds = 1.5f, float volume = 0.9f, uint32_t seed = 7);
};

} // namespace engine
