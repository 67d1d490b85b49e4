// Audio source state; what is heard is the output backend's business.
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/messages/Fields.h"

namespace engine {

void AudioSource::reflect(ClassInfo& info)
{
    info.field("volume", &AudioSource::volume).field("mute", &AudioSource::mute).field("loop", &AudioSource::loop);
}

void AudioSource::Awake()
{
    if (playOnAwake)
        play();
}

void AudioSource::play()
{
    playing_ = true;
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
