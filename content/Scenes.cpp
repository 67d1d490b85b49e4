// Scene registration.
#include "content/Scenes.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/runtime/Runtime.h"

namespace content {

void registerScenes(engine::Runtime& runtime)
{
    auto& scenes = runtime.scenes();
    // The order of these calls matters: StartUp has to come first to be scene 0.
    scenes.add("StartUp", buildStartUp);
    scenes.add("MainMenu", buildMainMenu);
    scenes.add("GamePlay", buildGamePlay);
    // Each object is listed once, in order of first appearance: the seven callbacks name four
    // objects, DengLu alone having three.
    std::vector<std::string> objects;
    for (const HostCallbackTarget& t : hostCallbackTargets())
        if (std::find(objects.begin(), objects.end(), t.object) == objects.end())
            objects.emplace_back(t.object);
    runtime.setHostTargets(std::move(objects));
}

std::span<const HostCallbackTarget> hostCallbackTargets()
{
    // Static, because the returned span only points at the array and must stay valid after the
    // return.
    static constexpr HostCallbackTarget targets[] = {
        {"InitQuDao", "InitCallBack", true, "MainMenu"},
        {"DengLu", "QQCallBack", false, "StartUp MainMenu"},
        {"DengLu", "LoginSetTrue", false, "StartUp MainMenu"},
        {"DengLu", "LoginSetFalse", false, "StartUp MainMenu"},
        {"MenuSceneHandler", "RewardCoins", false, "MainMenu"},
        {"HealthHandler", "AddHealthMethod", false, "GamePlay"},
        {"HealthHandler", "NoAddhealth", false, "GamePlay"},
    };
    return targets;
}

} // namespace content
