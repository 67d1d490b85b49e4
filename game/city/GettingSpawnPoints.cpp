// Spawn schedules: checks every 20 s, enemy attempts every 50 s, a new police series per check that sees destruction.
#include "game/city/GettingSpawnPoints.h"

#include <string>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"

namespace game {

namespace {
// Picks one template at random. An empty list or an unset entry throws, so callers may dereference
// the result unchecked; the reference points into the caller's list and must not outlive it.
const engine::PrefabRef& pick(engine::Runtime& rt, const std::vector<engine::PrefabRef>& list, const char* what)
{
    if (list.empty())
        throw engine::MissingObject(std::string("no ") + what + " templates");
    // The index relies on range leaving out its upper bound: three templates give 0, 1 or 2.
    const auto& chosen = list[static_cast<size_t>(rt.random().range(0, static_cast<int>(list.size())))];
    if (!chosen)
        throw engine::MissingObject(std::string("unset ") + what + " template");
    return chosen;
}
} // namespace

GettingSpawnPoints::Shared& GettingSpawnPoints::shared(engine::Runtime& rt) { return rt.state<Shared>(); }

void GettingSpawnPoints::reflect(engine::ClassInfo& info)
{
    // The timers below find their methods by these strings, so renaming one means changing its
    // invoke call too.
    info.method<&GettingSpawnPoints::CheckDestruction>("CheckDestruction")
        .method<&GettingSpawnPoints::SpawnEnemyCarsFunction>("SpawnEnemyCarsFunction")
        .method<&GettingSpawnPoints::SpawnPoliceCarsFunction>("SpawnPoliceCarsFunction")
        .method<&GettingSpawnPoints::StopDestruction>("StopDestruction")
        .method<&GettingSpawnPoints::SetBackPosition>("SetBackPosition")
        .field("EnemyObjects", &GettingSpawnPoints::EnemyObjects)
        .field("PoliceCars", &GettingSpawnPoints::PoliceCars);
}

void GettingSpawnPoints::Start()
{
    // Checks fall 5, 25, 45 s after the start, enemy attempts 5, 55, 105 s after it.
    invokeRepeating("CheckDestruction", 5.0f, 20.0f);
    invokeRepeating("SpawnEnemyCarsFunction", 5.0f, 50.0f);
    // The flag lives in the runtime's state, not in this component, so a value set earlier has to
    // be cleared here.
    shared(runtime()).DestructionStarted = false;
}

void GettingSpawnPoints::CheckDestruction()
{
    if (!shared(runtime()).DestructionStarted)
        return;
    // A check at 25 s that finds the flag set begins attempts at 30, 60, 90 s and clears the flag
    // at 55 s. The check at 45 s still sees it set and begins another series at 50 s.
    invokeRepeating("SpawnPoliceCarsFunction", 5.0f, 30.0f);
    invoke("StopDestruction", 30.0f);
}

// Clears only the flag: police series already begun keep repeating, and the next attack can set it
// again.
void GettingSpawnPoints::StopDestruction() { shared(runtime()).DestructionStarted = false; }

void GettingSpawnPoints::SpawnEnemyCarsFunction() { SpawnEnemyCars(transform().position(), 100.0f); }

void GettingSpawnPoints::SpawnPoliceCarsFunction() { SpawnPoliceCars(transform().position(), 100.0f); }

void GettingSpawnPoints::SpawnEnemyCars(glm::vec3 center, float radius)
{
    auto& rt = runtime();
    // Trigger colliders are included, so a spawn point can be found without being solid.
    auto found = rt.service<engine::PhysicsWorld>().overlapSphere(center, radius, engine::kAllLayers,
                                                                  engine::QueryTriggers::Collide);
    for (engine::Collider* c : found) {
        engine::GameObject& point = c->gameObject();
        if (!point.compareTag(tags::EnemySpawnPoint))
            continue;
        // Counted afresh at each point, so an object with this tag made at one point keeps the
        // later points from adding another.
        const size_t groups = rt.findAllWithTag(tags::EnemyRobots).size();
        logInfo("Length of Enemy Array is: " + std::to_string(groups));
        if (groups == 0)
            rt.instantiate(*pick(rt, EnemyObjects, "enemy"), point.transform().position());
    }
}

void GettingSpawnPoints::SpawnPoliceCars(glm::vec3 center, float radius)
{
    auto& rt = runtime();
    auto found = rt.service<engine::PhysicsWorld>().overlapSphere(center, radius, engine::kAllLayers,
                                                                  engine::QueryTriggers::Collide);
    for (engine::Collider* c : found) {
        engine::GameObject& point = c->gameObject();
        if (!point.compareTag(tags::PoliceSpawnPoints))
            continue;
        const size_t cars = rt.findAllWithTag(tags::PoliceCar).size();
        logInfo("Length of Police Array is: " + std::to_string(cars));
        // The count is taken before adding: with four cars a fifth is made, with five none.
        if (cars <= 4)
            rt.instantiate(*pick(rt, PoliceCars, "police car"), point.transform().position());
        // The point is hidden even when the cap stopped a car. If it carries
        // DisablePoliceSpawnPoint it is back after 15 s, before the same series tries again at 30
        // s.
        point.setActive(false);
    }
}

void GettingSpawnPoints::Update()
{
    auto& rt = runtime();
    if (getComponent<engine::Animator>()->currentState(0).isName("Falling") && rt.time().time() > 0.4)
        logInfo("Falling is Calling");
    // A jump also makes an enemy attempt outside the schedule, over 30 units instead of 100 and
    // under the same limit of no group present.
    if (rt.input().getKeyDown(controls::key(rt, controls::Act::Jump)))
        SpawnEnemyCars(transform().position(), 30.0f);
}

void GettingSpawnPoints::SetBackPosition()
{
    transform().setPosition(transform().position() + glm::vec3(0.0f, 0.05f, 0.0f));
}

void DisablePoliceSpawnPoint::reflect(engine::ClassInfo& info)
{
    info.method<&DisablePoliceSpawnPoint::ShowPoint>("ShowPoint");
}

// Runs however the point was disabled, and relies on a pending invoke still firing while its
// object is inactive.
void DisablePoliceSpawnPoint::OnDisable() { invoke("ShowPoint", 15.0f); }

void DisablePoliceSpawnPoint::ShowPoint() { gameObject().setActive(true); }

void DisablePoliceCars::reflect(engine::ClassInfo& info) { info.method<&DisablePoliceCars::HideCar>("HideCar"); }

// Counted from Start, so the 30 s run once for each car, not again if it is shown later.
void DisablePoliceCars::Start() { invoke("HideCar", 30.0f); }

void DisablePoliceCars::HideCar() { gameObject().setActive(false); }

} // namespace game
