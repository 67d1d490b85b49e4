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

    // How long (real seconds) the view stays where the player turned it before it swings back behind the
    // target, and how quickly (per second) it swings.
    float recenterDelay = 2.5f;
    float recenterSpeed = 2.0f;

    void Start() override { snap(); }
    void LateUpdate() override;
    void snap();
    // Turns the view about the target by `degrees` (positive: to the right). While the player turns it the
    // camera keeps a heading of its own, so that a hero walking relative to the camera does not spin it.
    void orbit(float degrees);
    bool turnedByPlayer() const noexcept { return free_; }

private:
    glm::vec3 desired() const;
    float targetHeading() const;
    float heading_ = 0.0f; // degrees about the vertical, the way the camera looks
    float idle_ = 0.0f;
    bool free_ = false;
};

} // namespace kits
