// NavMeshAgent: hands its wishes to the navigation service's crowd and follows where it is moved.
#include "engine/navigation/NavMeshAgent.h"

#include "engine/messages/Fields.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/runtime/Runtime.h"

namespace engine {

// Passes an agent's wishes to NavMeshService and keeps little logic of its own. While the
// component is enabled, the service holds it in its list of agents; Update steps the shared crowd,
// then copies this agent's result back. A destination set while it is disabled waits in the fields
// until OnEnable.
void NavMeshAgent::reflect(ClassInfo& info)
{
    info.field("speed", &NavMeshAgent::speed)
        .field("angularSpeed", &NavMeshAgent::angularSpeed)
        .field("acceleration", &NavMeshAgent::acceleration)
        .field("stoppingDistance", &NavMeshAgent::stoppingDistance)
        .field("radius", &NavMeshAgent::radius)
        .field("height", &NavMeshAgent::height)
        .field("isStopped", &NavMeshAgent::isStopped);
}

bool NavMeshAgent::setDestination(glm::vec3 target)
{
    // Stored before the check, so that placing the agent later can still request it.
    destination_ = target;
    wantsDestination_ = true;
    if (!isActiveAndEnabled())
        return true; // asked for again when the agent is placed
    return runtime().service<NavMeshService>().requestMove(*this);
}

bool NavMeshAgent::warp(glm::vec3 position)
{
    // There is no crowd entry to move, so the transform is set directly and a waiting destination
    // is dropped.
    if (!isActiveAndEnabled()) {
        transform().setPosition(position);
        wantsDestination_ = false;
        return true;
    }
    return runtime().service<NavMeshService>().warpAgent(*this, position);
}

void NavMeshAgent::OnEnable() { runtime().service<NavMeshService>().addAgent(*this); }

void NavMeshAgent::OnDisable()
{
    runtime().service<NavMeshService>().removeAgent(*this);
}

void NavMeshAgent::Update()
{
    auto& nav = runtime().service<NavMeshService>();
    nav.stepAgents();
    nav.syncAgent(*this);
}

} // namespace engine
