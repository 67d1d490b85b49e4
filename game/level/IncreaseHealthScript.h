// A health box: the hero picking it up gains 0.3 health; the box comes back 60 s of game time later.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class IncreaseHealthScript : public engine::Behaviour<IncreaseHealthScript> {
public:
    static constexpr std::string_view className = "IncreaseHealthScript";
    static void reflect(engine::ClassInfo& info);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    void ShowHealthBox();
};

} // namespace game
