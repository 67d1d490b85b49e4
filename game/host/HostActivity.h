// The named call to the host application's activity: acquire, call, release (always), re-raise.
#pragma once

#include <string_view>

namespace engine {
class Runtime;
}

namespace game {

// Calls the method of that name on the host's current activity. A failure is raised again after
// both handles are released, so the calling handler stops there.
void HostActivityCall(engine::Runtime& runtime, std::string_view callName);

} // namespace game
