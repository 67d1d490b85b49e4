// Gives the walking robot its melee kit: the melee controller (without a second walk), the punching fist,
// the kicking foot, the enemy-near zone, sprint, the slam/punch sound, and the kick and gun control object.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene/Prefab.h"

namespace engine {
class Runtime;
class GameObject;
} // namespace engine

namespace game {
class RobotMeleeController;
class FireManagerScript;
class hittingScript;
class sprinthandler;
class bulletInstantiation;
class HeliFireHandler;
} // namespace game

namespace content::hero {

// What rigMelee made, for the scene to wire its controls to.
struct MeleeRig {
    game::RobotMeleeController* controller = nullptr;
    engine::GameObject* fist = nullptr;        // tagged "Punch"
    engine::GameObject* kickFoot = nullptr;    // carries KickScript
    game::hittingScript* enemyNear = nullptr;  // set its `Kick` to the object to show near enemies
    game::sprinthandler* sprint = nullptr;     // held on-screen button "Sprint", or StartSprint/StopSprint
    // FireManagerScript (Kick, DontKick, GunChanger, ShootStart, ShootEnd) and the robot's gun
    // bulletInstantiation (FireFunction, StopFire) live here. The scene sets the controls:
    // fire->fireButton1, fireButton2, PunchButton, GunChangerButton, and fire->Guns' icon names if others.
    engine::GameObject* fireManager = nullptr;
    game::FireManagerScript* fire = nullptr;
    game::bulletInstantiation* gun = nullptr;
    engine::GameObject* fireCamera = nullptr; // the aiming camera over the right shoulder, shown in shooting mode
};

// Call after rigRobot: the robot keeps walking with MoveBehaviour. `normalCamera` is the follow camera
// that shooting mode swaps out (the scene may also set rig.fire->NormalCam later).
MeleeRig rigMelee(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject* normalCamera = nullptr);

// The helicopter's gun: HeliFireHandler on `heli` with a nose muzzle, `heliCamera` as its aiming camera,
// and a crosshair under `crosshairParent` (the flying controls' canvas) that marks where the nose points.
// The scene binds the fire control to FireFunction/StopFire; key F fires too.
game::HeliFireHandler* rigHelicopterGun(engine::Runtime& rt, engine::GameObject& heli, engine::GameObject& heliCamera,
                                        engine::GameObject* crosshairParent);

// The effects the slam and the punch leave where they land.
engine::PrefabRef slamEffect(engine::Runtime& rt);
engine::PrefabRef punchEffect(engine::Runtime& rt);

// Makes an object slammable and punchable: JumpHandler on it (its solid collider meets the landing hero)
// and a child "PunchVolume" (tagged "Particle", so shots pass) with PunchHandler and a trigger box of
// `punchVolume` (local size) for the fist to enter. On a structure's part both bring the structure down.
void makeStrikeable(engine::GameObject& target, glm::vec3 punchVolume);

// The same for people and machines standing on the street that are shorter than the robot: their punch
// volume (`footprint` across, local x and z) rises from their feet to the top of the fist's swing.
void makeStrikeableFromBelow(engine::GameObject& target, glm::vec2 footprint);

} // namespace content::hero
