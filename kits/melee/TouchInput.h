// The touch-input kit's queries: keys and virtual on-screen buttons, read the same way on a phone and a desk.
#pragma once

#include <string_view>

#include "engine/input/Input.h"

namespace kits::touch {

// On-screen buttons hold named buttons in Input, so the virtual button of a name is that button.
inline bool getButtonDown(const engine::Input& in, std::string_view name) { return in.getButtonDown(name); }
inline bool getButton(const engine::Input& in, std::string_view name) { return in.getButton(name); }
inline bool getButtonUp(const engine::Input& in, std::string_view name) { return in.getButtonUp(name); }

// A key, or an on-screen button of the same name standing in for it on a phone.
inline bool getKey(const engine::Input& in, std::string_view key) { return in.getKey(key) || in.getButton(key); }
inline bool getKeyDown(const engine::Input& in, std::string_view key)
{
    return in.getKeyDown(key) || in.getButtonDown(key);
}

} // namespace kits::touch
