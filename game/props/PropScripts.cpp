// Prop behaviours.
#include "game/props/PropScripts.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

// A collision makes the light's rigidbody non-kinematic so that forces move it; becoming visible
// disables a prop's box collider.
void StreetLightsScript::OnCollisionEnter(const engine::Collision&)
{
    getComponent<engine::Rigidbody>()->setIsKinematic(false);
}

void VisibleInvisibleScript::OnBecameVisible() { getComponent<engine::BoxCollider>()->setEnabled(false); }

} // namespace game
