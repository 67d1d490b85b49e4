// The guns' hit table.
#include "game/hero/GunHits.h"

#include <vector>

#include "engine/animation/Animator.h"
#include "engine/runtime/Runtime.h"
#include "game/core/Tags.h"
#include "game/level/StarsReward.h"
#include "game/core/AnimatorParams.h"

namespace game {

namespace {

using Act = GunHit::Act;
constexpr std::string_view kEnemyLog = "Enemy is Hitting";
constexpr std::string_view kPeopleLog = "Police / Pedestrians Hitted";
// Plays the Death state, removes the object after three seconds and gives stars; with no log text,
// applyGunHit writes no line.
constexpr GunHit killed{Act::Death, 3, true, {}};

struct Row {
    engine::Name tag;
    // The columns must follow the order of the GunPath values, because gunHit uses the path as the
    // index: RobotKey is 0, HeliControl is 3.
    GunHit paths[4]; // by GunPath
};

// One row per tag, first match wins (an object carries one tag). Read across: the robot's key F and fire
// control, then the helicopter's.
const std::vector<Row>& table()
{
    // Empty braces give Act::None, so a Destroyable object has a rule for RobotControl alone; the
    // helicopter treats structures in its own structureRule.
    static const std::vector<Row> rows = {
        {tags::Enemy,
         {{Act::Damage, 0, false, kEnemyLog}, {Act::Damage, 0, true, {}}, {Act::Die, 2, false, kEnemyLog},
          {Act::Die, 2, true, kEnemyLog}}},
        {tags::Destroyable, {{}, {Act::Strike, 0, false, {}}, {}, {}}},
        {tags::Pedestrians,
         {killed, {Act::Death, 3, true, kPeopleLog}, {Act::Death, 3, true, kPeopleLog},
          {Act::Death, 2, true, kPeopleLog}}},
        {tags::PoliceMan, {{}, {}, {Act::Death, 3, true, kPeopleLog}, {Act::Death, 2, true, kPeopleLog}}},
        {tags::PoliceOfficer, {killed, killed, killed, killed}},
        {tags::Solider, {killed, killed, killed, killed}},
    };
    return rows;
}

} // namespace

const GunHit& gunHit(const engine::GameObject& hit, GunPath path)
{
    // Static, so the returned reference stays valid after the call, as do the references into the
    // static table.
    static const GunHit none;
    for (const Row& row : table())
        if (hit.compareTag(row.tag))
            return row.paths[static_cast<size_t>(path)];
    return none;
}

void applyGunHit(engine::Component& gun, const GunHit& rule, engine::GameObject& hit)
{
    auto& rt = gun.runtime();
    if (!rule.log.empty())
        gun.logInfo(rule.log);
    // Damage and Strike match neither branch, and their rows have no removal delay, so the object
    // is still standing when the caller deals the blow.
    if (rule.act == Act::Die)
        hit.getComponent<engine::Animator>()->setBool(params::Die, true);
    else if (rule.act == Act::Death)
        hit.getComponent<engine::Animator>()->play("Death");
    if (rule.destroyAfter > 0.0f)
        rt.destroy(hit, rule.destroyAfter);
    if (rule.stars)
        rewardStars(rt);
}

} // namespace game
