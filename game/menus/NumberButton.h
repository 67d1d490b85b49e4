// Hands a fixed number to an operation reached by name, for buttons (they carry only text): the level
// buttons and the shop's buy buttons. While its lock overlay is shown the press does nothing.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class NumberButton : public engine::Behaviour<NumberButton> {
public:
    static constexpr std::string_view className = "NumberButton";
    static void reflect(engine::ClassInfo& info);

    engine::Ref<engine::Component> target;
    std::string method;
    int32_t number = 0;
    // Optional: a locked level's overlay; unset means never locked.
    engine::Ref<engine::GameObject> lockOverlay;

    void Press();
};

} // namespace game
