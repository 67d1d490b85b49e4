// The keyboard keys the game knows, by the names players read; every backend maps its keys onto these.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct KeyName {
    const char* name;
    // USB HID keyboard usages (what keyboards report; scancode tables follow them). Two keys may share a name.
    int usages[2];
};

// Every key name Input can hold, in a stable order.
std::span<const KeyName> keyNames();
// Mouse buttons ("MouseLeft") and gamepad buttons ("PadA", "PadRightTrigger") that Input holds as keys.
// Both lists only grow at their ends: stored bindings count on the order.
std::span<const KeyName> buttonKeyNames();
// The name for a HID usage; empty when the game has no name for that key.
std::string_view keyNameForUsage(int usage);
// A keyboard key or a mouse or pad button.
bool isKeyName(std::string_view name);
// Known names that look like `name` (case, a letter or two, a shortening such as "Ctrl"), closest first.
std::vector<std::string> nearKeyNames(std::string_view name, size_t most = 5);

} // namespace engine
