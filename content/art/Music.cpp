// The gameplay scene's loops, worked out when first played: a run with no sound device never holds them.
#include "content/art/Music.h"

#include <memory>

#include "content/art/Score.h"

#include "content/Assets.h"

namespace content::art {

namespace {
constexpr int kRate = 44100;
} // namespace

// Once a runtime, worked out when first played.
engine::AudioClipRef gameplayMusic(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>("Music.gameplay", [] {
        return std::make_shared<engine::AudioClip>("GamePlay", kRate, gameplayFrames(), composeGameplay);
    });
}

engine::AudioClipRef cityAmbience(engine::Runtime& rt)
{
    return assets(rt).get<engine::AudioClip>(
        "Music.cityAmbience", [] { return std::make_shared<engine::AudioClip>("env", kRate, cityFrames(), composeCity); });
}

} // namespace content::art
