// Components that stood unused until the scenes placed them: the aiming view's sight ring, the shop's turntable
// and the street lamps that stray enemy fire shoots out. Each is checked in the scene as the game builds it.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/ui/Gui.h"
#include "game/combat/DamageManager.h"
#include "game/hero/HeroGuns.h"
#include "kits/flight/WeaponLauncher.h"
#include "tests/support/GameFixture.h"

using testing_support::GameFixture;

namespace {

size_t drawnWith(engine::Runtime& rt, const std::string& textureName, engine::ScreenRect* where = nullptr)
{
    size_t n = 0;
    for (const auto& c : engine::gui::commands(rt))
        if (c.kind == engine::gui::Command::Kind::Texture && c.texture && c.texture->name == textureName) {
            ++n;
            if (where)
                *where = c.rect;
        }
    return n;
}

} // namespace

// Key 1 enters shooting mode: the ring sits round the gun's cross at the screen's centre, and goes with the mode.
TEST(PlacedComponents, TheAimingViewDrawsItsSightRingAtTheCentreOnlyInShootingMode)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    EXPECT_EQ(drawnWith(f.runtime(), "SightRing"), 0u) << "no sight before shooting mode";
    f.runtime().input().press("1");
    f.frame(2);
    ASSERT_TRUE(f.shown("Player/FireCam"));
    engine::ScreenRect ring, cross;
    ASSERT_EQ(drawnWith(f.runtime(), "SightRing", &ring), 1u);
    ASSERT_EQ(drawnWith(f.runtime(), "Crosshair", &cross), 1u);
    EXPECT_FLOAT_EQ(ring.center().x, cross.center().x);
    EXPECT_FLOAT_EQ(ring.center().y, cross.center().y);
    EXPECT_GT(ring.w, cross.w) << "the ring goes round the cross";
    f.click("Pause");
    f.frame();
    EXPECT_EQ(drawnWith(f.runtime(), "SightRing"), 0u) << "a panel that stops the game covers the sight";
    f.click("Resume");
    f.runtime().input().press("2");
    f.frame(2);
    EXPECT_EQ(drawnWith(f.runtime(), "SightRing"), 0u) << "the sight goes with shooting mode";
}

// The shop's robot on show turns 3 degrees a frame, and the turntable stands still once the shop is left.
TEST(PlacedComponents, TheShopsRobotTurnsOnItsTurntable)
{
    GameFixture f;
    f.load("MainMenu");
    f.click("Agree");
    f.frame();
    f.click("Play");
    f.frame();
    ASSERT_TRUE(f.shown("Canvas/characterScreen"));
    engine::GameObject& stage = f.object("characterPreview");
    ASSERT_TRUE(stage.getComponent<game::CharacterRotation>());
    const float before = stage.transform().eulerAngles().y;
    f.frame(5);
    float turned = stage.transform().eulerAngles().y - before;
    turned -= 360.0f * std::floor(turned / 360.0f);
    EXPECT_NEAR(turned, 15.0f, 0.01f);
    f.click("Next");
    f.frame();
    ASSERT_TRUE(f.shown("Canvas/levelScreen"));
    EXPECT_FALSE(f.shown("characterPreview"));
    const float left = stage.transform().eulerAngles().y;
    f.frame(5);
    EXPECT_FLOAT_EQ(stage.transform().eulerAngles().y, left);
}

// The lamps of every level take an enemy gun's stray shot as a plain amount: four put one out in sparks. The same
// shot leaves a comrade and a structure the player is sent to wreck as they were.
TEST(PlacedComponents, StrayEnemyFireShootsOutAStreetLampAndSparesTheRest)
{
    GameFixture f;
    f.playLevel(1);
    f.click("ObjectiveOK");
    f.confirmMission();
    f.frame();
    for (int level = 1; level <= 10; ++level)
        for (int i = 0; i < 8; ++i) {
            engine::GameObject* lamp = f.runtime().findPath("Level" + std::to_string(level) + "/StreetLight" + std::to_string(i));
            ASSERT_TRUE(lamp) << level << " " << i;
            EXPECT_TRUE(lamp->getComponent<game::DamageManagerLite>()) << lamp->name();
        }
    auto launchers = f.runtime().findObjectsOfType<kits::WeaponLauncher>();
    ASSERT_FALSE(launchers.empty());
    kits::WeaponLauncher& gun = *launchers.front();
    ASSERT_TRUE(gun.onHit) << "the scene gives its gunners a hit rule";
    auto shoot = [&](engine::GameObject& target) {
        gun.onHit(kits::WeaponHit{&target, target.transform().position(), {0, 0, 1}, gun.damage, &gun.gameObject()});
    };

    engine::GameObject& comrade = *f.runtime().findAllWithTag("Enemy").front();
    const int comradeHp = comrade.getComponent<game::DamageManager>()->HP;
    engine::GameObject* structure = nullptr;
    for (auto* d : f.runtime().findAllWithTag("Destroyable"))
        if (d->getComponent<game::DamageManager>() && d->activeInHierarchy())
            structure = d;
    ASSERT_TRUE(structure);
    const int structureHp = structure->getComponent<game::DamageManager>()->HP;
    for (int i = 0; i < 4; ++i) {
        shoot(comrade);
        shoot(*structure);
    }
    EXPECT_EQ(comrade.getComponent<game::DamageManager>()->HP, comradeHp);
    EXPECT_EQ(structure->getComponent<game::DamageManager>()->HP, structureHp);

    engine::GameObject& lamp = *f.runtime().findPath("Level1/StreetLight3");
    for (int i = 0; i < 3; ++i)
        shoot(lamp);
    f.frame();
    ASSERT_TRUE(f.runtime().findPath("Level1/StreetLight3")) << "three shots leave it lit";
    EXPECT_EQ(f.runtime().findAllPath("Sparks").size(), 0u);
    shoot(*f.runtime().findPath("Level1/StreetLight3"));
    f.frame();
    EXPECT_FALSE(f.runtime().findPath("Level1/StreetLight3")) << "the fourth puts it out";
    EXPECT_EQ(f.runtime().findAllPath("Sparks").size(), 1u);
    f.frame(3 * 60);
    EXPECT_EQ(f.runtime().findAllPath("Sparks").size(), 0u) << "the sparks clear themselves away";
}
