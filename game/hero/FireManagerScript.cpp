// Kick control, shooting mode and gun changer.
#include "game/hero/FireManagerScript.h"

#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/animation/Animator.h"
#include "engine/input/Input.h"
#include "engine/messages/Fields.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Controls.h"
#include "game/core/Tags.h"
#include "game/hero/HeroGuns.h"
#include "game/hero/MeleeAim.h"

namespace game {

namespace {

using Shared = FireManagerScript::Shared;

// Looks the hero up by tag on each call, so no reference is kept from one call to the next. It
// needs an object tagged Player that carries an Animator.
engine::Animator& playerAnimator(engine::Runtime& rt)
{
    return *rt.findWithTag(tags::Player)->getComponent<engine::Animator>();
}

} // namespace

// bulletInstantiation reads currentGun through here to pick its fire rate, bullet and drain.
FireManagerScript::Shared& FireManagerScript::shared(engine::Runtime& rt) { return rt.state<Shared>(); }

void FireManagerScript::reflect(engine::ClassInfo& info)
{
    info.method<&FireManagerScript::Kick>("Kick")
        .method<&FireManagerScript::DontKick>("DontKick")
        .method<&FireManagerScript::GunChanger>("GunChanger")
        .method<&FireManagerScript::ShootStart>("ShootStart")
        .method<&FireManagerScript::ShootEnd>("ShootEnd")
        .field("Cube2", &FireManagerScript::Cube2)
        .field("kickButton", &FireManagerScript::kickButton)
        .field("Player", &FireManagerScript::Player)
        .field("FireCam", &FireManagerScript::FireCam)
        .field("NormalCam", &FireManagerScript::NormalCam)
        .field("fireButton1", &FireManagerScript::fireButton1)
        .field("fireButton2", &FireManagerScript::fireButton2)
        .field("PunchButton", &FireManagerScript::PunchButton)
        .field("GunChangerButton", &FireManagerScript::GunChangerButton)
        .field("GunsObjects", &FireManagerScript::GunsObjects)
        .field("gunchangerImage", &FireManagerScript::gunchangerImage)
        .optional() // taken from GunChangerButton when unset
        .field("count", &FireManagerScript::count)
        .field("startFire", &FireManagerScript::startFire);
}

void FireManagerScript::Start()
{
    // Zero is the empty slot. currentGun is not touched, so the shared state keeps whatever gun it
    // held before.
    count = 0;
    startFire = false;
    // A scene that wires its controls after the first frame gets the image at the first change.
    if (auto* button = GunChangerButton.tryGet())
        gunchangerImage = button->gameObject().getComponent<engine::Image>();
}

void FireManagerScript::Update()
{
    auto& in = runtime().input();
    if (!kickButton.empty() && in.getButtonDown(kickButton))
        Kick();
    using controls::Act;
    // 5 keeps its kick swing and changes the gun, as 换 does; 1 and 2 are 枪 and 收.
    if (controls::pressed(runtime(), Act::GunChange)) {
        // Plays the swing alone: calling Kick here would also strike, show Cube2 and open the kick
        // window.
        playerAnimator(runtime()).play("Kick");
        GunChanger();
    }
    if (controls::pressed(runtime(), Act::ShootOn))
        ShootStart();
    // Read after ShootOn, so pressing both in one frame leaves shooting mode off.
    if (controls::pressed(runtime(), Act::ShootOff))
        ShootEnd();
}

void FireManagerScript::Kick()
{
    playerAnimator(runtime()).play("Kick");
    // A hero without MeleeAim still gets the swing and the window; only the strike is skipped.
    if (auto* hero = runtime().findWithTag(tags::Player).tryGet())
        if (auto aim = hero->getComponent<MeleeAim>())
            aim->strike(MeleeAim::Strike::Kick);
    Cube2->setActive(true);
    shared(runtime()).ShouldKick = true;
    // A second Kick inside the window does not stretch it: the first DontKick still closes it.
    invoke("DontKick", kKickWindow);
}

// With kicks at 0 s and 1.5 s the flag drops at 2 s, leaving the second kick half a second of it.
void FireManagerScript::DontKick() { shared(runtime()).ShouldKick = false; }

// Steps count through 1, 2, 3, 4 and back to 0. At count 3 the icon is Guns[3], while currentGun
// and the model index are both 2, because only the icons have an entry for the empty slot.
void FireManagerScript::GunChanger()
{
    ++count;
    if (count < 5) {
        fireButton1->setActive(true);
        fireButton2->setActive(true);
        PunchButton->setActive(false);
    } else {
        count = 0;
        fireButton1->setActive(false);
        fireButton2->setActive(false);
        PunchButton->setActive(true);
    }
    // The empty slot keeps the last gun selected.
    if (count > 0)
        shared(runtime()).currentGun = count - 1;
    if (!gunchangerImage.valid())
        gunchangerImage = GunChangerButton->gameObject().getComponent<engine::Image>();
    // at() throws if Guns has no entry for this count, and by then count, the buttons and
    // currentGun have already changed.
    gunchangerImage->texture = Guns.at(static_cast<size_t>(count));
    // At count 0 no index matches, so every model is hidden. A list shorter than four is accepted.
    for (size_t i = 0; i < GunsObjects.size() && i < 4; ++i)
        GunsObjects[i]->setActive(count > 0 && static_cast<int>(i) == count - 1);
}

void FireManagerScript::ShootStart()
{
    // A repeated start must not raise StartShooting again once it has been consumed, nor turn this
    // object again.
    if (startFire)
        return;
    startFire = true;
    FireCam->setActive(true);
    NormalCam->setActive(false);
    getComponent<bulletInstantiation>()->setEnabled(true);
    shared(runtime()).StartShooting = true;
    shared(runtime()).AnimationEnd = false;
    transform().setRotation(Player->transform().rotation());
    logInfo(shared(runtime()).AnimationEnd ? "True" : "False");
}

// Unlike ShootStart this has no guard: a call outside shooting mode still raises AnimationEnd and
// straightens the hero.
void FireManagerScript::ShootEnd()
{
    shared(runtime()).AnimationEnd = true;
    startFire = false;
    FireCam->setActive(false);
    NormalCam->setActive(true);
    getComponent<bulletInstantiation>()->setEnabled(false);
    shared(runtime()).StartShooting = false;
    // Stood upright on its own heading (aiming may have tipped it), and the follow camera set behind it.
    engine::Transform& hero = Player->transform();
    const glm::vec3 f = hero.forward();
    // Only the horizontal part of forward counts: (0, 0, 1) gives 0 degrees, (1, 0, 0) gives 90,
    // and a downward tilt changes neither.
    const float yaw = glm::degrees(std::atan2(f.x, f.z));
    hero.setEulerAngles({0.0f, yaw, 0.0f});
    // Has to follow setEulerAngles, or the camera would take over the hero's tilt.
    NormalCam->transform().setRotation(hero.rotation());
}

} // namespace game
