// Host activity call.
#include "game/host/HostActivity.h"

#include <cstdio>
#include <string>

#include "engine/platform/HostBridge.h"
#include "engine/runtime/Runtime.h"

namespace game {

void HostActivityCall(engine::Runtime& runtime, std::string_view callName)
{
    engine::HostBridge& bridge = runtime.host();
    if (bridge.traced()) {
        char when[64];
        std::snprintf(when, sizeof when, " (frame %llu, %.2f s)",
                      static_cast<unsigned long long>(runtime.time().frameCount()), runtime.time().time());
        runtime.log().info("Host call " + std::string(callName) + when);
    }
    // Each handle goes back as its holder goes, failure or not. (With a handle set in a try and read after
    // its catch, GCC 12 -O2 released a handle never given when the first step threw.)
    struct Held {
        engine::HostBridge& bridge;
        engine::HostHandle handle;
        ~Held() { bridge.release(handle); }
    };
    Held playerClass{bridge, bridge.playerClass()};
    Held activity{bridge, bridge.currentActivity(playerClass.handle)};
    bridge.callMethod(activity.handle, callName);
}

} // namespace game
