// The robot's kick control and its shooting mode with the gun changer.
#pragma once

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Widgets.h"
#include "game/core/Controls.h"

namespace game {

class FireManagerScript : public engine::Behaviour<FireManagerScript> {
public:
    static constexpr std::string_view className = "FireManagerScript";
    static void reflect(engine::ClassInfo& info);

    // What every script of one runtime sees alike.
    struct Shared {
        // The two-second kick window opened by Kick.
        bool ShouldKick = false;
        // Shooting mode was just entered; the melee controller's fire hook consumes it.
        bool StartShooting = false;
        // Shooting mode has been left.
        bool AnimationEnd = false;
        // The selected gun, 0..3.
        int currentGun = 0;
    };
    static Shared& shared(engine::Runtime& rt);

    static constexpr float kKickWindow = 2.0f;

    engine::Ref<engine::GameObject> Cube2; // shown by Kick
    // An on-screen button holding this named button kicks when pressed; empty: only calls of Kick.
    std::string kickButton{controls::button(controls::Act::Kick)};

    engine::Ref<engine::GameObject> Player;
    engine::Ref<engine::GameObject> FireCam;
    engine::Ref<engine::GameObject> NormalCam;
    std::vector<std::string> Guns; // five icons: the empty slot, then the four guns
    engine::Ref<engine::GameObject> fireButton1;
    engine::Ref<engine::GameObject> fireButton2;
    engine::Ref<engine::GameObject> PunchButton;
    engine::Ref<engine::Button> GunChangerButton;
    std::vector<engine::Ref<engine::GameObject>> GunsObjects; // four gun models on the hero
    int count = 0;
    bool startFire = false;
    engine::Ref<engine::Image> gunchangerImage;

    void Start() override;
    void Update() override;

    void Kick();
    void DontKick();

    void GunChanger();
    void ShootStart();
    void ShootEnd();
};

} // namespace game
