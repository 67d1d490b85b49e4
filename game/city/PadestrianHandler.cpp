// Pedestrian: a clamped wandering heading, movement only while the hero is near, death without a guard.
#include "game/city/PadestrianHandler.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/messages/Fields.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/city/CityHelpers.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/feedback/Feedback.h"
#include "game/core/AnimatorParams.h"

namespace game {

// Moves a pedestrian along a heading that wanders on a timer. Awake picks the first heading, and
// OnEnable starts headingRoutine, which keeps choosing new targets whether or not the pedestrian
// is moving. Update turns towards the latest target and walks only while run is set, which the
// trigger callbacks switch for colliders tagged Player. Death latches dead_, so the people count
// drops once, and leaves the removal to a delayed routine.
void PadestrianHandler::reflect(engine::ClassInfo& info)
{
    info.method<&PadestrianHandler::Death>("Death")
        .field("speed", &PadestrianHandler::speed)
        .field("directionChangeInterval", &PadestrianHandler::directionChangeInterval)
        .field("maxHeadingChange", &PadestrianHandler::maxHeadingChange)
        .field("run", &PadestrianHandler::run)
        .field("heading", &PadestrianHandler::heading)
        .field("targetRotation", &PadestrianHandler::targetRotation);
}

void PadestrianHandler::Awake()
{
    controller = getComponent<engine::CharacterController>();
    // Replaces any heading loaded through reflect; headingRoutine draws its first range around
    // this value.
    heading = static_cast<float>(runtime().random().range(0, 360));
    transform().setEulerAngles({0.0f, heading, 0.0f});
}

// Routines end when the object is hidden; a pedestrian shown again wanders on.
void PadestrianHandler::OnEnable()
{
    if (!wandering_)
        startCoroutine(headingRoutine());
}

engine::Routine PadestrianHandler::headingRoutine()
{
    // The loop below never returns, so this destructor clears the flag when the suspended routine
    // is destroyed; otherwise OnEnable would refuse to start a new one.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } guard(wandering_);
    for (;;) {
        // With a limit of 30, heading 350 draws from 320 to 360 and heading 10 from 0 to 40; a
        // draw never wraps past 0 or 360.
        float low = std::clamp(heading - maxHeadingChange, 0.0f, 360.0f);
        float high = std::clamp(heading + maxHeadingChange, 0.0f, 360.0f);
        heading = runtime().random().range(low, high);
        targetRotation = {0.0f, heading, 0.0f};
        co_await engine::seconds(directionChangeInterval);
    }
}

void PadestrianHandler::Update()
{
    if (!run)
        return;
    auto& t = transform();
    float dt = runtime().time().deltaTime();
    // At interval 1 and a 0.02 s frame the factor is 0.02; a longer interval raises it while new
    // headings come less often.
    t.setEulerAngles(city::slerpVector(t.eulerAngles(), targetRotation, dt * directionChangeInterval));
    controller->simpleMove(t.forward() * speed);
}

void PadestrianHandler::OnTriggerEnter(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Player))
        return;
    run = true;
    getComponent<engine::Animator>()->setBool(params::Run, true);
}

void PadestrianHandler::OnTriggerExit(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Player))
        return;
    run = false;
    getComponent<engine::Animator>()->setBool(params::Run, false);
}

void PadestrianHandler::Death()
{
    if (dead_)
        return; // a second blow on the way down counts nothing more
    dead_ = true;
    StaticClass::countDown(StaticClass::of(runtime()).targetPeople);
    feedback::hitLanded(runtime(), transform().position(), true);
    getComponent<engine::Animator>()->setTrigger(params::Death);
    startCoroutine(removeAfter(3.0f));
}

engine::Routine PadestrianHandler::removeAfter(float s)
{
    co_await engine::seconds(s);
    runtime().destroy(gameObject());
}

} // namespace game
