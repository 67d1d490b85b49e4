// Sound output: plays the scene's AudioSources, one-shots and sounds at a point through OpenAL,
// or through a silent backend (headless, or when no device opens) that keeps the same bookkeeping.
#pragma once

#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/RuntimeService.h"

namespace engine {

class AudioBackend;

// One sound being played, as the service last handed it to the output.
struct PlayingSound {
    const AudioSource* source = nullptr; // null for playClipAtPoint, or once its source is gone
    std::string clip;
    float volume = 0.0f; // source volume x mute x master, before distance fading
    float pitch = 1.0f;
    int take = 0; // which of the clip's takes
    bool loop = false;
    bool oneShot = false;
    bool spatial = false;
    glm::vec3 position{0.0f}; // world position of a placed sound
};

class AudioService : public RuntimeService {
public:
    explicit AudioService(Runtime& runtime);
    ~AudioService() override;
    AudioService(const AudioService&) = delete;
    AudioService& operator=(const AudioService&) = delete;

    // RuntimeOptions::audioDevice false uses the silent backend without trying a device;
    // COLOSSUS_AUDIO=silent in the environment does the same.

    // "openal" or "silent".
    const char* backendName() const noexcept;

    // Where the ears were at the last frame's end: the first active AudioListener's object, else the world
    // origin facing +z.
    glm::vec3 earPosition() const noexcept { return earPosition_; }
    // Master volume, 0..1.
    void setVolume(float volume) noexcept;
    // A listener started or stopped counting: the next frame looks for the ears again.
    void listenersChanged() noexcept { ++listenerChanges_; }
    float volume() const noexcept { return master_; }
    // Under the master: sounds that do not loop (hits, shots, voices), so music and ambience keep their level.
    void setEffectsVolume(float volume) noexcept;
    float effectsVolume() const noexcept { return effects_; }

    // A one-shot placed in the world, not tied to any object.
    void playClipAtPoint(AudioClipRef clip, glm::vec3 position, float volume = 1.0f);

    std::vector<PlayingSound> playing() const;
    bool isPlaying(const AudioSource& source) const;
    // The volume the source's own sound is played at; 0 when it is not playing.
    float playedVolume(const AudioSource& source) const;

    void frameEnd() override;

    // --- used by AudioSource --------------------------------------------------------------
    void attach(AudioSource& source);
    void detach(AudioSource& source);

private:
    struct Voice {
        int handle = -1;
        Ref<AudioSource> source; // for one-shots: followed while it lives
        bool own = false;        // the source's own sound, not a one-shot
        AudioClipRef clip;    // the take being played
        AudioClipRef family;  // the clip asked for, when one of its takes plays instead
        bool oneShot = false;
        bool spatial = false;
        glm::vec3 position{0.0f};
        float gain = 1.0f; // the one-shot's own scale
        float pitch = 1.0f; // the take's own, times the source's
        int take = 0;
        PlayingSound shown;
    };
    struct Tracked {
        Ref<AudioSource> ref;
        AudioSource* raw;
        uint32_t seenStarts = 0;
        Voice* voice = nullptr; // its own sound (one-shots are separate)
    };

    bool start(Voice& v, const AudioSource* settings, bool loop);
    void update(Voice& v, const AudioSource* settings, bool loop);
    void release(Voice& v);
    void findEars();
    // Picks the take and pitch of a sound about to be played once.
    void vary(Voice& v);

    Runtime& runtime_;
    std::unique_ptr<AudioBackend> backend_;
    Ref<AudioListener> autoListener_;
    uint64_t listenerChanges_ = 0;
    uint64_t listenersSeen_ = ~uint64_t(0); // listenerChanges_ at the last search
    glm::vec3 earPosition_{0.0f};
    glm::quat earRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    float master_ = 1.0f;
    float effects_ = 1.0f;
    std::list<Voice> voices_; // stable addresses: sources point at theirs
    std::vector<Tracked> sources_;
    uint32_t variation_ = 0x9e3779b9u; // not the game's random numbers: sound never steers the play
    std::unordered_map<const AudioClip*, int> lastTake_;
};

} // namespace engine
