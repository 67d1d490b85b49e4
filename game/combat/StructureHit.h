// How an attack reaches a structure: whichever part it touches, the strike goes to the structure's own
// receiver, and the structure counts toward the level once, however many strikes reach it.
#pragma once

#include <cstdint>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

// Left on a structure once it has been counted toward `targetDestruction`.
class CountedStructure : public engine::Behaviour<CountedStructure> {
public:
    static constexpr std::string_view className = "CountedStructure";
    static void reflect(engine::ClassInfo&) {}
};

// The structure `touched` belongs to: itself or its nearest ancestor tagged "Destroyable"; none otherwise.
engine::GameObject* structureOf(engine::GameObject& touched);

// A collapse for a structure that collapses, `damage` for one with hit points. False when it has neither.
bool strikeStructure(engine::GameObject& structure, int32_t damage, engine::GameObject* owner);

// Lowers `targetDestruction` unless this structure already counted; true when it counted now.
bool countStructure(engine::GameObject& structure);

} // namespace game
