// A collapsible structure: pushed, exploding and tumbling for two seconds, then removed and counted.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class ObjectDestruction : public engine::Behaviour<ObjectDestruction> {
public:
    static constexpr std::string_view className = "ObjectDestruction";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> explosion;
    engine::AudioClipRef explode;

    // A second call during the collapse repeats every step; the structure still counts once.
    void Destruction();
    void Update() override;
    bool collapsing() const noexcept { return destroyed; }

private:
    void Destroy();
    bool destroyed = false;
    bool removed = false;
};

} // namespace game
