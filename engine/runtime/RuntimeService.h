// What the engine's services share: each is made with its runtime and stepped by it in its phase. Apart
// from Runtime.h, so that a service's header need not pull in the whole runtime.
#pragma once

#include <cstddef>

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
    // The physics phase, once per fixed step.
    virtual void fixedStep(float) {}
    // The service's own phase of the frame (Navigation, Render, Audio, Interface or Platform).
    virtual void frameEnd() {}
};

// The runtime's slots, in the order the services are made: later ones may lean on earlier ones.
enum class ServiceSlot : size_t { Physics, Navigation, Render, Audio, Ui, Pointers, Pages, Count };

class PhysicsWorld;
class NavMeshService;
class RenderService;
class AudioService;
class UiSystem;
class PointerRouter;
class UrlOpener;

// Which slot holds a service, known without its header.
template <class S>
struct ServiceSlotOf;
template <>
struct ServiceSlotOf<PhysicsWorld> {
    static constexpr ServiceSlot slot = ServiceSlot::Physics;
};
template <>
struct ServiceSlotOf<NavMeshService> {
    static constexpr ServiceSlot slot = ServiceSlot::Navigation;
};
template <>
struct ServiceSlotOf<RenderService> {
    static constexpr ServiceSlot slot = ServiceSlot::Render;
};
template <>
struct ServiceSlotOf<AudioService> {
    static constexpr ServiceSlot slot = ServiceSlot::Audio;
};
template <>
struct ServiceSlotOf<UiSystem> {
    static constexpr ServiceSlot slot = ServiceSlot::Ui;
};
template <>
struct ServiceSlotOf<PointerRouter> {
    static constexpr ServiceSlot slot = ServiceSlot::Pointers;
};
template <>
struct ServiceSlotOf<UrlOpener> {
    static constexpr ServiceSlot slot = ServiceSlot::Pages;
};

// Makes the engine's services into the runtime's slots, in slot order. Defined in engine/services/, above
// the services it makes, so that the runtime itself includes none of them.
void makeEngineServices(Runtime& runtime);

} // namespace engine
