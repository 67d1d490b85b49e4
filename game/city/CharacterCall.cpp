// Police officer: chase, pistol by stopping distance, the 30 s and 5 s removals, death on the second call, firing.
#include "game/city/CharacterCall.h"

#include <glm/geometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/messages/Fields.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/runtime/Runtime.h"
#include "game/city/CityHelpers.h"
#include "game/core/Tags.h"
#include "game/feedback/Feedback.h"
#include "game/level/StarsReward.h"
#include "game/core/AnimatorParams.h"

namespace game {

void CharacterCall::reflect(engine::ClassInfo& info)
{
    info.method<&CharacterCall::GoTrue>("GoTrue")
        .method<&CharacterCall::InstantiateMuzleFlash>("InstantiateMuzleFlash")
        .field("Pistol", &CharacterCall::Pistol)
        .field("Tracer", &CharacterCall::Tracer)
        .optional() // without one the flash alone shows the shot
        .field("hide", &CharacterCall::hide)
        .field("Go", &CharacterCall::Go)
        .field("StartFiring", &CharacterCall::StartFiring);
}

void CharacterCall::Start()
{
    agent = getComponent<engine::NavMeshAgent>();
    player = runtime().findWithTag(tags::Player);
    Go = false;
}

void CharacterCall::Update()
{
    // A dead officer plays its death where it fell instead of running on.
    if (!Go || dead_)
        return;
    // The form the hero shows now, as for every enemy: an officer placed in the level saw the robot
    // at the start and would chase its hidden body when the hero flies, drawn and firing at no one.
    player = runtime().findWithTag(tags::Player);
    if (!player)
        return; // shot down
    engine::GameObject& target = *player;
    const glm::vec3 at = target.transform().position();
    city::faceYaw(transform(), at);
    auto animator = getComponent<engine::Animator>();
    animator->setBool(params::Run, true);
    agent->setDestination(city::groundPoint(runtime(), at, transform().position().y));
    if (glm::distance(transform().position(), at) <= agent->stoppingDistance) {
        Pistol->setActive(true);
        if (!hide) {
            runtime().destroy(gameObject(), 30.0f);
            hide = true;
            // Officers open fire once they first reach pistol range, until the hero touches them.
            StartFiring = true;
        }
        if (StartFiring)
            fire(target);
    } else {
        Pistol->setActive(false);
        animator->setBool(params::GunFire, false);
        // Restarting the state every frame would freeze its first pose.
        if (!animator->currentState(0).isName("Running"))
            animator->play("Running");
    }
}

void CharacterCall::fire(engine::GameObject& target)
{
    auto& rt = runtime();
    getComponent<engine::Animator>()->setBool(params::GunFire, true);
    engine::GameObject& muzzle = city::childAt(*Pistol, 0);
    // Aim at the middle of the hero's body, not at its feet.
    glm::vec3 aim = target.transform().position();
    if (auto body = target.getComponent<engine::Collider>())
        aim = body->bounds().center();
    const glm::vec3 from = muzzle.transform().position();
    muzzle.transform().setRotation(city::lookRotation(aim - from));
    auto hit = rt.service<engine::PhysicsWorld>().raycast(from, muzzle.transform().forward(), 2500.0f);
    if (rt.time().time() <= FireRate || city::holdingFire(rt))
        return;
    FireRate = nextFire;
    // The drain is scaled by frame time, so a stopped game lands no hits and logs none.
    if (rt.time().deltaTime() <= 0.0f)
        return;
    if (hit && hit->gameObject && hit->gameObject->compareTag(tags::Player)) {
        city::healthBar(rt).addFill(-rt.time().deltaTime() * 0.02f);
        logInfo("PlayerHitted");
        feedback::heroHurt(rt, transform().position());
        if (!city::childAt(*Pistol, 1).activeSelf()) {
            InstantiateMuzleFlash();
            if (Tracer) {
                engine::GameObject& t = rt.instantiate(*Tracer, from, muzzle.transform().rotation());
                t.transform().setLocalScale(t.transform().localScale() * glm::vec3(1.0f, 1.0f, hit->distance));
                rt.destroy(t, 0.08f);
            }
        }
    }
}

void CharacterCall::InstantiateMuzleFlash()
{
    city::childAt(*Pistol, 1).setActive(true);
    getComponent<engine::AudioSource>()->play();
    startCoroutine(hideFlashAfter(0.5f));
}

engine::Routine CharacterCall::hideFlashAfter(float s)
{
    co_await engine::seconds(s);
    city::childAt(*Pistol, 1).setActive(false);
}

void CharacterCall::GoTrue()
{
    if (Go) {
        dead_ = true;
        if (auto* a = agent.tryGet())
            a->isStopped = true;
        getComponent<engine::Animator>()->play("Death");
        rewardStars(runtime());
        runtime().destroy(gameObject(), 2.0f);
    } else {
        Go = true;
    }
}

void CharacterCall::touched(engine::Collider& other)
{
    if (!other.gameObject().compareTag(tags::Player))
        return;
    StartFiring = false;
    getComponent<engine::AudioSource>()->mute = true;
    runtime().destroy(gameObject(), 5.0f);
}

void CharacterCall::OnTriggerEnter(engine::Collider& other) { touched(other); }
void CharacterCall::OnTriggerExit(engine::Collider& other) { touched(other); }

} // namespace game
