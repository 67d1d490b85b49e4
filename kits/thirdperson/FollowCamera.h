// A third-person camera that keeps behind and above its target and looks at it.
#pragma once

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

class FollowCamera : public engine::Behaviour<FollowCamera> {
public:
    static constexpr std::string_view className = "FollowCamera";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::GameObject> target;
    float distance = 22.0f;
    float height = 13.0f;
    // Where on the target to look, above its feet.
    float lookHeight = 5.0f;
    // 0: snap; otherwise how quickly (per second) the camera catches up, in real time so it still
    // settles while the game is paused.
    float smoothing = 6.0f;

    void Start() override { snap(); }
    void LateUpdate() override;
    void snap();

private:
    glm::vec3 desired() const;
};

} // namespace kits
