// Hit feedback in the real gameplay scene: what the player sees and hears when the hero is hurt, when its
// blows land, when the ground shakes, when health runs low and when a counter moves.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "content/gameplay/EnemyTemplates.h"
#include "content/gameplay/Population.h"
#include "engine/audio/AudioService.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/city/CharacterCall.h"
#include "game/city/EnemyCombatants.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/StructureHit.h"
#include "game/core/Tags.h"
#include "game/feedback/CameraShake.h"
#include "game/feedback/Feedback.h"
#include "game/feedback/HitMarker.h"
#include "game/feedback/LowBarWarning.h"
#include "game/hero/FireManagerScript.h"
#include "game/level/HealthStaminaHandler.h"
#include "kits/flight/WeaponLauncher.h"
#include "tests/support/GameFixture.h"

using engine::GameObject;
using testing_support::GameFixture;

namespace {

// The spot where gunners and people are put out of the way, 400 units from the origin on both
// ground axes.
constexpr glm::vec3 kFarAway{400.0f, 0.0f, 400.0f};

// Turns seconds into frames at 60 a second and drops any fraction, so 1.5 seconds is 90 frames.
void run(GameFixture& f, float seconds) { f.frame(static_cast<int>(seconds * 60.0f)); }

// Level 1 under way, the hero at its start facing +z, with its two gunners and its people out of the way.
struct Play {
    GameFixture f;
    // Held as references, not raw pointers, because a gunner can be felled during a test: park()
    // skips those no longer valid, and the ground pound test reads valid() to learn that its
    // target is gone.
    std::vector<engine::Ref<GameObject>> gunners;
    glm::vec3 hero{0.0f};

    // The order matters. The level must be loaded and its objective accepted before the gunners
    // are looked up, and they are parked before any further frame runs. The hero's place is read
    // last, after a frame, since the tests set their offsets from it.
    Play()
    {
        f.playLevel(1);
        f.click("ObjectiveOK");
        for (auto* g : f.runtime().findAllWithTag(game::tags::Enemy))
            gunners.emplace_back(g);
        park();
        // Everyone on foot goes to one point 60 units beyond the gunners' row, so the two groups
        // do not overlap.
        for (auto* p : f.runtime().findAllWithTag(game::tags::Pedestrians))
            p->transform().setPosition(kFarAway + glm::vec3(0, 0, 60));
        f.confirmMission();
        f.frame();
        hero = f.object("Player").transform().position();
    }
    // Spreads the gunners along x, 10 units apart: the first goes to x 400, the second to x 410.
    // It can be called again in mid-test to end the firing.
    void park()
    {
        for (size_t i = 0; i < gunners.size(); ++i)
            if (gunners[i].valid())
                gunners[i]->transform().setPosition(kFarAway + glm::vec3(10.0f * static_cast<float>(i), 0, 0));
    }
    engine::Runtime& rt() { return f.runtime(); }
    // Gives the health bar's own image, so a test can set the hero's health by writing its fill
    // amount. The level must be loaded, as no lookup on the way is checked.
    engine::Image& health() { return *rt().findWithTag(game::tags::HealthHandler)->getComponent<game::HealthStaminaHandler>()->HealthBar; }
    float alpha(const std::string& path) { return f.object(path).getComponent<engine::UiRect>()->color.a; }
    // Several objects share this one path, so all of them are collected, lit or not.
    std::vector<GameObject*> arrows() { return rt().findAllPath("Canvas/Feedback/HitArrow"); }
    // An arrow counts as shown by its alpha alone; the unlit ones stay in the scene with alpha 0.
    std::vector<GameObject*> shownArrows()
    {
        std::vector<GameObject*> out;
        for (auto* a : arrows())
            if (a->getComponent<engine::UiRect>()->color.a > 0.0f)
                out.push_back(a);
        return out;
    }
    engine::Camera& camera() { return *rt().service<engine::RenderService>().activeCamera(); }
    // Tells what is playing at this instant, so callers ask after every frame; a short clip could
    // otherwise start and end between two looks.
    bool sounding(const std::string& clip)
    {
        auto playing = rt().service<engine::AudioService>().playing();
        return std::any_of(playing.begin(), playing.end(), [&](const engine::PlayingSound& s) { return s.clip == clip; });
    }
};

glm::vec2 arrowAt(GameObject& arrow) { return arrow.getComponent<engine::UiRect>()->anchoredPosition; }

} // namespace

TEST(HitFeedback, FireFromAGunnerFlashesTheRimAndPointsAnArrowWhereItComesFrom)
{
    Play p;
    const glm::vec3 look = p.camera().transform().forward();
    ASSERT_GT(look.z, 0.8f) << "the cases below take the view along +z, behind the hero";
    // World +z is up on the screen and +x is right, which holds while the camera looks along +z.
    // The texture number grows by two for each quarter turn clockwise: 0 ahead, 2 right, 4 behind,
    // 6 left.
    const struct {
        const char* side;
        glm::vec3 offset;
        glm::vec2 screen; // where round the middle the arrow belongs
        const char* texture;
    } cases[] = {{"ahead", {0, 0, 25}, {0, 1}, "HitArrow0"},
                 {"right", {25, 0, 0}, {1, 0}, "HitArrow2"},
                 {"behind", {0, 0, -25}, {0, -1}, "HitArrow4"},
                 {"left", {-25, 0, 0}, {-1, 0}, "HitArrow6"}};
    // The cases share one scene, so each must leave it as it found it: the gunner is parked and
    // the flash given time to fade before the next begins.
    for (const auto& c : cases) {
        EXPECT_TRUE(p.shownArrows().empty()) << c.side << ": nothing left over from the case before";
        p.gunners[0]->transform().setPosition(p.hero + c.offset);
        float rim = 0.0f;
        // The flash comes and goes within the half second watched, so its peak is kept, not its
        // last value.
        for (int i = 0; i < 30; ++i) {
            p.f.frame();
            rim = std::max(rim, p.alpha("Canvas/Feedback/HitRim"));
        }
        EXPECT_GT(rim, 0.3f) << c.side << ": the screen's rim flashes red";
        auto shown = p.shownArrows();
        // Stops the test here if the count is wrong, since the next lines read the first arrow.
        ASSERT_EQ(shown.size(), 1u) << c.side << ": one shooter, one arrow";
        // Both vectors have length 1, so a dot product above 0.9 allows about 26 degrees of error.
        // That leaves room for the gunner walking while it fires.
        EXPECT_GT(glm::dot(glm::normalize(arrowAt(*shown[0])), c.screen), 0.9f) << c.side;
        EXPECT_EQ(shown[0]->getComponent<engine::Image>()->texture, c.texture) << c.side << ": it points outwards";
        p.park();
        run(p.f, 1.5f);
        EXPECT_EQ(p.alpha("Canvas/Feedback/HitRim"), 0.0f) << c.side << ": out of fire, the flash is gone";
    }
}

TEST(HitFeedback, TwoGunnersOnTwoSidesShowTwoArrows)
{
    Play p;
    ASSERT_EQ(p.gunners.size(), 2u);
    p.gunners[0]->transform().setPosition(p.hero + glm::vec3(-22, 0, 4));
    p.gunners[1]->transform().setPosition(p.hero + glm::vec3(22, 0, 4));
    run(p.f, 2.0f); // they walk and fire meanwhile; each keeps its arrow
    auto shown = p.shownArrows();
    ASSERT_EQ(shown.size(), 2u);
    // The arrows come in no promised order, so the smaller and larger x are compared instead of
    // the first and second.
    const float x0 = arrowAt(*shown[0]).x, x1 = arrowAt(*shown[1]).x;
    EXPECT_LT(std::min(x0, x1), -100.0f) << "one on the left";
    EXPECT_GT(std::max(x0, x1), 100.0f) << "one on the right";
}

TEST(HitFeedback, ShotsAtTheHeroShowAFlashAtTheMuzzleAndATracerThatEndsOnTheHero)
{
    const struct {
        const char* kind;
        const char* gun;
    } shooters[] = {{"EnemyGunner", "Gun"}, {"EnemySoldier", "Rifle"}, {"PoliceOfficer", "Pistol"}};
    for (const auto& [kind, gunName] : shooters) {
        // A new scene for each kind keeps one shooter's tracers out of the next one's count.
        Play p;
        const glm::vec3 at = p.hero + glm::vec3(2, 0, 10);
        // The officer has its own maker; the other two are copies of a template looked up by name.
        GameObject& shooter = std::string(kind) == "PoliceOfficer" ? content::makeOfficer(p.rt(), at, nullptr)
                                                                   : p.rt().instantiate(*content::enemyTemplate(kind), at);
        // Which script a shooter carries depends on its kind, so each is looked for and, if found,
        // told to start at once instead of waiting for the game to set it off.
        if (auto soldier = shooter.getComponent<game::SoliderFightingScript>())
            soldier->StartFighting();
        if (auto officer = shooter.getComponent<game::CharacterCall>())
            officer->GoTrue();
        GameObject* gun = shooter.findChild(gunName);
        ASSERT_NE(gun, nullptr) << kind;
        GameObject& flash = *gun->findChild("MuzzleFlash");
        // Measured once before the loop, which holds good because no input moves the hero during
        // the 90 frames.
        const glm::vec3 body = p.f.object("Player").getComponent<engine::Collider>()->bounds().center();
        bool flashed = false;
        int tracers = 0;
        for (int i = 0; i < 90; ++i) {
            p.f.frame();
            flashed = flashed || flash.activeSelf();
            // This counts sightings, not shots: a streak that lasts three frames adds three. The
            // test needs just one.
            for (auto* t : p.rt().findAllPath("Tracer")) {
                ++tracers;
                const glm::vec3 from = t->transform().position();
                // A dot product above 0.995 keeps the streak within about 6 degrees of the line to
                // the body.
                EXPECT_GT(glm::dot(t->transform().forward(), glm::normalize(body - from)), 0.995f)
                    << kind << ": the streak runs at the middle of the hero's body";
                // The z scale is taken as the streak's length, so it must be shorter than the way
                // from its start to the middle of the body, or it would run through the hero.
                EXPECT_LT(t->transform().localScale().z, glm::distance(from, body)) << kind << ": and ends on it";
            }
        }
        EXPECT_TRUE(flashed) << kind;
        EXPECT_GT(tracers, 0) << kind;
        // Not every gun need have a launcher; hits are checked where there is one.
        if (auto launcher = gun->getComponent<kits::WeaponLauncher>()) {
            EXPECT_GT(launcher->hits(), 0) << kind << ": aimed at the hero, shots strike it";
        }
    }
}

TEST(HitFeedback, AGroundPoundShakesTheViewAndItSettles)
{
    Play p;
    EXPECT_EQ(glm::length(p.camera().shakeOffset), 0.0f);
    const glm::vec3 placeBefore = p.camera().transform().position();
    p.f.click("Attack");
    float most = 0.0f;
    // The pound lands around frame 48, so 90 frames take in both the blow and the strongest part
    // of the shake.
    for (int i = 0; i < 90; ++i) {
        p.f.frame();
        most = std::max(most, glm::length(p.camera().shakeOffset));
    }
    EXPECT_GT(most, 0.1f) << "the pound lands 0.8 s after the press";
    run(p.f, 2.0f);
    EXPECT_EQ(glm::length(p.camera().shakeOffset), 0.0f);
    EXPECT_LT(glm::distance(p.camera().transform().position(), placeBefore), 0.5f)
        << "the shake moves the picture, not the camera";
}

TEST(HitFeedback, ATowerFallingNearbyShakesTheViewOneFarOffDoesNot)
{
    const struct {
        float distance;
        bool shakes;
    } cases[] = {{20.0f, true}, {300.0f, false}};
    for (const auto& c : cases) {
        // Each distance gets its own scene, so the near tower's shake cannot carry over into the
        // far case.
        Play p;
        GameObject& tower = p.f.object("Level1/Tower0");
        tower.transform().setPosition(p.hero + glm::vec3(0, 0, c.distance));
        ASSERT_TRUE(game::strikeStructure(tower, 20, &p.f.object("Player")));
        float most = 0.0f;
        // A third of a second is watched, straight after the blow is struck.
        for (int i = 0; i < 20; ++i) {
            p.f.frame();
            most = std::max(most, glm::length(p.camera().shakeOffset));
        }
        EXPECT_EQ(most > 0.05f, c.shakes) << c.distance << " m away: " << most;
    }
}

TEST(HitFeedback, ABlowThatLandsMarksAndThumpsABlowIntoThinAirDoesNot)
{
    // The same press is made with a gunner 5 units ahead and with nobody in reach, so the second
    // run proves that the mark and thump come from the hit and not from the attack itself.
    for (bool enemyNear : {true, false}) {
        Play p;
        if (enemyNear)
            p.gunners[0]->transform().setPosition(p.hero + glm::vec3(0, 0, 5));
        auto& marker = *p.rt().findWithTag(game::tags::HealthHandler)->getComponent<game::HitMarker>();
        p.f.click("Attack");
        bool thump = false, marked = false;
        glm::vec4 colour{0.0f};
        for (int i = 0; i < 90; ++i) {
            p.f.frame();
            thump = thump || p.sounding("Impact");
            // The colour is taken on the first frame the mark is visible, before later frames can
            // change it.
            if (p.alpha("Canvas/Feedback/HitMark") > 0.0f && !marked) {
                marked = true;
                colour = p.f.object("Canvas/Feedback/HitMark").getComponent<engine::UiRect>()->color;
            }
        }
        EXPECT_EQ(thump, enemyNear);
        EXPECT_EQ(marked, enemyNear);
        EXPECT_EQ(marker.landed(), enemyNear ? 1 : 0);
        if (enemyNear) {
            EXPECT_FALSE(p.gunners[0].valid()) << "the pound fells a gunner";
            EXPECT_GT(colour.r, 0.9f);
            EXPECT_LT(colour.g, 0.5f) << "a blow that fells marks red";
        }
    }
}

TEST(HitFeedback, LowHealthWarnsWithAGlowALabelAndABeatAndClearsWhenHealed)
{
    Play p;
    auto& warning = *p.rt().findWithTag(game::tags::HealthHandler)->getComponent<game::LowBarWarning>();
    // The order of the steps is part of the test: 0.27 still warns because it follows 0.2 in the
    // same scene, and 0.5 is high enough to clear the warning. The last step leaves the warning on
    // for the pause check below.
    const struct {
        float health;
        bool warns;
    } steps[] = {{0.6f, false}, {0.2f, true}, {0.27f, true} /* regenerating past the line does not flicker it */,
                 {0.5f, false}, {0.1f, true}};
    for (const auto& s : steps) {
        p.health().setFillAmount(s.health);
        bool beat = false;
        float label = 0.0f, glow = 0.0f;
        // The label and glow are judged by their peak and the beat by any frame of the 75, as each
        // may be absent at a given instant.
        for (int i = 0; i < 75; ++i) {
            p.f.frame();
            beat = beat || p.sounding("Heartbeat");
            label = std::max(label, p.alpha("Canvas/Feedback/LowHealth"));
            glow = std::max(glow, p.alpha("Canvas/Feedback/LowHealthRim"));
        }
        EXPECT_EQ(warning.warning(), s.warns) << s.health;
        EXPECT_EQ(beat, s.warns) << s.health;
        EXPECT_EQ(label > 0.0f, s.warns) << s.health;
        EXPECT_EQ(glow > 0.0f, s.warns) << s.health;
    }
    // Health is still at 0.1 here, so the heartbeat would go on if pausing did not silence it.
    p.f.click("Pause");
    bool beat = false;
    for (int i = 0; i < 120; ++i) {
        p.f.frame();
        beat = beat || p.sounding("Heartbeat");
    }
    EXPECT_FALSE(beat) << "a stopped game is quiet";
}

TEST(HitFeedback, ACounterPulsesWhenItsNumberChangesAndSettlesBack)
{
    Play p;
    auto size = [&](const char* counter) {
        return p.f.object(std::string("Canvas/Hud/Targets/") + counter).getComponent<engine::Text>()->fontSize;
    };
    // Lets any pulse from the level's start die down, so the sizes read next are the resting ones.
    run(p.f, 1.0f);
    const float people = size("padestriansLeft"), robots = size("robotsLeft");
    auto walkers = p.rt().findAllWithTag(game::tags::Pedestrians);
    ASSERT_FALSE(walkers.empty());
    const std::string before = p.f.object("Canvas/Hud/Targets/padestriansLeft").getComponent<engine::Text>()->text();
    // Calls the death directly, so exactly one counter should change and the robots' counter can
    // serve as the control.
    walkers[0]->getComponent<game::PadestrianHandler>()->Death();
    float grown = 0.0f;
    for (int i = 0; i < 10; ++i) {
        p.f.frame();
        grown = std::max(grown, size("padestriansLeft"));
        EXPECT_EQ(size("robotsLeft"), robots) << "an unchanged counter keeps still";
    }
    // Proves that the number really changed; without that, the growth below would say nothing
    // about its cause.
    ASSERT_NE(p.f.object("Canvas/Hud/Targets/padestriansLeft").getComponent<engine::Text>()->text(), before);
    EXPECT_GT(grown, people * 1.3f);
    run(p.f, 1.0f);
    EXPECT_EQ(size("padestriansLeft"), people);
}

TEST(HitFeedback, TheFeedbackLiesUnderThePanelsAndLetsTapsThrough)
{
    Play p;
    // The feedback is raised by direct calls, so the overlays are up at once with no need to wait
    // for a shot or a blow.
    game::feedback::heroHurt(p.rt(), p.hero + glm::vec3(0, 0, 20));
    game::feedback::hitLanded(p.rt(), p.hero + glm::vec3(0, 0, 20), false);
    p.health().setFillAmount(0.1f);
    p.f.frame();
    ASSERT_GT(p.alpha("Canvas/Feedback/HitRim"), 0.0f);
    auto& ui = p.rt().service<engine::UiSystem>();
    const glm::vec2 screen(ui.screenSize());
    // The points are the middle of the screen and two near its edges, at 98% of its height and 2%
    // of its width, where a rim would catch taps if it took them.
    for (glm::vec2 at : {screen * 0.5f, glm::vec2(screen.x * 0.5f, screen.y * 0.98f), glm::vec2(screen.x * 0.02f, screen.y * 0.5f)})
        EXPECT_FALSE(ui.overInterface(at)) << at.x << "," << at.y << ": a tap there reaches the world";

    p.f.click("Pause");
    p.f.frame();
    const auto& items = ui.layout();
    // Gives the place in the layout list, which runs in drawing order. A name that is absent gives
    // the list's size, so the panel is checked first, and a missing overlay fails the comparison
    // below.
    auto index = [&](const std::string& name) {
        auto it = std::find_if(items.begin(), items.end(), [&](const engine::UiSystem::Item& i) { return i.object->name() == name; });
        return it - items.begin();
    };
    ASSERT_LT(index("PausePanel"), static_cast<long>(items.size()));
    for (const char* overlay : {"HitRim", "LowHealthRim", "HitMark", "LowHealth"})
        EXPECT_LT(index(overlay), index("PausePanel")) << overlay << " is drawn before, so under, the pause panel";
}

// The second gun held down empties the energy in about a second: the warning comes while there is still time to
// let go, and letting go keeps the level and ends the warning.
TEST(HitFeedback, EnergyFallingFastWarnsInTimeToLetGoOfTheGun)
{
    for (const bool letGo : {false, true}) {
        Play p;
        auto& in = p.rt().input();
        for (const char* key : {"5", "5", "1"}) { // the second gun, shooting mode on
            in.press(key);
            run(p.f, 0.3f);
        }
        ASSERT_EQ(game::FireManagerScript::shared(p.rt()).currentGun, 1);
        ASSERT_EQ(p.alpha("Canvas/Feedback/LowEnergy"), 0.0f) << "a full bar does not warn";
        in.setKey("LeftControl", true);
        // -1 stands for not yet seen, so a moment at frame 0 still counts as seen.
        int frames = 0, warnedAt = -1, lostAt = -1;
        bool beat = false, rim = false;
        // Runs for at most 240 frames, four seconds, and ends early once the level is lost.
        for (; frames < 60 * 4 && lostAt < 0; ++frames) {
            p.f.frame();
            if (warnedAt < 0 && p.alpha("Canvas/Feedback/LowEnergy") > 0.0f) {
                warnedAt = frames;
                if (letGo)
                    in.setKey("LeftControl", false);
            }
            beat = beat || p.sounding("Heartbeat");
            rim = rim || p.alpha("Canvas/Feedback/LowEnergyRim") > 0.0f;
            if (p.f.shown("Canvas/GameOverPanel"))
                lostAt = frames;
            // After letting go, the game is watched for another second and a half, long enough for
            // a late loss to show and for the warning to fade.
            if (letGo && warnedAt >= 0 && frames > warnedAt + 90)
                break;
        }
        in.setKey("LeftControl", false);
        ASSERT_GE(warnedAt, 0) << (letGo ? "let go" : "held") << ": the energy warning showed";
        EXPECT_TRUE(beat);
        EXPECT_TRUE(rim);
        if (!letGo) {
            ASSERT_GE(lostAt, 0) << "held on, the gun empties the bar and the level is lost";
            EXPECT_GE(lostAt - warnedAt, 30) << "the warning comes at least half a second before the loss";
        } else {
            EXPECT_LT(lostAt, 0) << "let go at the warning, the level goes on";
            EXPECT_EQ(p.alpha("Canvas/Feedback/LowEnergy"), 0.0f) << "and the warning ends with the drain";
        }
    }
}
