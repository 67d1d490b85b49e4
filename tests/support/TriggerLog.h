// A component that counts the trigger messages it is sent.
#pragma once

#include <string_view>

#include "engine/physics/Collider.h"
#include "engine/scene/Component.h"

namespace testing_support {

class TriggerLog : public engine::Behaviour<TriggerLog> {
public:
    static constexpr std::string_view className = "TriggerLog";
    void OnTriggerEnter(engine::Collider&) override { ++enters; }
    void OnTriggerExit(engine::Collider&) override { ++exits; }
    int enters = 0, exits = 0;
};

} // namespace testing_support
