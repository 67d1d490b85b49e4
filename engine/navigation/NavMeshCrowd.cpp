// The crowd that moves the agents over the mesh: placing them, handing them their destinations, stepping
// them once a frame and keeping their transforms and settings in step.
#include "engine/navigation/NavMeshService.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <DetourCommon.h>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavMeshServiceImpl.h"
#include "engine/runtime/Runtime.h"

namespace engine {

using namespace navmesh;

// Keeps NavMeshAgent components and Detour's crowd in step. place puts an agent into the crowd,
// and crowdIndex_ remembers its slot, -1 meaning none; requestMove turns the stored destination
// into a crowd target. In a frame, the first stepAgents call pushes changed settings and moves
// everyone, then syncAgent copies one agent's path state, velocity and position back.
// wantsDestination_ is a wish that outlives the slot: place repeats it, while arrival, failure or
// a warp clears it.
dtCrowdAgentParams NavMeshService::Impl::paramsOf(const NavMeshAgent& a) const
{
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof p);
    p.radius = std::max(0.05f, a.radius);
    p.height = std::max(0.1f, a.height);
    p.maxAcceleration = std::max(0.0f, a.acceleration);
    // A top speed of zero holds the agent while the crowd keeps its path.
    p.maxSpeed = a.isStopped ? 0.0f : std::max(0.0f, a.speed);
    // Both ranges grow with the agent: a radius of 0.5 gives 6 and 15 metres.
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    p.separationWeight = 2.0f;
    return p;
}

// Records the raw fields, not the clamped values, because stepAgents compares raw fields; a
// clamped copy of a negative speed would differ every frame.
void NavMeshService::Impl::noteApplied(NavMeshAgent& a) const
{
    a.appliedSpeed_ = a.speed;
    a.appliedAccel_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedStopped_ = a.isStopped;
}

// Forgets the old slot without freeing it, so when the crowd lives on, the caller must remove the
// agent from it first, as warpAgent does.
void NavMeshService::Impl::place(NavMeshAgent& a)
{
    a.crowdIndex_ = -1;
    a.hasPath_ = false;
    a.pathPending_ = false;
    a.velocity_ = glm::vec3(0.0f);
    float pos[3];
    const bool near = crowd && nearest(a.transform().position(), kAgentExtents, pos);
    // Only this second search moves the transform; when the first succeeds, the point it found
    // goes to the crowd alone.
    if (crowd && !near && nearest(a.transform().position(), kPlaceExtents, pos))
        a.transform().setPosition({pos[0], pos[1], pos[2]});
    else if (!near) {
        // Logged once per agent, since each build places the agents again.
        if (!a.reportedOffMesh_) {
            a.reportedOffMesh_ = true;
            rt.log().error("NavMeshAgent on '" + a.gameObject().name() + "' is not on a navigation mesh");
        }
        return;
    }
    dtCrowdAgentParams p = paramsOf(a);
    a.crowdIndex_ = crowd->addAgent(pos, &p);
    if (a.crowdIndex_ < 0) {
        rt.log().error("NavMeshAgent on '" + a.gameObject().name() + "': the crowd is full (maxAgents " +
                       std::to_string(settings.maxAgents) + ")");
        return;
    }
    noteApplied(a);
    if (a.wantsDestination_)
        requestMove(a);
}

void NavMeshService::Impl::placeAll()
{
    for (NavMeshAgent* a : agents)
        place(*a);
}

bool NavMeshService::Impl::requestMove(NavMeshAgent& a)
{
    // The wish is kept, so place can request it once the agent has a slot.
    if (a.crowdIndex_ < 0)
        return false;
    if (!a.wantsDestination_) {
        crowd->resetMoveTarget(a.crowdIndex_);
        return true;
    }
    float target[3];
    dtPolyRef ref = nearest(a.destination_, kAgentExtents, target);
    // Here the wish is dropped, so a later build does not ask for it again.
    if (!ref || !crowd->requestMoveTarget(a.crowdIndex_, ref, target)) {
        a.wantsDestination_ = false;
        a.hasPath_ = false;
        a.pathPending_ = false;
        return false;
    }
    a.pathPending_ = true;
    // A straight-line guess until syncAgent has corners to measure.
    a.remaining_ = glm::distance(a.transform().position(), vec(target));
    return true;
}

void NavMeshService::addAgent(NavMeshAgent& agent)
{
    Impl& m = *impl_;
    if (std::find(m.agents.begin(), m.agents.end(), &agent) == m.agents.end())
        m.agents.push_back(&agent);
    if (!m.built || !m.dirty.empty())
        m.ensureReady(); // a build places every agent, this one included
    else
        m.place(agent);
}

// Leaves destination_ and wantsDestination_ alone, so enabling the agent again resumes its trip.
void NavMeshService::removeAgent(NavMeshAgent& agent)
{
    Impl& m = *impl_;
    if (agent.crowdIndex_ >= 0 && m.crowd)
        m.crowd->removeAgent(agent.crowdIndex_);
    agent.crowdIndex_ = -1;
    agent.hasPath_ = false;
    agent.pathPending_ = false;
    agent.velocity_ = glm::vec3(0.0f);
    std::erase(m.agents, &agent);
}

void NavMeshService::stepAgents()
{
    Impl& m = *impl_;
    const uint64_t frame = m.rt.time().frameCount();
    if (frame == m.lastStepFrame)
        return;
    // Set before the early returns, so the other agents' Update calls do not try again in this
    // frame.
    m.lastStepFrame = frame;
    m.ensureReady();
    const float dt = m.rt.time().deltaTime();
    // Agents wait for the whole mesh, so no path is planned over part of it.
    if (!m.crowd || dt <= 0.0f || m.reveal)
        return;
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0)
            continue;
        if (a->speed != a->appliedSpeed_ || a->acceleration != a->appliedAccel_ || a->radius != a->appliedRadius_ ||
            a->height != a->appliedHeight_ || a->isStopped != a->appliedStopped_) {
            dtCrowdAgentParams p = m.paramsOf(*a);
            m.crowd->updateAgentParameters(a->crowdIndex_, &p);
            m.noteApplied(*a);
        }
    }
    // Long frames are split so avoidance and integration stay stable.
    const int steps = std::clamp(static_cast<int>(std::ceil(dt / 0.05f)), 1, 4);
    // A dt of 0.12 gives 3 steps of 0.04; a dt of 0.5 is held to 4 steps of 0.125.
    for (int i = 0; i < steps; ++i)
        m.crowd->update(dt / static_cast<float>(steps), nullptr);
}

void NavMeshService::syncAgent(NavMeshAgent& a)
{
    Impl& m = *impl_;
    if (a.crowdIndex_ < 0 || !m.crowd)
        return;
    dtCrowdAgent* ag = m.crowd->getEditableAgent(a.crowdIndex_);
    const float dt = m.rt.time().deltaTime();
    const glm::vec3 pos = vec(ag->npos);
    switch (ag->targetState) {
    case DT_CROWDAGENT_TARGET_REQUESTING:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
    case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
        a.pathPending_ = true;
        a.remaining_ = glm::distance(pos, vec(ag->targetPos));
        break;
    case DT_CROWDAGENT_TARGET_VALID: {
        a.pathPending_ = false;
        a.hasPath_ = true;
        float d = 0.0f;
        glm::vec3 prev = pos;
        for (int i = 0; i < ag->ncorners; ++i) {
            glm::vec3 c = vec(&ag->cornerVerts[i * 3]);
            d += glm::distance(prev, c);
            prev = c;
        }
        // The crowd lists only the next few corners. Unless the last one is flagged as the path's
        // end, the rest counts as a straight line to the target, which may be shorter than the
        // real way.
        const bool endInSight = ag->ncorners == 0 || (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END);
        if (!endInSight)
            d += glm::distance(prev, vec(ag->targetPos));
        a.remaining_ = d;
        // A partial path ends short of the target, so reaching its end is no arrival. With a
        // stoppingDistance of 0 the agent arrives within 0.05 metres.
        if (endInSight && !ag->partial && d <= std::max(a.stoppingDistance, 0.05f)) {
            m.crowd->resetMoveTarget(a.crowdIndex_);
            // Clearing the velocities stops the agent at once, and velocity_ below then reads
            // zero.
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
            a.hasPath_ = false;
            a.wantsDestination_ = false;
        }
        break;
    }
    case DT_CROWDAGENT_TARGET_FAILED:
        a.pathPending_ = false;
        a.hasPath_ = false;
        a.wantsDestination_ = false;
        break;
    default:
        a.pathPending_ = false;
        a.hasPath_ = false;
        break;
    }
    a.velocity_ = vec(ag->vel);
    // With time stopped, the state above is still refreshed but the transform is left alone.
    if (dt <= 0.0f)
        return;
    Transform& t = a.transform();
    t.setPosition(pos);
    glm::vec3 flat(a.velocity_.x, 0.0f, a.velocity_.z);
    if (glm::length(flat) > 0.1f) {
        glm::vec3 f = t.forward();
        float current = glm::degrees(std::atan2(f.x, f.z));
        float wanted = glm::degrees(std::atan2(flat.x, flat.z));
        // At 120 degrees per second and a dt of 0.02, the turn is at most 2.4 degrees either way.
        float step = std::clamp(wrapDegrees(wanted - current), -a.angularSpeed * dt, a.angularSpeed * dt);
        // Built from the heading alone, so any pitch or roll is lost.
        t.setRotation(glm::angleAxis(glm::radians(current + step), glm::vec3(0, 1, 0)));
    }
}

bool NavMeshService::warpAgent(NavMeshAgent& a, glm::vec3 position)
{
    Impl& m = *impl_;
    m.ensureReady();
    float pos[3];
    // Tested before the agent is touched here, so a position off the mesh costs it neither slot
    // nor destination.
    if (!m.crowd || !m.nearest(position, kAgentExtents, pos))
        return false;
    if (a.crowdIndex_ >= 0)
        m.crowd->removeAgent(a.crowdIndex_);
    // Cleared before place, which would otherwise request the old destination again.
    a.wantsDestination_ = false;
    // place searches from the transform's position, so that has to move first.
    a.transform().setPosition(vec(pos));
    if (std::find(m.agents.begin(), m.agents.end(), &a) == m.agents.end())
        m.agents.push_back(&a);
    m.place(a);
    a.remaining_ = 0.0f;
    return a.crowdIndex_ >= 0;
}

bool NavMeshService::requestMove(NavMeshAgent& agent) { return impl_->requestMove(agent); }

} // namespace engine
