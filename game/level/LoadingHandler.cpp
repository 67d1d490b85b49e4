// Loading screen.
#include "game/level/LoadingHandler.h"

#include "engine/runtime/Runtime.h"
#include "game/host/HostActivity.h"

namespace game {

// Tells the host on waking, then loads GamePlay with activation held back until the coroutine's
// 1.5 s wait ends.
void LoadingHandler::Awake()
{
    logInfo("插屏");
    HostActivityCall(runtime(), "LoadingCha");
}

void LoadingHandler::Start()
{
    async = runtime().scenes().loadAsync("GamePlay");
    if (!async)
        throw engine::MissingObject("no scene named GamePlay to load");
    // Cleared before the wait starts, so a quick load cannot switch scenes early.
    async->allowSceneActivation = false;
    startCoroutine(loading());
}

engine::Routine LoadingHandler::loading()
{
    co_await engine::seconds(1.5f);
    async->allowSceneActivation = true;
}

} // namespace game
