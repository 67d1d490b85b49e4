// The hero's guns: the robot's four guns fired from an aiming camera through the screen centre, the
// helicopter's gun, a stand-alone crosshair, a turntable, and the aiming camera's marker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collision.h"
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/core/Controls.h"
#include "game/hero/GunHits.h"

namespace game {

// The robot's gun; sits with FireManagerScript, which enables it in shooting mode.
class bulletInstantiation : public engine::Behaviour<bulletInstantiation> {
public:
    static constexpr std::string_view className = "bulletInstantiation";
    static void reflect(engine::ClassInfo& info);
    static constexpr float kBulletSpeed = 400.0f;
    static constexpr float kBulletLife = 3.0f;

    std::vector<engine::PrefabRef> bullet; // one per gun
    engine::Ref<engine::GameObject> spawner;
    engine::TextureRef crosshairImage;
    engine::Ref<engine::GameObject> FireCamera;
    std::vector<float> fireRate; // seconds between shots, one per gun
    float nextFire = 0.0f;
    bool FirePressed = false;
    engine::Ref<engine::Camera> mycamera;
    bool once = false;
    engine::Ref<engine::GameObject> newBall;
    // A held on-screen button (or key) of this name is the fire control: FireFunction when it goes
    // down, StopFire when it comes up. Empty: only the controls' own calls.
    std::string fireButton{controls::button(controls::Act::Fire)};

    // Energy drained per second of frame time by each shot, per gun.
    static constexpr float kDrain[4] = {0.0f, 5.0f, 0.1f, 0.2f};

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void FireFunction() { FirePressed = true; }
    void StopFire() { FirePressed = false; }
    void ResetOnce() { once = false; }

    // What a shot now would hit (none: nothing), and whether the crosshair marks it as a target.
    engine::Ref<engine::GameObject> aimed;
    bool onTarget() const;

private:
    std::optional<engine::RaycastHit> shoot();
    engine::GameObject& launch(glm::vec3 target, bool turn);
    void keyFShot();
    void buttonShot();
    void hitRule(engine::GameObject& hit, GunPath path);
};

// The helicopter's gun.
class HeliFireHandler : public engine::Behaviour<HeliFireHandler> {
public:
    static constexpr std::string_view className = "HeliFireHandler";
    static void reflect(engine::ClassInfo& info);
    static constexpr int32_t kStructureDamage = 20; // what a shot does to a structure with hit points

    engine::PrefabRef bullet;
    engine::Ref<engine::GameObject> spawner;
    engine::Ref<engine::GameObject> FireCamera;
    float fireRate = 0.2f;
    float nextFire = 0.0f;
    bool FirePressed = false;
    engine::AudioClipRef fireSound;
    engine::Ref<engine::UiRect> crosshairImage;
    engine::Ref<engine::Camera> cam;
    engine::Ref<engine::GameObject> muzzle;
    engine::Ref<engine::Camera> mycamera;
    std::string fireButton{controls::button(controls::Act::HeliFire)};

    void Start() override;
    void Update() override;
    void OnGUI() override;

    void FireFunction() { FirePressed = true; }
    void StopFire() { FirePressed = false; }

    // How far along the muzzle's line the aim reaches when it meets nothing.
    static constexpr float kAimReach = 400.0f;
    // Where on the screen the gun points (pixels from the top-left); the crosshair and the shot's ray go there.
    glm::vec2 aimPoint();
    engine::Ref<engine::GameObject> aimed;
    bool onTarget() const;

private:
    void fireControls();
    std::optional<engine::RaycastHit> shoot(bool logName);
    engine::GameObject& launch(glm::vec3 target, bool turn);
    void structureRule(engine::GameObject& hit);
    void keyFShot();
    void buttonShot();
};

// A crosshair drawn at the screen centre.
class CrossHairScript : public engine::Behaviour<CrossHairScript> {
public:
    static constexpr std::string_view className = "CrossHairScript";
    static void reflect(engine::ClassInfo&) {}

    engine::TextureRef crosshair;
    engine::ScreenRect position;

    void Update() override;
    void OnGUI() override;
};

// Turns its object 3 degrees a frame about the vertical axis (a showroom turntable).
class CharacterRotation : public engine::Behaviour<CharacterRotation> {
public:
    static constexpr std::string_view className = "CharacterRotation";
    static void reflect(engine::ClassInfo&) {}
    void Update() override;
};

// Marks the aiming camera; it has no behaviour of its own.
class CameraScriptFire : public engine::Behaviour<CameraScriptFire> {
public:
    static constexpr std::string_view className = "CameraScriptFire";
    static void reflect(engine::ClassInfo&) {}
};

} // namespace game
