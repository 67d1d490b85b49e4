// Small prop behaviours: street lights that topple when hit, props that drop their box once seen.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class StreetLightsScript : public engine::Behaviour<StreetLightsScript> {
public:
    static constexpr std::string_view className = "StreetLightsScript";
    // Hands the held prop over to physics on its first contact.
    void OnCollisionEnter(const engine::Collision& collision) override;
};

class VisibleInvisibleScript : public engine::Behaviour<VisibleInvisibleScript> {
public:
    static constexpr std::string_view className = "VisibleInvisibleScript";
    // Switches the box collider off for good the first time a camera sees the prop.
    void OnBecameVisible() override;
};

// Carried by some city effects; no behaviour of its own.
class particleResizingScript : public engine::Behaviour<particleResizingScript> {
public:
    static constexpr std::string_view className = "particleResizingScript";
};

} // namespace game
