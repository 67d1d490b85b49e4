// Damage, death and the wreck.
#include "game/combat/DamageManager.h"

#include "engine/audio/AudioService.h"
#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Random.h"
#include "engine/runtime/Runtime.h"
#include "game/combat/Names.h"
#include "game/combat/RandomRotation.h"
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"
#include "game/feedback/Debris.h"
#include "game/feedback/Feedback.h"

namespace game {

namespace {
// Keeps hit points and carries out death. In DamageManager, ApplyDamage plays a sound, subtracts,
// starts the fire below half health, and at 0 or less calls Dead for the wreck before telling the
// object's own components through "OnDead". Start records the full hit points that the fire
// threshold and restore depend on. DamageManagerLite follows the same path with a plain float, but
// sends no death message and gives its effect no motion.
void playRandomAt(engine::Component& self, const std::vector<engine::AudioClipRef>& clips)
{
    if (clips.empty())
        return;
    auto& rt = self.runtime();
    // The index relies on the integer range leaving out its upper bound: three clips give 0, 1 or
    // 2.
    const auto& clip = clips[static_cast<size_t>(rt.random().range(0, static_cast<int>(clips.size())))];
    rt.service<engine::AudioService>().playClipAtPoint(clip, self.transform().position());
}
} // namespace

void DamageManager::reflect(engine::ClassInfo& info)
{
    info.method<&DamageManager::ApplyDamage>("ApplyDamage")
        .method<&DamageManager::RestoreOnce>("RestoreOnce")
        .field("HP", &DamageManager::HP)
        .field("HPmax", &DamageManager::HPmax)
        .field("OnFireParticle", &DamageManager::OnFireParticle)
        .optional() // only some burn when hurt
        .field("HitSound", &DamageManager::HitSound)
        .field("Effect", &DamageManager::Effect)
        .optional() // the wreck left behind, where there is one
        .field("onceInstallment", &DamageManager::onceInstallment)
        .field("onceEnemy", &DamageManager::onceEnemy);
}

void DamageManager::Start()
{
    // The starting HP defines the maximum, so an HPmax loaded through reflect is overwritten here.
    HPmax = HP;
    if (auto* fire = OnFireParticle.tryGet())
        fire->stop();
}

void DamageManager::ApplyDamage(const DamagePackage& dm)
{
    if (HP < 0)
        return; // already past dead; an object at exactly 0 still takes the hit
    playRandomAt(*this, HitSound);
    HP -= dm.Damage;
    // Only the hero's blows do harm to what counts toward a target; the enemies' shots carry none.
    if (dm.Damage > 0 && (gameObject().compareTag(tags::Enemy) || gameObject().compareTag(tags::Destroyable)))
        feedback::hitLanded(runtime(), transform().position(), HP <= 0);
    // The half is cut to a whole number and the test is strict: with HPmax 100 the fire starts at
    // 49, not 50; with 25 the threshold is 12, so it starts at 11.
    if (auto* fire = OnFireParticle.tryGet(); fire && HP < static_cast<int32_t>(HPmax * 0.5f))
        fire->play();
    if (HP > 0)
        return;
    // Destruction requested in Dead must not take effect at once, because the lines below still
    // use this object's tag, fields and components.
    Dead();
    if (gameObject().compareTag(tags::Destroyable) && !onceInstallment) {
        logInfo("Installment destroyed");
        onceInstallment = true;
        countStructure(gameObject()); // a shot that hit it may have counted it already
        invoke(names::RestoreOnce, 2.0f);
    } else if (gameObject().compareTag(tags::Enemy) && !onceEnemy) {
        onceEnemy = true;
        invoke(names::RestoreOnce, 2.0f);
    }
    // A further hit while HP is exactly 0 sends this again, so receivers that count must guard
    // themselves, as EnemyDead does with counted_.
    engine::send(gameObject(), names::OnDead, dm.Owner, engine::Receiver::NotRequired);
}

void DamageManager::Dead()
{
    auto& rt = runtime();
    if (Effect) {
        // The debris field may be absent; the wreck is still spawned without it.
        if (auto* debris = DebrisField::of(rt)) {
            debris->blast(transform().position() + glm::vec3(0, 1, 0), 1.0f);
            debris->burn(transform().position(), debris->burnSeconds);
        }
        engine::GameObject& wreck = rt.instantiate(*Effect, transform().position(), transform().rotation());
        auto mine = getComponent<engine::Rigidbody>();
        auto theirs = wreck.getComponent<engine::Rigidbody>();
        // Motion passes on only when both objects have a Rigidbody; the wreck then keeps the dying
        // object's velocity and gets a random twist.
        if (mine && theirs) {
            theirs->setVelocity(mine->velocity());
            glm::vec3 spin = engine::Transform::toEuler(randomRotation(rt.random()));
            theirs->addTorque(spin * static_cast<float>(rt.random().range(100, 2000)));
        }
    }
    rt.destroy(gameObject());
}

void DamageManager::restore()
{
    HP = HPmax;
    if (auto* fire = OnFireParticle.tryGet())
        fire->stop();
}

void DamageManager::RestoreOnce()
{
    onceInstallment = false;
    onceEnemy = false;
}

void DamageManagerLite::reflect(engine::ClassInfo& info)
{
    info.method<&DamageManagerLite::ApplyDamage>("ApplyDamage")
        .field("HP", &DamageManagerLite::HP)
        .field("hitsound", &DamageManagerLite::hitsound)
        .field("effect", &DamageManagerLite::effect)
        .optional();
}

void DamageManagerLite::ApplyDamage(const float& damage)
{
    playRandomAt(*this, hitsound);
    HP -= damage;
    // Exactly 0 is death here too: hits of 40 take 100 to 60, then 20, then -20, and the third one
    // kills.
    if (HP <= 0.0f)
        Dead();
}

void DamageManagerLite::Dead()
{
    // The effect takes its place and rotation from this object, so it is spawned before the
    // removal; with none set the object simply goes.
    if (effect)
        runtime().instantiate(*effect, transform().position(), transform().rotation());
    runtime().destroy(gameObject());
}

} // namespace game
