// Audio source state; what is heard is the output backend's business.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioService.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"

namespace engine {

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
