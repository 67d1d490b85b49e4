// A third-person camera that stands behind and above its target, on a heading of its own, and looks at it.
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
    // The target's middle, above its feet: the camera keeps a clear line to it, and when a wall has pressed
    // it close it looks down to it, so the target stays in the picture.
    float centreHeight = 3.5f;
    // 0: snap; otherwise how quickly (per second) the camera catches up, in real time so it still
    // settles while the game is paused.
    float smoothing = 6.0f;

    // How long (real seconds) the view stays where the player turned it before it swings back behind the
    // target, and how quickly (per second) it swings; untouched, it swings in behind a target that walks on
    // within `followCone` degrees of the way the view looks, and walking further aside or back leaves it.
    float recenterDelay = 2.5f;
    float recenterSpeed = 1.0f;
    float followCone = 60.0f;

    // What stands between the target and the camera's seat brings the camera in front of it at once, keeping
    // `wallMargin` off every surface; once the way clears it goes back out at `pullOutSpeed` (per second,
    // real time), so a corner passing by does not make it bounce.
    float wallMargin = 1.5f;
    float pullOutSpeed = 3.0f;
    // When that leaves it too close, it climbs (at `climbSpeed` per second) up to this many degrees above
    // the horizon, looking down over the target from where there is room.
    float climbOver = 80.0f;
    float climbSpeed = 6.0f;

    void Start() override { snap(); }
    void LateUpdate() override;
    void snap();
    // Turns the view about the target by `degrees` (positive: to the right).
    void orbit(float degrees);
    bool turnedByPlayer() const noexcept { return turned_; }

private:
    glm::vec3 desired() const;
    float targetHeading() const;
    float heading_ = 0.0f; // degrees about the vertical, the way the camera looks
    float idle_ = 0.0f;
    glm::vec3 seat_{0.0f}; // where the camera would stand with nothing in the way
    float reach_ = -1.0f;
    float elevation_ = -180.0f; // degrees above the horizon of the line from the target out to the camera // how far out from the look-at point the camera stands now; below 0: not yet placed
    bool turned_ = false;
    glm::vec3 lastTarget_{0.0f};
};

} // namespace kits
