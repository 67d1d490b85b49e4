// The two outputs: OpenAL (buffers per clip, one source per voice) and silence that keeps time.
#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/audio/backend/AudioBackend.h"
#include "engine/platform/Log.h"

namespace engine {

namespace {

// Provides two interchangeable audio outputs behind one interface: one plays through OpenAL, the
// other makes no sound but still tracks how long each voice would last. In both, start returns a
// slot index that names the voice for update, finished and stop, and stop frees the slot for a
// later start. Slots are reused but not removed, so the indexes of other voices stay valid. A
// voice that has finished keeps its slot until stop is called.
class SilentBackend : public AudioBackend {
public:
    const char* name() const noexcept override { return "silent"; }
    int start(const AudioClipRef& clip, const VoiceParams& params) override
    {
        size_t slot = 0;
        while (slot < voices_.size() && voices_[slot].used)
            ++slot;
        if (slot == voices_.size())
            voices_.push_back({});
        // A null clip has length 0, so unless it loops it counts as finished at once.
        voices_[slot] = {true, clip ? clip->length() : 0.0f, 0.0f, params};
        return static_cast<int>(slot);
    }
    void update(int voice, const VoiceParams& params) override { voices_[static_cast<size_t>(voice)].params = params; }
    bool finished(int voice) override
    {
        const Voice& v = voices_[static_cast<size_t>(voice)];
        return !v.params.loop && v.played >= v.length;
    }
    void stop(int voice) override { voices_[static_cast<size_t>(voice)].used = false; }
    void advance(float seconds) override
    {
        for (Voice& v : voices_)
            if (v.used)
                v.played += seconds * std::max(0.0f, v.params.pitch);
    }

private:
    struct Voice {
        bool used = false;
        float length = 0.0f, played = 0.0f;
        VoiceParams params;
    };
    std::vector<Voice> voices_;
};

class OpenALBackend : public AudioBackend {
public:
    OpenALBackend(Log& log, ALCdevice* device, ALCcontext* context) : log_(log), device_(device), context_(context)
    {
        // Acts on the current context, so the context must be made current before this object is
        // constructed.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    }
    ~OpenALBackend() override
    {
        // Order matters: OpenAL refuses to delete a buffer that a source still uses, so sources go
        // first. Both need the context, which is released before it is destroyed, and the device
        // is closed last.
        for (ALuint s : sources_)
            if (s) {
                alSourceStop(s);
                alDeleteSources(1, &s);
            }
        for (auto& [clip, b] : buffers_)
            alDeleteBuffers(1, &b.buffer);
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
    }
    const char* name() const noexcept override { return "openal"; }

    // Returns -1 when the clip has no usable samples or OpenAL has no source left, so callers must
    // check before using the index.
    int start(const AudioClipRef& clip, const VoiceParams& params) override
    {
        ALuint buffer = bufferFor(clip);
        if (!buffer)
            return -1;
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR || !source) {
            reportOnce("AudioService: OpenAL cannot make another voice");
            return -1;
        }
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        apply(source, params);
        alSourcePlay(source);
        if (ALenum e = alGetError(); e != AL_NO_ERROR)
            reportOnce("AudioService: OpenAL play failed (error " + std::to_string(e) + ")");
        // A 0 in sources_ marks a free slot, as 0 is not the name of a source.
        size_t slot = std::find(sources_.begin(), sources_.end(), 0u) - sources_.begin();
        if (slot == sources_.size())
            sources_.push_back(0);
        sources_[slot] = source;
        return static_cast<int>(slot);
    }
    void update(int voice, const VoiceParams& params) override { apply(sources_[static_cast<size_t>(voice)], params); }
    bool finished(int voice) override
    {
        ALint state = AL_STOPPED;
        alGetSourcei(sources_[static_cast<size_t>(voice)], AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    }
    void stop(int voice) override
    {
        ALuint& s = sources_[static_cast<size_t>(voice)];
        alSourceStop(s);
        alDeleteSources(1, &s);
        // Marks the slot free; the index must not be used again until start hands it out anew.
        s = 0;
    }
    void advance(float) override
    {
        // Buffers of clips nobody holds any more go (a voice holds its clip while it plays).
        if (++frames_ % 120 != 0)
            return;
        for (auto it = buffers_.begin(); it != buffers_.end();)
            if (it->second.clip.expired()) {
                alDeleteBuffers(1, &it->second.buffer);
                it = buffers_.erase(it);
            } else {
                ++it;
            }
    }

private:
    struct Buffer {
        // Weak, so the cache does not keep a clip alive after its last user lets go.
        std::weak_ptr<const AudioClip> clip;
        ALuint buffer = 0;
    };

    // Gives the clip's OpenAL buffer, uploading it on first use so later voices share it. Returns
    // 0 for a null or empty clip, a bad sample rate or a failed upload.
    ALuint bufferFor(const AudioClipRef& clip)
    {
        if (!clip || clip->frames() == 0 || clip->sampleRate <= 0)
            return 0;
        auto it = buffers_.find(clip.get());
        if (it != buffers_.end() && !it->second.clip.expired())
            return it->second.buffer;
        // The key is an address, and a new clip can land where a dead one was. An expired entry
        // here belongs to the old clip, so its buffer is dropped rather than played for the new
        // one.
        if (it != buffers_.end()) {
            alDeleteBuffers(1, &it->second.buffer);
            buffers_.erase(it);
        }
        const std::vector<float>& samples = clip->samples();
        std::vector<int16_t> pcm(samples.size());
        for (size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        // OpenAL copies the data, so pcm may go away on return. The samples are taken as a single
        // channel.
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip->sampleRate);
        if (alGetError() != AL_NO_ERROR) {
            reportOnce("AudioService: OpenAL cannot load clip '" + clip->name + "'");
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        buffers_[clip.get()] = {clip, buffer};
        return buffer;
    }

    static void apply(ALuint s, const VoiceParams& p)
    {
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        // Keeps the pitch above zero, so a voice set to 0 creeps along instead of giving OpenAL a
        // value outside its range.
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 4.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        // Positions are relative to the listener, so a spatial voice must bring its position in
        // listener space. Other voices sit at the origin with no rolloff and are not weakened by
        // distance.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        const glm::vec3 pos = p.spatial ? p.position : glm::vec3(0.0f);
        alSource3f(s, AL_POSITION, pos.x, pos.y, pos.z);
        // Up to this distance the gain is full, then it falls as reference / distance: with 1 as
        // the reference, a voice 4 away plays at a quarter. The maximum is kept from dropping
        // below the minimum.
        alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.01f, p.minDistance));
        alSourcef(s, AL_MAX_DISTANCE, std::max(p.minDistance, p.maxDistance));
        alSourcef(s, AL_ROLLOFF_FACTOR, p.spatial ? 1.0f : 0.0f);
    }

    // One flag covers all messages, so only the first problem of this backend is logged.
    void reportOnce(const std::string& text)
    {
        if (!reported_) {
            reported_ = true;
            log_.error(text);
        }
    }

    Log& log_;
    ALCdevice* device_;
    ALCcontext* context_;
    std::vector<ALuint> sources_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    uint64_t frames_ = 0;
    bool reported_ = false;
};

} // namespace

std::unique_ptr<AudioBackend> makeSilentBackend() { return std::make_unique<SilentBackend>(); }

// Returns null with the reason in why if the device or context cannot be had, after releasing what
// was opened. On success the backend owns both.
std::unique_ptr<AudioBackend> makeOpenALBackend(Log& log, std::string& why)
{
    ALCdevice* device = alcOpenDevice(nullptr);
    if (!device) {
        why = "no audio device could be opened";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context)
            alcDestroyContext(context);
        alcCloseDevice(device);
        why = "the audio device gave no context";
        return nullptr;
    }
    return std::make_unique<OpenALBackend>(log, device, context);
}

} // namespace engine
