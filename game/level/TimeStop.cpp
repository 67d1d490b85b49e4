// Which stop holds the game now.
#include "game/level/TimeStop.h"

#include "engine/runtime/Runtime.h"

namespace game {

bool TimeStop::held(engine::Runtime& rt, const engine::GameObject* except)
{
    for (TimeStop* stop : rt.findObjectsOfType<TimeStop>())
        if (&stop->gameObject() != except && stop->gameObject().activeInHierarchy())
            return true;
    return false;
}

} // namespace game
