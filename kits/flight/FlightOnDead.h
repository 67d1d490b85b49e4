// The flight-combat kit's death handler base: answers "OnDead" with the killer, doing nothing itself.
#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace kits {

class FlightOnDead : public engine::Behaviour<FlightOnDead> {
public:
    static constexpr std::string_view className = "FlightOnDead";
    static void reflect(engine::ClassInfo& info);

    // `killer` may be empty (an unowned hit).
    virtual void OnDead(const engine::Ref<engine::GameObject>& killer);
};

} // namespace kits
