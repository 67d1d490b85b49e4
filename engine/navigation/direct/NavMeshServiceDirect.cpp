// Navigation without a navigation mesh, for builds that have no Recast/Detour to link (a browser build
// whose sources could not be fetched): the walkable world is taken as open ground, paths are straight
// lines and agents walk straight at their speed. Enough for the city's crowds to move, not to steer round walls.
#include "engine/navigation/NavMeshService.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/navigation/NavMeshAgent.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/Transform.h"

namespace engine {

// Answers path and sample queries from their arguments alone and moves agents by plain steering.
// An agent has to be added or warped in before it can move; requestMove then turns its wanted
// destination into a path flag, stepAgents moves it and sets its velocity, and syncAgent turns it
// to face that velocity. The settings are stored but shape nothing here.
struct NavMeshService::Impl {
    explicit Impl(Runtime& runtime) : rt(runtime) {}
    Runtime& rt;
    NavMeshSettings settings;
    NavMeshBuildStats stats;
    std::vector<NavMeshAgent*> agents;
    // No real frame has this number, so the first step always runs.
    uint64_t lastStepFrame = ~0ull;
    bool built = false;
};

NavMeshService::NavMeshService(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {}
NavMeshService::~NavMeshService() = default;

void NavMeshService::setSettings(const NavMeshSettings& settings) { impl_->settings = settings; }
const NavMeshSettings& NavMeshService::settings() const noexcept { return impl_->settings; }
bool NavMeshService::build() { return impl_->built = true; }
bool NavMeshService::built() const noexcept { return impl_->built; }
const NavMeshBuildStats& NavMeshService::lastBuild() const noexcept { return impl_->stats; }
void NavMeshService::clearCache() {}

std::vector<glm::vec3> NavMeshService::findPath(glm::vec3 from, glm::vec3 to) { return {from, to}; }

// Every point is on the ground, so the search radius is ignored and the point comes back
// unchanged.
NavMeshHit NavMeshService::samplePosition(glm::vec3 point, float)
{
    NavMeshHit hit;
    hit.hit = true;
    hit.position = point;
    hit.normal = glm::vec3(0, 1, 0);
    return hit;
}

NavMeshHit NavMeshService::raycast(glm::vec3 from, glm::vec3 to)
{
    NavMeshHit out;
    out.position = to;
    out.distance = glm::distance(from, to);
    return out;
}

void NavMeshService::sourceChanged(NavMeshSource&, bool) {}

void NavMeshService::addAgent(NavMeshAgent& agent)
{
    Impl& m = *impl_;
    if (std::find(m.agents.begin(), m.agents.end(), &agent) == m.agents.end())
        m.agents.push_back(&agent);
    // Only the sign counts here, so all agents can share index 0; -1 means not added.
    agent.crowdIndex_ = 0; // on the open ground, everywhere is on the mesh
    if (agent.wantsDestination_)
        requestMove(agent);
}

// wantsDestination_ is left alone, so an agent added again takes up its move.
void NavMeshService::removeAgent(NavMeshAgent& agent)
{
    agent.crowdIndex_ = -1;
    agent.hasPath_ = false;
    agent.pathPending_ = false;
    agent.velocity_ = glm::vec3(0.0f);
    std::erase(impl_->agents, &agent);
}

void NavMeshService::stepAgents()
{
    Impl& m = *impl_;
    const uint64_t frame = m.rt.time().frameCount();
    // One call moves all agents, so further calls in the same frame must do nothing or the agents
    // would walk too far.
    if (frame == m.lastStepFrame)
        return;
    m.lastStepFrame = frame;
    const float dt = m.rt.time().deltaTime();
    if (dt <= 0.0f)
        return;
    for (NavMeshAgent* a : m.agents) {
        if (a->crowdIndex_ < 0 || !a->hasPath_ || a->isStopped) {
            a->velocity_ = glm::vec3(0.0f);
            continue;
        }
        glm::vec3 pos = a->transform().position();
        glm::vec3 to = a->destination_ - pos;
        // Distance is measured on the flat, so a target at another height can still be reached;
        // the agent keeps its own height.
        to.y = 0.0f;
        const float left = glm::length(to);
        const float stop = std::max(a->stoppingDistance, 0.05f);
        if (left <= stop) {
            a->velocity_ = glm::vec3(0.0f);
            a->hasPath_ = false;
            a->wantsDestination_ = false;
            a->remaining_ = left;
            continue;
        }
        // The last step ends at half the stopping distance, well inside it, so the next frame's
        // test sees an arrival. With 0.35 left, stop 0.2 and 0.3 to walk, the step is 0.25 and 0.1
        // remains.
        const float step = std::min(a->speed * dt, left - stop * 0.5f);
        a->velocity_ = to / left * a->speed;
        a->transform().setPosition(pos + to / left * step);
        a->remaining_ = left - step;
    }
}

void NavMeshService::syncAgent(NavMeshAgent& a)
{
    const float dt = impl_->rt.time().deltaTime();
    glm::vec3 flat(a.velocity_.x, 0.0f, a.velocity_.z);
    if (dt <= 0.0f || glm::length(flat) <= 0.1f)
        return;
    Transform& t = a.transform();
    glm::vec3 f = t.forward();
    float current = glm::degrees(std::atan2(f.x, f.z));
    float wanted = glm::degrees(std::atan2(flat.x, flat.z));
    // Brings the turn into -180 to 180 for the short way round: from 170 to -170, -340 + 540 =
    // 200, less 180 is a turn of 20. Adding 540 keeps fmod's input positive.
    float turn = std::fmod(wanted - current + 540.0f, 360.0f) - 180.0f;
    float step = std::clamp(turn, -a.angularSpeed * dt, a.angularSpeed * dt);
    t.setRotation(glm::angleAxis(glm::radians(current + step), glm::vec3(0, 1, 0)));
}

bool NavMeshService::requestMove(NavMeshAgent& a)
{
    if (a.crowdIndex_ < 0)
        return false;
    a.pathPending_ = false;
    // Also serves to cancel: without a wanted destination the path is dropped and the remaining
    // distance is 0.
    a.hasPath_ = a.wantsDestination_;
    a.remaining_ = a.wantsDestination_ ? glm::distance(a.transform().position(), a.destination_) : 0.0f;
    return true;
}

// Drops any destination, or the next step would walk the agent back towards it. An agent not yet
// listed is added.
bool NavMeshService::warpAgent(NavMeshAgent& a, glm::vec3 position)
{
    a.wantsDestination_ = false;
    a.hasPath_ = false;
    a.remaining_ = 0.0f;
    a.transform().setPosition(position);
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) == impl_->agents.end())
        impl_->agents.push_back(&a);
    a.crowdIndex_ = 0;
    return true;
}

void NavMeshService::sceneUnloading()
{
    impl_->built = false;
}
void NavMeshService::sceneLoaded() { impl_->built = true; }
void NavMeshService::completeTiles() {}
void NavMeshService::frameEnd() {}

} // namespace engine
