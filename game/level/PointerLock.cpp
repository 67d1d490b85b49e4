// Pointer lock.
#include "game/level/PointerLock.h"

#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/level/OnScreenControls.h"

namespace game {

void PointerLock::reflect(engine::ClassInfo& info) { info.field("controls", &PointerLock::controls); }

void PointerLock::Update()
{
    engine::Input& in = runtime().input();
    // A stopped game has a panel up (pause, objective, win, lose, settings), which needs the pointer.
    const bool playing = runtime().time().deltaTime() > 0.0f;
    const OnScreenControls* touch = controls.tryGet();
    in.setPointerLock(playing && in.lastDevice() == engine::InputDevice::KeyboardMouse && !(touch && touch->shown()));
}

void PointerLock::OnDisable() { runtime().input().setPointerLock(false); }
void PointerLock::OnDestroy() { runtime().input().setPointerLock(false); }

} // namespace game
