// The gameplay scene as the game builds it, played with a player's inputs only: keys, and touches on the
// on-screen controls at the places they are drawn.
#pragma once

#include <string>

#include <glm/vec2.hpp>

#include "engine/animation/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Canvas.h"
#include "game/hero/AnimatorPlayerScript.h"
#include "game/hero/FireManagerScript.h"
#include "game/hero/HeroGuns.h"
#include "game/hero/MeleeStrikes.h"
#include "game/hero/MoveBehaviour.h"
#include "game/hero/RobotMeleeController.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

class HeroPlay : public GameFixture {
public:
    HeroPlay()
    {
        playLevel(1);
        click("ObjectiveOK");
        confirmMission(); // the level's message, read at once, as it stops time a second into play
        frame(30); // the hero lands on its start marker
    }

    engine::GameObject& robot() { return object("Player"); }
    engine::GameObject& heli() { return object("PlayerCar"); }
    engine::Animator& animator() { return *robot().getComponent<engine::Animator>(); }
    game::MoveBehaviour& walker() { return *robot().getComponent<game::MoveBehaviour>(); }
    game::RobotMeleeController& melee() { return *robot().getComponent<game::RobotMeleeController>(); }
    game::FireManagerScript& guns() { return *object("Player/fireManager").getComponent<game::FireManagerScript>(); }
    game::bulletInstantiation& gun() { return *object("Player/fireManager").getComponent<game::bulletInstantiation>(); }
    game::HeliFireHandler& heliGun() { return *heli().getComponent<game::HeliFireHandler>(); }
    game::AnimatorPlayerScript& change()
    {
        return *object("Transformation").getComponent<game::AnimatorPlayerScript>();
    }

    // The one shown on-screen control of that name, wherever the canvas holds it.
    engine::GameObject* control(const std::string& name)
    {
        engine::GameObject* found = nullptr;
        for (auto* r : rt->findObjectsOfType<engine::UiRect>())
            if (r->gameObject().name() == name) {
                EXPECT_EQ(found, nullptr) << "two shown controls named " << name;
                found = &r->gameObject();
            }
        return found;
    }
    glm::vec2 centre(const std::string& name)
    {
        engine::GameObject* c = control(name);
        if (!c)
            throw std::runtime_error("no shown control " + name);
        return ui().rectOf(*c->getComponent<engine::UiRect>()).center();
    }
    engine::UiSystem& ui() { return rt->service<engine::UiSystem>(); }
    void drag(glm::vec2 by) { ui().pointerMove(0, touchedAt_ + by); }
    void letGo() { ui().pointerUp(0, touchedAt_); }
    void touchAt(const std::string& name)
    {
        touchedAt_ = centre(name);
        ui().pointerDown(0, touchedAt_);
    }
    void tap(const std::string& name)
    {
        touchAt(name);
        frame();
        letGo();
        frame();
    }

    // Into the helicopter, as a player does it: 变, then the change's 2.6 seconds.
    void fly()
    {
        tap("TransformButton");
        for (int i = 0; i < 400 && !heli().activeInHierarchy(); ++i)
            frame();
        ASSERT_TRUE(heli().activeInHierarchy());
        frame(30);
    }

private:
    glm::vec2 touchedAt_{0.0f};
};

} // namespace testing_support
