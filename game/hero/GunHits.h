// What a gun's shot does to what it hits, by the hit object's tag, for each of the four firing paths.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/scene/GameObject.h"

namespace game {

// The robot's gun and the helicopter's, each fired by key F or by its fire control.
enum class GunPath : uint8_t { RobotKey, RobotControl, HeliKey, HeliControl };

struct GunHit {
    enum class Act : uint8_t {
        None,
        Damage, // "ApplyDamage" of 20; the robot gun carries it out (the owner and the key-F hold are its own)
        Strike, // a blow on the structure itself; the robot gun carries it out
        Die,    // the animator's bool "Die"
        Death,  // the animator's state "Death"
    };
    Act act = Act::None;
    float destroyAfter = 0.0f; // seconds; 0 leaves the object standing
    bool stars = false;
    std::string_view log; // written first
};

// The rule for a hit on that path; Act::None when the gun leaves that object alone.
const GunHit& gunHit(const engine::GameObject& hit, GunPath path);

// Carries out what every gun does alike: the log line, "Die" or "Death", the removal, the stars.
// Damage and Strike are left to the caller, to do after.
void applyGunHit(engine::Component& gun, const GunHit& rule, engine::GameObject& hit);

} // namespace game
