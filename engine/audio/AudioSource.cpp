// Audio source state; what is heard is the output backend's business.
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "engine/audio/AudioService.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Holds clip samples, given up front or worked out on the first samples() call, and records what a
// source is asked to play. play(), stop() and playOneShot() make no sound themselves: they set
// flags, counters and a queue that AudioService reads at the frame's end. Awake() attaches the
// source to that service and OnDestroy() detaches it.
struct AudioClip::Lazy {
    Maker maker;
    std::once_flag once;
    std::vector<float> samples;
    std::atomic<bool> done{false};
};

AudioClip::AudioClip(std::string name, int sampleRate, std::vector<float> samples)
    : name(std::move(name)), sampleRate(sampleRate), frames_(samples.size()), samples_(std::move(samples))
{
}

AudioClip::AudioClip(std::string name, int sampleRate, size_t frames, Maker maker)
    : name(std::move(name)), sampleRate(sampleRate), frames_(frames), lazy_(std::make_shared<Lazy>())
{
    lazy_->maker = std::move(maker);
}

bool AudioClip::made() const noexcept { return !lazy_ || lazy_->done; }

const std::vector<float>& AudioClip::samples() const
{
    if (!lazy_)
        return samples_;
    Lazy& l = *lazy_;
    // Threads or copies that ask meanwhile wait here for the same result. If the maker throws, the
    // next call tries again from zeros.
    std::call_once(l.once, [&l, n = frames_] {
        l.samples.assign(n, 0.0f);
        if (l.maker)
            l.maker(l.samples);
        l.samples.resize(n); // the length was told already
        // Frees whatever the maker captured, since it is not needed again.
        l.maker = nullptr;
        l.done = true;
    });
    return l.samples;
}

void AudioSource::reflect(ClassInfo& info)
{
    info.field("clip", &AudioSource::clip)
        .optional() // a source may only ever play one-shots
        .field("volume", &AudioSource::volume)
        .field("mute", &AudioSource::mute)
        .field("loop", &AudioSource::loop)
        .field("pitch", &AudioSource::pitch)
        .field("spatialBlend", &AudioSource::spatialBlend)
        .method<&AudioSource::play>("Play")
        .method<&AudioSource::stop>("Stop");
}

void AudioSource::Awake()
{
    runtime().service<AudioService>().attach(*this);
    if (playOnAwake)
        play();
}

void AudioSource::OnDestroy()
{
    runtime().service<AudioService>().detach(*this);
}

void AudioSource::play()
{
    playing_ = true;
    // The changed count makes AudioService restart a sound that is already playing. A play()
    // undone by stop() in the same frame is not heard but still counts in playCount_.
    ++starts_;
    ++playCount_;
}

void AudioSource::stop() { playing_ = false; }

void AudioSource::playOneShot(AudioClipRef oneShot, float volumeScale)
{
    if (!oneShot)
        return;
    oneShots_.push_back({std::move(oneShot), std::clamp(volumeScale, 0.0f, 1.0f)});
    ++playCount_;
}

} // namespace engine
