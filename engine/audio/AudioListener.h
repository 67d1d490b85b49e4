// Marks the object whose ears the game hears through (usually the camera).
#pragma once

#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Behaviour<AudioListener> {
public:
    static constexpr std::string_view className = "AudioListener";
};

} // namespace engine
