// Component helpers that reach into the world that owns them.
#include "engine/scene/Component.h"

#include "engine/platform/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Delayed calls, routines, logging and enable changes all pass through object_ to its world;
// object_ is null until the component is attached, so a constructor can't use these helpers.
Transform& Component::transform() const noexcept { return object_->transform(); }
Runtime& Component::runtime() const noexcept { return object_->runtime(); }

bool Component::isActiveAndEnabled() const noexcept
{
    // An enabled component under an inactive parent still gives false.
    return enabled_ && !dead_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool value)
{
    // Setting the same value again notifies nobody, and a destroyed component keeps its flag.
    if (enabled_ == value || dead_)
        return;
    // Stored before the world is told, so isActiveAndEnabled() already gives the new answer inside
    // the hook.
    enabled_ = value;
    if (value)
        object_->world().componentActivated(*this);
    else
        object_->world().componentDeactivated(*this);
}

void Component::invoke(Name method, float delay)
{
    World& w = object_->world();
    // Due is absolute game time: at clock 10, a delay of 2 gives 12. The -1 means no repeat.
    w.schedule(*this, method, w.time().time() + delay, -1.0);
}

void Component::invokeRepeating(Name method, float first, float every)
{
    World& w = object_->world();
    // An interval of 0 would never move the due time forward.
    if (every <= 0.0f) {
        w.log().error("invokeRepeating " + method.str() + ": the repeat interval must be above 0; called once");
        w.schedule(*this, method, w.time().time() + first, -1.0);
        return;
    }
    w.schedule(*this, method, w.time().time() + first, every);
}

void Component::cancelInvoke() { object_->world().cancelCalls(*this); }
void Component::cancelInvoke(Name method) { object_->world().cancelCall(*this, method); }
bool Component::isInvoking(Name method) const { return object_->world().callPending(*this, method); }

// Registered under this component, so stopAllCoroutines() can find it by owner.
void Component::startCoroutine(Routine routine) { object_->world().startRoutine(*this, std::move(routine)); }
void Component::stopAllCoroutines() { object_->world().stopRoutines(*this); }

void Component::logInfo(std::string_view text) const { object_->world().log().info(text); }
void Component::logError(std::string_view text) const { object_->world().log().error(text); }

} // namespace engine
