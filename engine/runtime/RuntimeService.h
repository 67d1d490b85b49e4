// What the engine's services share: each is made with its runtime and stepped by it in its phase. Apart
// from Runtime.h, so that a service's header need not pull in the whole runtime.
#pragma once

namespace engine {

class Runtime;

// One of the engine's services, made with the runtime and stepped by it in its phase.
class RuntimeService {
public:
    virtual ~RuntimeService() = default;
    // Before the objects of a scene are destroyed.
    virtual void sceneUnloading() {}
    // After a scene has been built and woken.
    virtual void sceneLoaded() {}
};

} // namespace engine
