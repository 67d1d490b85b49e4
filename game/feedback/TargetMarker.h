// A floating marker over something that still counts toward one of the level's targets: it shows while
// that target's counter is above zero and its owner has not been counted yet, so a player sees at play
// distance which people, enemies and structures are left to take down.
#pragma once

#include "engine/scene/Component.h"

namespace game {

class TargetMarker : public engine::Behaviour<TargetMarker> {
public:
    static constexpr std::string_view className = "TargetMarker";
    static void reflect(engine::ClassInfo& info);

    enum Counts : int { Enemies = 0, People = 1, Structures = 2 };
    int counts = Enemies;

    void LateUpdate() override;
    // Whether the marker is drawn this frame.
    bool showing() const;

private:
    float spin_ = 0.0f;
};

} // namespace game
