// Host activity call.
#include "game/host/HostActivity.h"

#include <exception>

#include "engine/platform/HostBridge.h"
#include "engine/runtime/Runtime.h"

namespace game {

// Takes both handles, makes the call, then releases them in reverse order whether or not a step
// threw. The exception is kept until after the releases, so a failure while acquiring hands
// release() a default-constructed handle.
void HostActivityCall(engine::Runtime& runtime, std::string_view callName)
{
    engine::HostBridge& bridge = runtime.host();
    engine::HostHandle playerClass;
    engine::HostHandle activity;
    std::exception_ptr failure;
    try {
        playerClass = bridge.playerClass();
        activity = bridge.currentActivity(playerClass);
        bridge.callMethod(activity, callName);
    } catch (...) {
        failure = std::current_exception();
    }
    bridge.release(activity);
    bridge.release(playerClass);
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace game
