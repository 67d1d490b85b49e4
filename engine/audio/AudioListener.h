// Marks the object whose ears the game hears through (usually the camera).
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour<AudioListener> {
public:
    static constexpr std::string_view className = "AudioListener";
    // The runtime's audio looks for a listener again only when one starts or stops counting.
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
