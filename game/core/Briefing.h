// The level's mission message while it is still being typed. The fight waits for it: nobody opens fire on a
// hero who is still reading what the level asks, in whichever language and however long its words are.
#pragma once

#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"

namespace game {

class Briefing {
public:
    // The typewriter until its last letter; a weak reference, so a level left mid-message holds nobody.
    engine::Ref<engine::GameObject> typing;

    static Briefing& of(engine::Runtime& runtime) { return runtime.state<Briefing>(); }

    static bool holdsFire(engine::Runtime& runtime)
    {
        const engine::GameObject* t = of(runtime).typing.tryGet();
        return t && t->activeInHierarchy();
    }
};

} // namespace game
