// A sound emitter on a scene object. The output backend (OpenAL, or silence headless) plays it.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {

// Mono samples at a sample rate, made by code. A clip may be worked out when first played: its length is
// known at once, its samples only once an output asks for them, so a run with no sound device never holds
// the music (megabytes of it).
struct AudioClip {
    // Fills `out`, already sized to the clip and all 0.
    using Maker = std::function<void(std::vector<float>& out)>;

    AudioClip() = default;
    AudioClip(std::string name, int sampleRate, std::vector<float> samples);
    AudioClip(std::string name, int sampleRate, size_t frames, Maker maker);

    std::string name;
    int sampleRate = 44100;

    size_t frames() const noexcept { return frames_; }
    float length() const noexcept { return sampleRate > 0 ? static_cast<float>(frames_) / sampleRate : 0.0f; }
    // Worked out on the first call.
    const std::vector<float>& samples() const;
    // Whether the samples are held now.
    bool made() const noexcept;

    // Takes of the same sound: each time it is played on its own (not looped), one of them is picked and its
    // pitch set within +-pitchSpread semitones, so a sound heard often does not repeat itself exactly.
    // Empty: this clip is the only take.
    std::vector<std::shared_ptr<const AudioClip>> takes;
    float pitchSpread = 0.0f;

private:
    struct Lazy; // shared by copies, so that they work the samples out once between them
    size_t frames_ = 0;
    std::vector<float> samples_;
    std::shared_ptr<Lazy> lazy_;
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

class AudioSource : public Behaviour<AudioSource> {
public:
    static constexpr std::string_view className = "AudioSource";
    static void reflect(ClassInfo& info);

    AudioClipRef clip;
    float volume = 1.0f;
    bool mute = false;
    bool loop = false;
    bool playOnAwake = false;
    // 0: heard the same everywhere; 1: placed in the world.
    float spatialBlend = 0.0f;
    float pitch = 1.0f;
    // Placed sounds: full volume up to minDistance metres, fading beyond, no quieter past maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    void play();
    void stop();
    void playOneShot(AudioClipRef oneShot, float volumeScale = 1.0f);
    bool isPlaying() const noexcept { return playing_; }

    void Awake() override;
    void OnDisable() override { playing_ = false; }
    void OnDestroy() override;

    // One-shots started since the backend last looked; the backend takes them.
    struct OneShot {
        AudioClipRef clip;
        float volume;
    };
    std::vector<OneShot> takeOneShots() { return std::exchange(oneShots_, {}); }
    uint32_t playCount() const noexcept { return playCount_; }

private:
    friend class AudioService;
    uint32_t starts_ = 0; // play() calls: a new one restarts the sound
    bool registered_ = false;
    bool playing_ = false;
    uint32_t playCount_ = 0;
    std::vector<OneShot> oneShots_;
};

} // namespace engine
