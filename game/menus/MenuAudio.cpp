// Menu click sound.
#include "game/menus/MenuAudio.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"

namespace game {

// Looks up the active camera on each call, so a change of camera is followed, and checks it before
// asking for its audio source.
void playOnMainCamera(engine::Runtime& runtime, const engine::AudioClipRef& clip)
{
    engine::Camera* camera = runtime.service<engine::RenderService>().activeCamera();
    if (!camera)
        throw engine::MissingObject("no main camera to play the button sound on");
    camera->gameObject().getComponent<engine::AudioSource>()->playOneShot(clip);
}

} // namespace game
