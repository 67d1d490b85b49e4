// Target markers: drawn by the renderers below the marker, turned on and off here, spun so they catch the eye.
#include "game/feedback/TargetMarker.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/messages/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/ObjectDestruction.h"
#include "game/combat/StructureHit.h"
#include "game/core/StaticClass.h"

namespace game {

void TargetMarker::reflect(engine::ClassInfo& info) { info.field("counts", &TargetMarker::counts); }

bool TargetMarker::showing() const
{
    if (counts == People) {
        engine::GameObject* person = gameObject().parent();
        PadestrianHandler* handler = person ? person->getComponent<PadestrianHandler>().tryGet() : nullptr;
        return StaticClass::of(runtime()).targetPeople > 0 && !(handler && handler->dead());
    }
    if (counts == Structures) {
        engine::GameObject* structure = gameObject().parent();
        if (!structure || StaticClass::of(runtime()).targetDestruction <= 0 ||
            structure->getComponent<CountedStructure>())
            return false;
        // A tower counts when its collapse ends; from the blow on it no longer needs the player.
        auto collapse = structure->getComponent<ObjectDestruction>();
        return !(collapse && collapse->collapsing());
    }
    return StaticClass::of(runtime()).targetEnemies > 0;
}

void TargetMarker::LateUpdate()
{
    const bool show = showing();
    for (engine::MeshRenderer* r : gameObject().getComponentsInChildren<engine::MeshRenderer>(true))
        if (r->enabled() != show)
            r->setEnabled(show);
    // Real time: the marker keeps turning under the objective and pause panels.
    spin_ += runtime().time().unscaledDeltaTime() * 2.5f;
    transform().setLocalRotation(glm::angleAxis(spin_, glm::vec3(0, 1, 0)));
}

} // namespace game
