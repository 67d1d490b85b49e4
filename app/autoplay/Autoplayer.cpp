// The autoplay bot: menus by their buttons, levels by walking to what it sees and ground-pounding it, with fists
// between pounds, and the gun from the street for what stands on a roof.
#include "app/autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/input/Input.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/runtime/Runtime.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerRouter.h"

namespace app::autoplay {

namespace {

constexpr int kTapFinger = 11;
constexpr int kStickFinger = 10;
constexpr int kGlassFinger = 12;
constexpr long kFramesBetweenTaps = 20; // a person needs a moment to read a new screen
constexpr float kSlamReach = 8.0f;      // the slam reaches 15 m; go close so that moving targets stay in it
constexpr double kSlamCycle = 2.9;      // the pound's own cycle: a press sooner does nothing
constexpr float kPunchReach = 4.0f;
constexpr double kPunchCycle = 0.7;
constexpr double kPunchSwing = 1.2; // a punch's animation, start to end
constexpr float kLevelRing = 130.0f;    // how far from its start a level's streets are searched
// Slams at a structure with the counter unmoved before it is taken for a wreck.
constexpr int kPoundsAtAWreck = 3;
// Higher above the hero than this, a target is on a roof: out of the pound's reach, in the gun's.
constexpr float kOutOfReachAbove = 8.0f;
constexpr int kShotsFromOneSpot = 14; // missing all these, the shots meet a wall or a ledge
constexpr double kGunCycle = 0.35; // the first gun's rate
constexpr float kOnTarget = 1.2f; // degrees off the aim point that still hit a trooper at that range
constexpr float kDegreesPerPixel = 0.15f; // the mouse's turn at the stored speed a new player has

float flatDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

glm::vec3 flat(glm::vec3 v)
{
    v.y = 0.0f;
    float l = glm::length(v);
    return l > 1e-4f ? v / l : glm::vec3(0.0f);
}

bool wanted(const ScreenView& v, TargetKind kind)
{
    switch (kind) {
    case TargetKind::Enemy: return v.enemiesLeft.value_or(1) > 0;
    case TargetKind::Structure: return v.structuresLeft.value_or(1) > 0;
    case TargetKind::Pedestrian: return v.pedestriansLeft.value_or(1) > 0;
    case TargetKind::HealthBox: return v.health.value_or(1.0f) < 0.5f;
    case TargetKind::Officer: return false; // only when it is close enough to shoot
    }
    return false;
}

float degrees(float radians) { return radians * 57.2957795f; }

} // namespace

const char* moveName(Move m)
{
    switch (m) {
    case Move::Pound: return "pound";
    case Move::Punch: return "punch";
    case Move::Gun: return "gun";
    case Move::Fireball: return "fireball";
    case Move::Helicopter: return "helicopter";
    }
    return "?";
}

Autoplayer::Autoplayer(engine::Runtime& rt, AutoplayPlan plan) : rt_(rt), plan_(plan)
{
    const char* trace = std::getenv("COLOSSUS_AUTOPLAY_TRACE"); // a line a second on standard error
    trace_ = trace && *trace && *trace != '0';
}

double Autoplayer::now() const { return rt_.time().time(); }

bool Autoplayer::beforeFrame()
{
    if (done_)
        return false;
    auto& ui = rt_.service<engine::PointerRouter>();
    if (tapDown_) { // a tap lets go one frame after it touched
        ui.fingerUp(kTapFinger, tapAt_);
        tapDown_ = false;
    }
    if (tapCooldown_ > 0)
        --tapCooldown_;
    ScreenView v = look(rt_);
    if (v.scene == "GamePlay")
        play(v);
    else
        menus(v);
    return !done_;
}

void Autoplayer::tap(const SeenControl& c)
{
    letGoOfStick();
    rt_.service<engine::PointerRouter>().fingerDown(kTapFinger, c.centre);
    tapDown_ = true;
    tapAt_ = c.centre;
    tapCooldown_ = kFramesBetweenTaps;
}

void Autoplayer::menus(const ScreenView& v)
{
    inLevel_ = false;
    if (v.scene != menuScene_) {
        menuScene_ = v.scene;
        menuSince_ = rt_.time().unscaledTime();
    } else if (rt_.time().unscaledTime() - menuSince_ > 120.0) {
        failed_ = done_ = true;
        problem_ = "no way on from the " + v.scene + " screen in two minutes";
        return;
    }
    if (tapCooldown_ > 0 || tapDown_)
        return;
    // Whatever covers the menu first: the privacy notice wants an answer.
    for (const char* answer : {"Agree", "disclaimer2Agree"})
        if (const auto* b = v.button(answer)) {
            tap(*b);
            return;
        }
    if (v.scene != "MainMenu")
        return; // the start-up screen hands over by itself
    // The level screen: the wanted level, or the furthest open one below it (a player has to earn it).
    const int want = level_ > 0 ? level_ : plan_.firstLevel;
    for (int k = want; k >= 1; --k)
        if (const auto* b = v.button("Level" + std::to_string(k))) {
            level_ = k;
            tap(*b);
            return;
        }
    if (const auto* b = v.button("Next", "characterScreen")) {
        tap(*b);
        return;
    }
    if (const auto* b = v.button("Play"))
        tap(*b);
}

void Autoplayer::play(const ScreenView& v)
{
    if (tapDown_)
        return;
    if (const auto* ok = v.button("ObjectiveOK")) {
        if (tapCooldown_ == 0) {
            tap(*ok);
            if (level_ == 0)
                level_ = plan_.firstLevel;
            inLevel_ = true;
            current_ = LevelResult{};
            current_.level = level_;
            levelStart_ = now();
            levelStartReal_ = rt_.time().unscaledTime();
            known_.clear();
            target_ = nullptr;
            route_.clear();
            explore_.clear();
            exploreAt_ = 0;
            lastSlam_ = lastPunch_ = -10.0;
            start_ = v.hero.value_or(glm::vec3(0.0f));
            stuckFrom_ = start_;
            stuckSince_ = now();
        }
        return;
    }
    if (const auto* next = v.button("Next", "levelWin")) {
        if (inLevel_)
            endLevel(v, true, "");
        if (done_ || tapCooldown_ > 0)
            return;
        if (level_ >= plan_.lastLevel) {
            done_ = true;
            return;
        }
        ++level_;
        tries_ = 0;
        tap(*next);
        return;
    }
    for (const char* panel : {"GameOverPanel", "levelFail"})
        if (const auto* restart = v.button("Restart", panel)) {
            if (inLevel_) {
                endLevel(v, false, panel);
                if (plan_.poundOnly) {
                    giveUp();
                    return;
                }
                if (++tries_ >= plan_.triesPerLevel) {
                    failed_ = done_ = true;
                    problem_ = "level " + std::to_string(level_) + " lost " + std::to_string(tries_) + " times";
                    return;
                }
            }
            if (tapCooldown_ == 0)
                tap(*restart);
            return;
        }
    // A message that stops the game until it is read (a mission's text) is read and confirmed.
    for (const char* confirm : {"OkButton", "MissionOK"})
        if (const auto* b = v.button(confirm)) {
            if (tapCooldown_ == 0)
                tap(*b);
            return;
        }
    if (!inLevel_ || !v.hero)
        return;

    if (v.health)
        current_.lowestHealth = std::min(current_.lowestHealth, *v.health);
    if (now() - levelStart_ > plan_.levelTimeLimit || rt_.time().unscaledTime() - levelStartReal_ > 2.0 * plan_.levelTimeLimit) {
        endLevel(v, false, "time limit");
        if (plan_.poundOnly) {
            giveUp();
            return;
        }
        failed_ = done_ = true;
        problem_ = "level " + std::to_string(level_) + " not won in " + std::to_string(int(plan_.levelTimeLimit)) + " s";
        return;
    }

    // Remember what was seen; forget what is gone.
    const double t = now();
    for (const auto& s : v.targets) {
        auto found = std::find_if(known_.begin(), known_.end(),
                                  [&](const Known& k) { return k.object.tryGet() == s.object.tryGet(); });
        Known& k = found != known_.end() ? *found : known_.emplace_back();
        k.object = s.object;
        k.kind = s.kind;
        k.position = s.position;
    }
    std::erase_if(known_, [](const Known& k) {
        engine::GameObject* g = k.object.tryGet();
        return !g || !g->activeInHierarchy();
    });

    const glm::vec3 hero = *v.hero;
    Known* target = chooseTarget(v);
    target_ = target ? target->object.tryGet() : nullptr;
    glm::vec3 goal = target ? target->position : exploreGoal(v);
    const float distance = flatDistance(hero, goal);

    if (trace_ && t - lastTrace_ >= 1.0) {
        lastTrace_ = t;
        static const char* kinds[] = {"enemy", "structure", "pedestrian", "health box", "officer"};
        std::fprintf(stderr, "autoplay t=%.1f hero=(%.0f,%.0f) health=%.2f known=%zu %s %s at %.1f m, left %d %d %d\n",
                     t - levelStart_, hero.x, hero.z, v.health.value_or(-1.0f), known_.size(),
                     target ? kinds[int(target->kind)] : "exploring",
                     target && target->object.tryGet() ? target->object.tryGet()->name().c_str() : "", distance,
                     v.enemiesLeft.value_or(-1), v.structuresLeft.value_or(-1), v.pedestriansLeft.value_or(-1));
    }
    const bool walkInto = target && (target->kind == TargetKind::HealthBox || target->kind == TargetKind::Officer);
    if (target && target->kind == TargetKind::Officer && distance < 1.5f)
        target->leaveUntil = t + 10.0; // touched: it lowers its pistol
    // On a roof: the gun, from a spot along a street beside its block.
    const bool high = target && !walkInto && target->position.y - hero.y > kOutOfReachAbove;
    if (high && !plan_.poundOnly) {
        if (target->shots > kShotsFromOneSpot) { // another street
            target->shots = 0;
            ++target->spot;
        }
        const glm::vec3 spot = firingSpot(*target, hero);
        if (flatDistance(hero, spot) > 2.5f) {
            stopShooting();
            steer(v, nextWaypoint(v, spot) - hero, 1.0f);
            return;
        }
        steer(v, glm::vec3(0.0f), 0.0f);
        shoot(v, *target);
        return;
    }
    stopShooting();
    if (target && !walkInto && distance < kSlamReach && t - lastSlam_ > kSlamCycle) {
        rt_.input().press("G");
        touchGlass(); // the key would put the on-screen controls away
        use(Move::Pound);
        lastSlam_ = t;
        if (target->kind != TargetKind::Enemy)
            target->leaveUntil = t + 4.0; // it falls or drops; look for the next one meanwhile
        // A wreck still stands where a structure stood: slammed again and again with the counter unmoved, it
        // is done with, and the search goes on for what the counter still asks for.
        if (target->kind == TargetKind::Structure) {
            const int count = v.structuresLeft.value_or(-1);
            target->pounds = count == target->countAtPound ? target->pounds + 1 : 0;
            target->countAtPound = count;
            if (target->pounds >= kPoundsAtAWreck)
                target->leaveUntil = std::numeric_limits<double>::infinity();
        }
    } else if (!plan_.poundOnly && target && target->kind == TargetKind::Enemy && distance < kPunchReach &&
               t - lastSlam_ > 0.8 && t - lastSlam_ < kSlamCycle - kPunchSwing && t - lastPunch_ > kPunchCycle) {
        // Fists between pounds: an enemy that outlives a pound does not get a free cycle to shoot. The last one
        // is done before the next pound is due, since a punch still playing swallows the pound.
        rt_.input().press("L");
        touchGlass();
        use(Move::Punch);
        lastPunch_ = t;
    }

    // Unstick: walking but not getting anywhere means a wall; side-step for a moment.
    if (flatDistance(hero, stuckFrom_) > 2.0f) {
        stuckFrom_ = hero;
        stuckSince_ = t;
    } else if (t - stuckSince_ > 1.5 && distance > 4.0f && t > dodgeUntil_) {
        glm::vec3 toward = flat(goal - hero);
        dodgeLeft_ = !dodgeLeft_; // the other way from last time, in case that way was blocked too
        const float side = dodgeLeft_ ? 1.0f : -1.0f;
        dodge_ = glm::vec3(toward.z * side, 0.0f, -toward.x * side) - toward * 0.3f;
        dodgeUntil_ = t + 0.8;
        stuckSince_ = t;
        routeAge_ = -1.0;
    }
    if (t < dodgeUntil_) {
        steer(v, dodge_, 1.0f);
        return;
    }
    if (target && !walkInto && distance < 3.0f) {
        steer(v, glm::vec3(0.0f), 0.0f);
        return;
    }
    steer(v, nextWaypoint(v, goal) - hero, 1.0f);
}

// The middle of one of the two streets that pass the target's corner of its block, that far along it from the target;
// `spot` picks which of the four, those past the corner's crossing first, then nearest the hero.
glm::vec3 Autoplayer::firingSpot(Known& target, glm::vec3 hero) const
{
    const glm::vec3 p = target.position;
    const float sx = std::round((p.x - 20.0f) / 40.0f) * 40.0f + 20.0f; // the block's centre
    const float sz = std::round((p.z - 20.0f) / 40.0f) * 40.0f + 20.0f;
    const float streetX = p.x < sx ? sx - 20.0f : sx + 20.0f, streetZ = p.z < sz ? sz - 20.0f : sz + 20.0f;
    const float a = target.along;
    const glm::vec3 spots[4] = {
        {streetX, 0, p.z - a}, {streetX, 0, p.z + a}, {p.x - a, 0, streetZ}, {p.x + a, 0, streetZ}};
    if (target.order.empty()) {
        for (int i = 0; i < 4; ++i)
            if (std::fabs(spots[i].x) <= 200.0f && std::fabs(spots[i].z) <= 200.0f) // inside the city's wall
                target.order.push_back(i);
        // Past the crossing at its corner first: looking back along that street, no other building of its block
        // stands between.
        auto clear = [&](int i) { return i == (streetZ > p.z ? 1 : 0) || i == (streetX > p.x ? 3 : 2); };
        std::stable_sort(target.order.begin(), target.order.end(), [&](int l, int r) {
            if (clear(l) != clear(r))
                return clear(l);
            return flatDistance(spots[l], hero) < flatDistance(spots[r], hero);
        });
    }
    return spots[target.order[static_cast<size_t>(target.spot) % target.order.size()]];
}

// Shooting mode, the crosshair brought onto the target by the mouse, a shot each time it sits there.
void Autoplayer::shoot(const ScreenView& v, Known& target)
{
    const double t = now();
    if (!shooting_) {
        rt_.input().press("1");
        touchGlass();
        shooting_ = true;
        shootingSince_ = t;
        return;
    }
    if (t - shootingSince_ < 0.3)
        return; // the view swings round to the sights
    // A trooper's head and shoulders (the gun fires from below the view: a shot at the chest grazes the roof's
    // edge), a tower's tank.
    const float up = target.kind == TargetKind::Structure ? 5.5f : 2.6f;
    const glm::vec3 want = glm::normalize(target.position + glm::vec3(0.0f, up, 0.0f) - v.cameraEye);
    const glm::vec3 look = glm::normalize(v.cameraLook);
    const glm::vec3 f = flat(look);
    const glm::vec3 right(f.z, 0.0f, -f.x);
    const float yaw = degrees(std::atan2(glm::dot(want, right), glm::dot(want, f)));
    const float pitch =
        degrees(std::asin(std::clamp(look.y, -1.0f, 1.0f)) - std::asin(std::clamp(want.y, -1.0f, 1.0f)));
    // The sights tip up no further: from further off it is less steep.
    if (pitch < -kOnTarget) {
        if (t - pinnedSince_ > 1.0) {
            target.along = std::min(target.along + 6.0f, 60.0f);
            pinnedSince_ = t;
        }
    } else
        pinnedSince_ = t;
    if (std::fabs(yaw) > 0.2f || std::fabs(pitch) > 0.2f) {
        const glm::vec2 push = glm::clamp(glm::vec2(yaw, pitch) * (0.7f / kDegreesPerPixel), -300.0f, 300.0f);
        rt_.input().addMouseDelta(push);
    }
    if (std::fabs(yaw) < kOnTarget && std::fabs(pitch) < kOnTarget && t - lastShot_ > kGunCycle) {
        ++target.shots;
        if (trace_)
            std::fprintf(stderr, "autoplay shot %d at (%.0f,%.1f,%.0f) from (%.0f,%.1f,%.0f)\n", target.shots,
                         target.position.x, target.position.y, target.position.z, v.cameraEye.x, v.cameraEye.y,
                         v.cameraEye.z);
        // The key that holds the fire control: its shots strike structures too, where key F's only harm enemies.
        rt_.input().press("LeftControl");
        use(Move::Gun);
        lastShot_ = t;
    }
    touchGlass();
}

void Autoplayer::stopShooting()
{
    if (!shooting_)
        return;
    rt_.input().press("2");
    touchGlass();
    shooting_ = false;
}

// A level the pound alone cannot win ends the run there: one level at a time (--level N) shows each.
void Autoplayer::giveUp()
{
    inLevel_ = false;
    shooting_ = false;
    letGoOfStick();
    done_ = true;
}

Autoplayer::Known* Autoplayer::chooseTarget(const ScreenView& v)
{
    const glm::vec3 hero = *v.hero;
    const double t = now();
    Known* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (auto& k : known_) {
        const engine::GameObject* object = k.object.tryGet();
        if (k.leaveUntil > t)
            continue;
        const float d = flatDistance(hero, k.position);
        // What shoots at the giant goes first: enemies in sight, and officers near enough to aim a pistol,
        // whom a touch disarms. Then the crate when hurt, then whatever the counters still ask for.
        float score;
        if (k.kind == TargetKind::Enemy && d < 60.0f)
            score = d * (k.position.y - hero.y > kOutOfReachAbove ? 1.0f : 0.4f); // the street's first: they close in
        else if (k.kind == TargetKind::Officer && d < 35.0f)
            score = d * 0.5f;
        else if (k.kind == TargetKind::HealthBox && v.health.value_or(1.0f) < 0.35f)
            score = d * 0.1f;
        else if (wanted(v, k.kind))
            score = d * (k.kind == TargetKind::HealthBox ? 0.25f : 1.0f);
        else
            continue;
        // Keep to the chosen one rather than dithering between two; above all to one on a roof, whose street spot
        // is a walk away and another's is elsewhere.
        if (object == target_)
            score *= !plan_.poundOnly && k.position.y - hero.y > kOutOfReachAbove ? 0.3f : 0.8f;
        if (score < bestScore) {
            bestScore = score;
            best = &k;
        }
    }
    return best;
}

glm::vec3 Autoplayer::exploreGoal(const ScreenView& v)
{
    if (explore_.empty()) {
        // The street crossings around the level's start, nearest first: that is where its targets stand.
        for (float x = -kLevelRing; x <= kLevelRing; x += 40.0f)
            for (float z = -kLevelRing; z <= kLevelRing; z += 40.0f) {
                glm::vec3 p(std::round((start_.x + x) / 40.0f) * 40.0f, 0.0f, std::round((start_.z + z) / 40.0f) * 40.0f);
                if (std::fabs(p.x) <= 200.0f && std::fabs(p.z) <= 200.0f)
                    explore_.push_back(p);
            }
        std::sort(explore_.begin(), explore_.end(),
                  [&](glm::vec3 a, glm::vec3 b) { return flatDistance(a, start_) < flatDistance(b, start_); });
        explore_.erase(std::unique(explore_.begin(), explore_.end()), explore_.end());
        exploreAt_ = 0;
    }
    const glm::vec3 hero = *v.hero;
    while (flatDistance(hero, explore_[exploreAt_]) < 10.0f)
        exploreAt_ = (exploreAt_ + 1) % explore_.size();
    return explore_[exploreAt_];
}

glm::vec3 Autoplayer::nextWaypoint(const ScreenView& v, glm::vec3 goal)
{
    const glm::vec3 hero = *v.hero;
    const double t = now();
    if (routeAge_ < 0.0 || t - routeAge_ > 1.0 || flatDistance(goal, routeGoal_) > 5.0f) {
        auto& nav = rt_.service<engine::NavMeshService>();
        route_ = nav.built() ? nav.findPath(hero, goal) : std::vector<glm::vec3>{};
        if (route_.empty() && nav.built()) {
            // One end off the mesh (a gunner against a wall, the giant's feet over a kerb): from and to the
            // mesh's nearest points, rather than straight into the block between.
            const engine::NavMeshHit from = nav.samplePosition(hero, 8.0f);
            const engine::NavMeshHit to = nav.samplePosition(goal, 20.0f);
            if (from.hit && to.hit)
                route_ = nav.findPath(from.position, to.position);
        }
        routeAt_ = 0;
        routeAge_ = t;
        routeGoal_ = goal;
    }
    while (routeAt_ < route_.size() && flatDistance(hero, route_[routeAt_]) < 3.0f)
        ++routeAt_;
    return routeAt_ < route_.size() ? route_[routeAt_] : goal;
}

void Autoplayer::steer(const ScreenView& v, glm::vec3 worldDirection, float strength)
{
    glm::vec3 d = flat(worldDirection);
    const glm::vec3 f = v.cameraForward;
    const glm::vec3 right(f.z, 0.0f, -f.x);
    glm::vec2 tilt = glm::vec2(glm::dot(d, right), glm::dot(d, f)) * strength;
    if (!v.stick) { // no stick on screen: the keyboard, and a thumb on the glass to bring the controls back
        if (!stickDown_)
            touchGlass();
        auto& in = rt_.input();
        in.setKey("D", tilt.x > 0.38f);
        in.setKey("A", tilt.x < -0.38f);
        in.setKey("W", tilt.y > 0.38f);
        in.setKey("S", tilt.y < -0.38f);
        walkKeys_ = true;
        return;
    }
    // Keys held from when the stick was away would walk on under the stick's tilt.
    if (walkKeys_) {
        for (const char* key : {"W", "A", "S", "D"})
            rt_.input().setKey(key, false);
        walkKeys_ = false;
    }
    auto& ui = rt_.service<engine::PointerRouter>();
    if (!stickDown_ || stickCentre_ != *v.stick) {
        letGoOfStick();
        ui.fingerDown(kStickFinger, *v.stick);
        stickDown_ = true;
        stickCentre_ = *v.stick;
    }
    ui.fingerMove(kStickFinger, *v.stick + glm::vec2(tilt.x, -tilt.y) * v.stickReach);
}

// A touch on a bare corner of the screen: it presses nothing, and brings the on-screen controls back.
void Autoplayer::touchGlass()
{
    const glm::vec2 corner(1.0f, static_cast<float>(rt_.service<engine::UiSystem>().screenSize().y) - 1.0f);
    auto& ui = rt_.service<engine::PointerRouter>();
    ui.fingerDown(kGlassFinger, corner);
    ui.fingerUp(kGlassFinger, corner);
}

void Autoplayer::letGoOfStick()
{
    if (!stickDown_)
        return;
    rt_.service<engine::PointerRouter>().fingerUp(kStickFinger, stickCentre_);
    stickDown_ = false;
}

void Autoplayer::endLevel(const ScreenView& v, bool won, std::string why)
{
    inLevel_ = false;
    letGoOfStick();
    current_.level = level_;
    current_.won = won;
    current_.why = std::move(why);
    current_.gameSeconds = now() - levelStart_;
    current_.enemiesLeft = v.enemiesLeft.value_or(-999);
    current_.structuresLeft = v.structuresLeft.value_or(-999);
    current_.pedestriansLeft = v.pedestriansLeft.value_or(-999);
    results_.push_back(current_);
    if (onResult)
        onResult(current_);
}

} // namespace app::autoplay
