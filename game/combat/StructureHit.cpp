// Strikes on structures.
#include "game/combat/StructureHit.h"

#include "engine/runtime/Runtime.h"
#include "game/combat/DamageManager.h"
#include "game/combat/DamagePackage.h"
#include "game/combat/ObjectDestruction.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"

namespace game {

// Finds the structure behind a touched part, strikes it and counts it. Striking and counting are
// separate calls, so a caller may count before the structure falls.
engine::GameObject* structureOf(engine::GameObject& touched)
{
    for (engine::GameObject* o = &touched; o; o = o->parent())
        if (o->compareTag(tags::Destroyable))
            return o;
    return nullptr;
}

bool strikeStructure(engine::GameObject& structure, int32_t damage, engine::GameObject* owner)
{
    // Collapse takes precedence: a structure with both components never loses hit points here.
    if (auto collapse = structure.getComponent<ObjectDestruction>()) {
        collapse->Destruction();
        return true;
    }
    if (auto hp = structure.getComponent<DamageManager>()) {
        hp->ApplyDamage(DamagePackage{damage, engine::Ref<engine::GameObject>(owner)});
        return true;
    }
    return false;
}

bool countStructure(engine::GameObject& structure)
{
    // The added component is the record itself, so a count made at impact is recognised when the
    // later collapse or death asks again.
    if (structure.getComponent<CountedStructure>())
        return false;
    structure.addComponent<CountedStructure>();
    StaticClass::countDown(StaticClass::of(structure.runtime()).targetDestruction);
    return true;
}

} // namespace game
