// The engine's services, made into a runtime's slots. Above every service, so that the runtime includes none.
#include "engine/audio/AudioService.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {

template <class S>
void make(Runtime& runtime)
{
    runtime.adopt(ServiceSlotOf<S>::slot, std::make_unique<S>(runtime));
}

} // namespace

void makeEngineServices(Runtime& runtime)
{
    make<PhysicsWorld>(runtime);
    make<NavMeshService>(runtime);
    make<RenderService>(runtime);
    make<AudioService>(runtime);
    make<UiSystem>(runtime);
    make<PointerRouter>(runtime);
    make<UrlOpener>(runtime);
}

} // namespace engine
