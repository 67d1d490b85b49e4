// Component helpers that reach into the runtime.
#include "engine/scene/Component.h"

#include "engine/runtime/Runtime.h"

namespace engine {

// Forwards a component's requests to the runtime of its object, reached through object_, so the
// component must be attached first. Delayed calls go to the scheduler, coroutines to the routine
// runner, and enabled changes to the runtime's activation hooks.
Transform& Component::transform() const noexcept { return object_->transform(); }
Runtime& Component::runtime() const noexcept { return object_->runtime(); }

bool Component::isActiveAndEnabled() const noexcept
{
    return enabled_ && !dead_ && object_->activeInHierarchy();
}

void Component::setEnabled(bool value)
{
    // Setting the same value again must not notify the runtime twice.
    if (enabled_ == value || dead_)
        return;
    // Stored before the hook runs, so code called from there sees the new state.
    enabled_ = value;
    if (value)
        runtime().componentActivated(*this);
    else
        runtime().componentDeactivated(*this);
}

void Component::invoke(Name method, float delay)
{
    auto& rt = runtime();
    // The due time is absolute: at game time 10, a delay of 2 gives 12. The interval -1 means no
    // repeat.
    rt.scheduler().schedule(*this, method, rt.time().time() + delay, -1.0);
}

void Component::invokeRepeating(Name method, float first, float every)
{
    auto& rt = runtime();
    if (every <= 0.0f) {
        rt.log().error("invokeRepeating " + method.str() + ": the repeat interval must be above 0; called once");
        rt.scheduler().schedule(*this, method, rt.time().time() + first, -1.0);
        return;
    }
    rt.scheduler().schedule(*this, method, rt.time().time() + first, every);
}

void Component::cancelInvoke() { runtime().scheduler().cancel(*this); }
void Component::cancelInvoke(Name method) { runtime().scheduler().cancel(*this, method); }
bool Component::isInvoking(Name method) const { return runtime().scheduler().pending(*this, method); }

// The runner takes over the routine, filed under this component so that stopAllCoroutines can end
// it.
void Component::startCoroutine(Routine routine) { runtime().routines().start(runtime(), *this, std::move(routine)); }
void Component::stopAllCoroutines() { runtime().routines().stopComponent(*this); }

void Component::logInfo(std::string_view text) const { runtime().log().info(text); }
void Component::logError(std::string_view text) const { runtime().log().error(text); }

} // namespace engine
