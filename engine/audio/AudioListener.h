// Marks the object whose ears the game hears through (usually the camera).
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour<AudioListener> {
public:
    static constexpr std::string_view className = "AudioListener";
    void OnEnable() override { ++changes_; }
    void OnDisable() override { ++changes_; }
    // Bumped whenever any listener starts or stops counting, so the audio looks for one only then.
    static uint64_t changes() noexcept { return changes_; }

private:
    static inline uint64_t changes_ = 0;
};

} // namespace engine
