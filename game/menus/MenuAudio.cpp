// Menu click sound.
#include "game/menus/MenuAudio.h"

#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"

namespace game {

void playOnMainCamera(engine::Runtime& runtime, const engine::AudioClipRef& clip)
{
    auto* render = runtime.findService<engine::RenderService>();
    engine::Camera* camera = render ? render->activeCamera() : nullptr;
    if (!camera)
        throw engine::MissingObject("no main camera to play the button sound on");
    camera->gameObject().getComponent<engine::AudioSource>()->playOneShot(clip);
}

} // namespace game
