// The gameplay scene's loops, worked out when first played: a run with no sound device never holds them.
#include "content/art/Music.h"

#include <memory>

#include "content/art/Score.h"

namespace content::art {

namespace {
constexpr int kRate = 44100;
} // namespace

engine::AudioClipRef gameplayMusic()
{
    static const engine::AudioClipRef clip =
        std::make_shared<engine::AudioClip>("GamePlay", kRate, gameplayFrames(), composeGameplay);
    return clip;
}

engine::AudioClipRef cityAmbience()
{
    static const engine::AudioClipRef clip = std::make_shared<engine::AudioClip>("env", kRate, cityFrames(), composeCity);
    return clip;
}

} // namespace content::art
