// Every hero attack, driven as the player drives it, against each kind of target where level 1 puts it,
// in the real gameplay scene: what happens to the target, and what each level counter does.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/physics/Collider.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/city/PadestrianHandler.h"
#include "game/combat/DamageManager.h"
#include "game/combat/ObjectDestruction.h"
#include "game/combat/StructureHit.h"
#include "game/core/FlagRegistry.h"
#include "game/core/StaticClass.h"
#include "game/core/Tags.h"
#include "game/hero/FireManagerScript.h"
#include "game/level/HealthStaminaHandler.h"
#include "tests/support/GameFixture.h"

namespace {

using engine::GameObject;

enum class Move { Punch, Kick, Slam, JumpSlam, Fireball, Gun0, Gun1, Gun2, Gun3, HeliGun };
enum class Aim { Enemy, Tower, Billboard, Pedestrian };
// What becomes of the target aimed at. Killed: dead, collapsed or removed.
enum class Fate { Untouched, Pushed, Harmed, Killed };

const char* name(Move m)
{
    static const char* names[] = {"Punch", "Kick", "Slam", "JumpSlam", "Fireball", "Gun0", "Gun1", "Gun2", "Gun3", "HeliGun"};
    return names[static_cast<int>(m)];
}
const char* name(Aim a)
{
    static const char* names[] = {"Enemy", "Tower", "Billboard", "Pedestrian"};
    return names[static_cast<int>(a)];
}
const char* name(Fate f)
{
    static const char* names[] = {"Untouched", "Pushed", "Harmed", "Killed"};
    return names[static_cast<int>(f)];
}

struct Row {
    Move move;
    Aim aim;
    Fate fate;
    bool counts; // the target itself counts toward its level counter
};

// Answers "OnDead" beside the enemy's own handler, to see how many enemies were reported dead.
class DeathWitness : public engine::Behaviour<DeathWitness> {
public:
    static constexpr std::string_view className = "DeathWitness";
    static void reflect(engine::ClassInfo& info) { info.method<&DeathWitness::OnDead>("OnDead"); }
    static inline int distinct = 0;
    static inline std::set<const GameObject*> reported;
    void OnDead(const engine::Ref<GameObject>&)
    {
        if (reported.insert(&gameObject()).second)
            ++distinct;
    }
};

glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

struct Attack : testing_support::GameFixture {
    explicit Attack(Aim aim) : aim(aim)
    {
        DeathWitness::distinct = 0;
        DeathWitness::reported.clear();
        playLevel(1);
        click("ObjectiveOK");
        confirmMission();
        frame();
        hero = &object("Player");
        forward = hero->transform().forward(); // along the level's street
        target = &pick();
        target0 = target.tryGet();
        targetPerson = target->getComponent<game::PadestrianHandler>();
        for (auto* dm : rt->findObjectsOfType<game::DamageManager>())
            if (dm->gameObject().compareTag(game::tags::Enemy))
                dm->gameObject().addComponent<DeathWitness>();
        for (auto* p : rt->findObjectsOfType<game::PadestrianHandler>())
            people.emplace_back(p);
        for (auto* od : rt->findObjectsOfType<game::ObjectDestruction>())
            structures.emplace_back(&od->gameObject());
        for (auto* dm : rt->findObjectsOfType<game::DamageManager>())
            if (dm->gameObject().compareTag(game::tags::Destroyable))
                structures.emplace_back(&dm->gameObject());
        for (size_t i = 0; i < structures.size(); ++i)
            if (structures[i].tryGet() == target0)
                targetIndex = i;
        enemies0 = game::StaticClass::of(*rt).targetEnemies;
        destruction0 = game::StaticClass::of(*rt).targetDestruction;
        people0 = game::StaticClass::of(*rt).targetPeople;
        if (auto hp = target->getComponent<game::DamageManager>())
            hp0 = hp->HP;
        where0 = target->transform().position();
    }

    // The level's own targets nearest its start: its first enemy, tower and billboard, and a pedestrian
    // on its street.
    GameObject& pick()
    {
        const glm::vec3 start = hero->transform().position();
        GameObject* best = nullptr;
        float bestDistance = 1e9f;
        auto consider = [&](GameObject& o) {
            const float d = glm::distance(flat(o.transform().position()), flat(start));
            if (o.activeInHierarchy() && d < bestDistance) {
                best = &o;
                bestDistance = d;
            }
        };
        switch (aim) {
        case Aim::Enemy:
            for (auto* dm : rt->findObjectsOfType<game::DamageManager>())
                if (dm->gameObject().compareTag(game::tags::Enemy))
                    consider(dm->gameObject());
            break;
        case Aim::Tower:
            for (auto* od : rt->findObjectsOfType<game::ObjectDestruction>())
                consider(od->gameObject());
            break;
        case Aim::Billboard:
            for (auto* dm : rt->findObjectsOfType<game::DamageManager>())
                if (dm->gameObject().compareTag(game::tags::Destroyable))
                    consider(dm->gameObject());
            break;
        case Aim::Pedestrian:
            for (auto* p : rt->findObjectsOfType<game::PadestrianHandler>()) {
                const glm::vec3 off = p->transform().position() - start;
                if (std::fabs(glm::dot(off, glm::vec3(forward.z, 0, -forward.x))) < 6.0f)
                    consider(p->gameObject());
            }
            break;
        }
        if (!best)
            throw std::runtime_error("level 1 has no such target");
        return *best;
    }

    // Where an attack aims: the part of the target it is thrown at.
    glm::vec3 aimPoint() const
    {
        GameObject* at = target.tryGet();
        if (!at)
            return where0;
        if (aim == Aim::Tower)
            if (GameObject* leg = at->findChild("Leg"))
                return leg->transform().position();
        if (aim == Aim::Pedestrian || aim == Aim::Enemy)
            return at->transform().position() + glm::vec3(0, 1.0f, 0);
        return at->transform().position();
    }

    // Stands the robot on the street behind the aim point, facing along the street, `ahead` metres short
    // of it and `aside` metres to the left of its line.
    void standBefore(float ahead, float aside = 0.0f)
    {
        const glm::vec3 right(forward.z, 0, -forward.x);
        glm::vec3 at = flat(aimPoint()) - forward * ahead - right * aside;
        at.y = 0.05f;
        hero->transform().setPosition(at);
        hero->transform().setRotation(glm::quatLookAtLH(forward, glm::vec3(0, 1, 0)));
        if (auto body = hero->getComponent<engine::Rigidbody>())
            body->setVelocity({});
    }

    // Frames, watching who died or was counted on the way.
    void run(float seconds)
    {
        const int n = static_cast<int>(std::lround(seconds / kFrame));
        for (int i = 0; i < n; ++i) {
            frame();
            watch();
        }
    }
    void watch()
    {
        for (auto& p : people)
            if (p.valid() && p->dead())
                deadPeople.insert(p.tryGet());
        for (size_t i = 0; i < structures.size(); ++i)
            if (!structures[i].valid() || structures[i]->getComponent<game::CountedStructure>())
                counted.insert(i);
        if (targetPerson.valid() && targetPerson->dead())
            personDied = true;
        if (target.valid())
            if (auto od = target->getComponent<game::ObjectDestruction>(); od && od->collapsing())
                collapsed = true;
    }

    // What the log and the scene say happened, for a failing row.
    std::string story(size_t from)
    {
        std::ostringstream out;
        auto v = [&](glm::vec3 p) { out << "(" << p.x << ", " << p.y << ", " << p.z << ")"; };
        out << "hero at ";
        v(hero->transform().position());
        out << ", target " << name(aim) << " was at ";
        v(where0);
        if (GameObject* t = target.tryGet()) {
            out << ", now ";
            v(t->transform().position());
        }
        out << "\n";
        const auto& lines = log().lines();
        for (size_t i = from, shown = 0; i < lines.size() && shown < 40; ++i)
            if (lines[i].text != "PlayerHitted" && lines[i].text.rfind("Gunner", 0) != 0) {
                out << "  " << lines[i].text << "\n";
                ++shown;
            }
        return out.str();
    }
    engine::Log& log() { return rt->log(); }

    bool targetCounted() const
    {
        switch (aim) {
        case Aim::Enemy:
            return DeathWitness::reported.count(target0) > 0;
        case Aim::Pedestrian:
            return personDied;
        default:
            return counted.count(targetIndex) > 0;
        }
    }

    Fate fate()
    {
        GameObject* t = target.tryGet();
        if (!t || collapsed || personDied)
            return Fate::Killed;
        if (auto hp = t->getComponent<game::DamageManager>(); hp && hp->HP < hp0)
            return Fate::Harmed;
        if (logCount("Force Is Applied") > 0 && glm::distance(flat(t->transform().position()), flat(where0)) > 0.5f)
            return Fate::Pushed;
        return Fate::Untouched;
    }

    Aim aim;
    GameObject* hero = nullptr;
    glm::vec3 forward{0, 0, 1};
    engine::Ref<GameObject> target;
    const GameObject* target0 = nullptr;
    engine::Ref<game::PadestrianHandler> targetPerson;
    size_t targetIndex = 0;
    int hp0 = 0;
    glm::vec3 where0{0.0f};
    int enemies0 = 0, destruction0 = 0, people0 = 0;
    std::vector<engine::Ref<game::PadestrianHandler>> people;
    std::vector<engine::Ref<GameObject>> structures;
    std::set<const game::PadestrianHandler*> deadPeople;
    std::set<size_t> counted;
    bool collapsed = false;
    bool personDied = false;
};

} // namespace

namespace {

// How far short of the target the fist lands: a giant's reach, a little more for a wide board.
float aimReach(Aim aim) { return aim == Aim::Billboard || aim == Aim::Tower ? 4.5f : 3.5f; }

// The robot gun's aiming camera rides on the robot: stand where its centre ray meets the aim point.
void standInSights(Attack& a)
{
    GameObject& cam = a.object("Player/FireCam");
    const glm::vec3 c = cam.transform().localPosition();
    const glm::vec3 u = cam.transform().localRotation() * glm::vec3(0, 0, 1);
    const float h = a.aimPoint().y - 0.05f;
    const float t = (c.y - h) / -u.y;
    a.standBefore(c.z + t * u.z, c.x + t * u.x);
}

// The helicopter's gun shoots where its crosshair is, which is where its muzzle's line meets something: shift
// the craft (and its camera with it) until that line crosses the aim point.
void flyInSights(Attack& a)
{
    GameObject& heli = a.object("PlayerCar");
    GameObject& cam = a.object("HeliCamera");
    GameObject& muzzle = a.object("PlayerCar/HeliMuzzle");
    heli.transform().setPosition(a.aimPoint() - a.forward * 45.0f + glm::vec3(0, 12, 0));
    heli.transform().setRotation(glm::quatLookAtLH(a.forward, glm::vec3(0, 1, 0)));
    a.run(1.5f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 o = muzzle.transform().position();
        const glm::vec3 u = muzzle.transform().forward();
        const glm::vec3 p = o + u * glm::dot(a.aimPoint() - o, u);
        const glm::vec3 miss = a.aimPoint() - p;
        heli.transform().setPosition(heli.transform().position() + miss);
        cam.transform().setPosition(cam.transform().position() + miss);
        if (auto body = heli.getComponent<engine::Rigidbody>())
            body->setVelocity({});
        a.frame();
    }
}

// The stick, as a player steers: towards the point, relative to the camera, gently when close.
void steerTowards(Attack& a, glm::vec3 point)
{
    glm::vec3 f = a.object("RobotCamera").transform().forward();
    f.y = 0.0f;
    f = glm::normalize(f);
    const glm::vec3 r(f.z, 0, -f.x);
    const glm::vec3 off = flat(point) - flat(a.hero->transform().position());
    const float step = 25.0f * Attack::kFrame;
    auto& in = a.runtime().input();
    in.setAxis("Horizontal", glm::dot(off, r) / step);
    in.setAxis("Vertical", glm::dot(off, f) / step);
}

void holdFire(Attack& a, float seconds)
{
    auto& in = a.runtime().input();
    in.setButton("Fire1", true, "finger");
    const int n = static_cast<int>(std::lround(seconds / Attack::kFrame));
    for (int i = 0; i < n && a.fate() != Fate::Killed; ++i) {
        a.frame();
        a.watch();
    }
    in.setButton("Fire1", false, "finger");
}

void drive(Attack& a, Move move)
{
    auto& in = a.runtime().input();
    switch (move) {
    case Move::Punch:
        a.standBefore(aimReach(a.aim), 1.0f); // the right fist swings a metre right of the body's line
        a.frame();
        in.press("L");
        a.run(2.5f);
        break;
    case Move::Kick: {
        a.standBefore(2.5f);
        a.frame();
        in.pressButton("Kick");
        // A pedestrian runs from the giant: keep after it while the kick window lasts.
        for (int i = 0; i < 100 && a.logCount("Force Is Applied") == 0; ++i) {
            if (GameObject* t = a.target.tryGet(); t && a.aim == Aim::Pedestrian)
                steerTowards(a, t->transform().position());
            a.frame();
            a.watch();
        }
        in.setAxis("Horizontal", 0.0f);
        in.setAxis("Vertical", 0.0f);
        a.run(1.0f);
        break;
    }
    case Move::Slam:
        a.standBefore(5.0f);
        a.frame();
        in.press("G");
        a.run(3.5f);
        break;
    case Move::JumpSlam: {
        // Up from just short of the target, steering over it in the air, down onto it, and off again.
        a.standBefore(3.0f);
        a.frame();
        const glm::vec3 back = a.hero->transform().position() - a.forward * 6.0f;
        in.pressButton("Jump");
        for (int i = 0; i < 240; ++i) {
            steerTowards(a, a.logCount("Jump Occured") > 0 ? back : a.aimPoint());
            a.frame();
            a.watch();
        }
        in.setAxis("Horizontal", 0.0f);
        in.setAxis("Vertical", 0.0f);
        a.run(3.0f);
        break;
    }
    case Move::Fireball:
        a.standBefore(14.0f, 1.8f); // it leaves from the right hand
        a.frame();
        a.click("fireBall");
        a.run(4.0f);
        break;
    case Move::Gun0:
    case Move::Gun1:
    case Move::Gun2:
    case Move::Gun3:
        a.click("ShootStart");
        // The changer's first tap shows the guns at the first; each further tap takes the next.
        for (int tap = 0; tap <= static_cast<int>(move) - static_cast<int>(Move::Gun0); ++tap) {
            a.click("GunChanger");
            a.frame();
        }
        EXPECT_EQ(game::FireManagerScript::shared(a.runtime()).currentGun, static_cast<int>(move) - static_cast<int>(Move::Gun0));
        standInSights(a);
        a.frame();
        holdFire(a, 0.6f);
        a.run(3.5f);
        break;
    case Move::HeliGun:
        in.pressButton("Transform");
        a.run(3.0f);
        flyInSights(a);
        holdFire(a, 0.6f);
        a.run(3.5f);
        break;
    }
}

void check(const Row& row)
{
    SCOPED_TRACE(std::string(name(row.move)) + " at the " + name(row.aim));
    Attack a(row.aim);
    const size_t linesBefore = a.runtime().log().lines().size();
    drive(a, row.move);
    a.watch();
    EXPECT_EQ(name(a.fate()), std::string(name(row.fate))) << a.story(linesBefore);
    EXPECT_EQ(a.targetCounted(), row.counts);
    // Each counter falls by exactly the targets of its kind that count, each once.
    // A counter stops at zero: the level's own count is all it takes off.
    auto fall = [](int before, size_t counted) { return std::min(before, static_cast<int>(counted)); };
    EXPECT_EQ(a.enemies0 - game::StaticClass::of(a.runtime()).targetEnemies, fall(a.enemies0, static_cast<size_t>(DeathWitness::distinct)));
    EXPECT_EQ(a.people0 - game::StaticClass::of(a.runtime()).targetPeople, fall(a.people0, a.deadPeople.size()));
    EXPECT_EQ(a.destruction0 - game::StaticClass::of(a.runtime()).targetDestruction, fall(a.destruction0, a.counted.size()));
    const auto& lines = a.runtime().log().lines();
    for (size_t i = linesBefore; i < lines.size(); ++i)
        EXPECT_NE(lines[i].level, engine::LogLevel::Error) << lines[i].text;
}

// Per the game's rules: melee and the fireball kill and count (a punch's blast and its fist's own blow fell a
// gunner); gunfire kills people and the helicopter fells enemies without counting them; the kick only pushes.
const Row kRows[] = {
    {Move::Punch, Aim::Enemy, Fate::Killed, true},
    {Move::Punch, Aim::Tower, Fate::Killed, true},
    {Move::Punch, Aim::Billboard, Fate::Killed, true},
    {Move::Punch, Aim::Pedestrian, Fate::Killed, true},
    {Move::Kick, Aim::Enemy, Fate::Pushed, false},
    {Move::Kick, Aim::Tower, Fate::Untouched, false},
    {Move::Kick, Aim::Billboard, Fate::Untouched, false},
    {Move::Kick, Aim::Pedestrian, Fate::Pushed, false},
    {Move::Slam, Aim::Enemy, Fate::Killed, true},
    {Move::Slam, Aim::Tower, Fate::Killed, true},
    {Move::Slam, Aim::Billboard, Fate::Harmed, false},
    {Move::Slam, Aim::Pedestrian, Fate::Killed, true},
    {Move::JumpSlam, Aim::Enemy, Fate::Harmed, false},
    {Move::JumpSlam, Aim::Tower, Fate::Killed, true},
    {Move::JumpSlam, Aim::Billboard, Fate::Harmed, false},
    {Move::JumpSlam, Aim::Pedestrian, Fate::Killed, true},
    {Move::Fireball, Aim::Enemy, Fate::Killed, true},
    {Move::Fireball, Aim::Tower, Fate::Killed, true},
    {Move::Fireball, Aim::Billboard, Fate::Killed, true},
    {Move::Fireball, Aim::Pedestrian, Fate::Killed, true},
    {Move::Gun0, Aim::Enemy, Fate::Killed, true},
    {Move::Gun0, Aim::Tower, Fate::Killed, true},
    {Move::Gun0, Aim::Billboard, Fate::Killed, true},
    {Move::Gun0, Aim::Pedestrian, Fate::Killed, false},
    {Move::Gun1, Aim::Enemy, Fate::Killed, true},
    {Move::Gun1, Aim::Tower, Fate::Killed, true},
    {Move::Gun1, Aim::Billboard, Fate::Killed, true},
    {Move::Gun1, Aim::Pedestrian, Fate::Killed, false},
    {Move::Gun2, Aim::Enemy, Fate::Killed, true},
    {Move::Gun2, Aim::Tower, Fate::Killed, true},
    {Move::Gun2, Aim::Billboard, Fate::Killed, true},
    {Move::Gun2, Aim::Pedestrian, Fate::Killed, false},
    {Move::Gun3, Aim::Enemy, Fate::Killed, true},
    {Move::Gun3, Aim::Tower, Fate::Killed, true},
    {Move::Gun3, Aim::Billboard, Fate::Killed, true},
    {Move::Gun3, Aim::Pedestrian, Fate::Killed, false},
    {Move::HeliGun, Aim::Enemy, Fate::Killed, false},
    {Move::HeliGun, Aim::Tower, Fate::Killed, true},
    {Move::HeliGun, Aim::Billboard, Fate::Killed, true},
    {Move::HeliGun, Aim::Pedestrian, Fate::Killed, false},
};

void checkAll(Aim aim)
{
    for (const Row& row : kRows)
        if (row.aim == aim)
            check(row);
}

} // namespace

// One test per kind of target, each through every attack.
TEST(AttackTable, EveryAttackOnAnEnemy) { checkAll(Aim::Enemy); }
TEST(AttackTable, EveryAttackOnATower) { checkAll(Aim::Tower); }
TEST(AttackTable, EveryAttackOnABillboard) { checkAll(Aim::Billboard); }
TEST(AttackTable, EveryAttackOnAPedestrian) { checkAll(Aim::Pedestrian); }

// A slam, a punch and a fireball into one tower within its collapse: it falls once and counts once.
TEST(AttackTable, ATowerStruckOverAndOverCountsOnce)
{
    Attack a(Aim::Tower);
    auto& in = a.runtime().input();
    a.standBefore(4.5f, 1.0f);
    a.frame();
    in.press("G");
    a.run(1.0f);
    in.press("L");
    a.run(0.3f);
    a.click("fireBall");
    a.run(4.0f);
    EXPECT_FALSE(a.target.valid());
    EXPECT_TRUE(a.targetCounted());
    // The counter stops at zero: a billboard the fireball goes on to wreck may find it there already.
    EXPECT_EQ(a.destruction0 - game::StaticClass::of(a.runtime()).targetDestruction,
              std::min(a.destruction0, static_cast<int>(a.counted.size())));
    EXPECT_LE(a.counted.size(), 2u); // the tower, and a billboard near it at most
}
