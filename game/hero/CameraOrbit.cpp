// Camera orbit.
#include "game/hero/CameraOrbit.h"

#include "engine/runtime/Runtime.h"
#include "game/hero/ViewTurn.h"
#include "kits/thirdperson/FollowCamera.h"

namespace game {

void CameraOrbit::reflect(engine::ClassInfo&) {}

void CameraOrbit::Update()
{
    const float dt = runtime().time().deltaTime();
    if (dt <= 0.0f)
        return; // stopped: the panels have the mouse
    kits::FollowCamera* follow = getComponent<kits::FollowCamera>().tryGet();
    engine::GameObject* hero = follow ? follow->target.tryGet() : nullptr;
    if (!hero || !hero->activeInHierarchy())
        return; // in flight the helicopter's camera and gun take the turns
    if (const ViewTurn t = viewTurn(runtime(), dt); t.yaw != 0.0f)
        follow->orbit(t.yaw);
}

} // namespace game
