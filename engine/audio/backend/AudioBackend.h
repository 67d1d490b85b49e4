// The output behind AudioService (private to engine/audio): OpenAL, or silence that keeps time.
#pragma once

#include <memory>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/AudioSource.h"

namespace engine {

class Log;

struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool spatial = false;
    glm::vec3 position{0.0f}; // listener space, OpenAL axes (right +x, up +y, ahead -z)
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const noexcept = 0;
    // A handle >= 0, or -1 when the output cannot take another voice.
    virtual int start(const AudioClipRef& clip, const VoiceParams& params) = 0;
    virtual void update(int voice, const VoiceParams& params) = 0;
    // A voice that is not looping has played to its end.
    virtual bool finished(int voice) = 0;
    virtual void stop(int voice) = 0;
    // Wall-clock seconds since the last frame (the silent output counts with it).
    virtual void advance(float /*seconds*/) {}
};

std::unique_ptr<AudioBackend> makeSilentBackend();
// Null when no device opens; `why` says what failed.
std::unique_ptr<AudioBackend> makeOpenALBackend(Log& log, std::string& why);

} // namespace engine
