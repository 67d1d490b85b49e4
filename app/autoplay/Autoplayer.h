// A bot that plays the game as a player does: it reads only the screen (ScreenView) and answers with
// taps, a thumb on the on-screen stick and key presses, through the same input path as a player.
// It walks through the start-up flow and the menus, picks its level, and fights each level to its end.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/ScreenView.h"

namespace engine {
class Runtime;
}

namespace app::autoplay {

// The moves a level was played with, and how often each was used.
enum class Move { Pound, Punch, Gun, Fireball, Helicopter };
inline constexpr int kMoves = 5;
const char* moveName(Move m);

struct LevelResult {
    int level = 0;
    bool won = false;
    double gameSeconds = 0.0;
    float lowestHealth = 1.0f;
    int enemiesLeft = 0, structuresLeft = 0, pedestriansLeft = 0;
    std::string why; // for a loss: which panel ended it
    int moves[kMoves] = {};
};

struct AutoplayPlan {
    int firstLevel = 1;
    int lastLevel = 1;
    int triesPerLevel = 3;
    double levelTimeLimit = 480.0; // game seconds before the bot gives a level up as lost
    // Only the ground-pound: it shows which levels ask for more. The run ends with the first level it loses (once,
    // or past the time limit), so it is played a level at a time (the levels are all open to it).
    bool poundOnly = false;
};

class Autoplayer {
public:
    Autoplayer(engine::Runtime& rt, AutoplayPlan plan);

    // Before each frame: looks at the screen and sets this frame's input. False once the run is over.
    bool beforeFrame();

    bool succeeded() const noexcept { return done_ && !failed_; }
    const std::vector<LevelResult>& results() const noexcept { return results_; }
    // Called with each level's result as it ends.
    std::function<void(const LevelResult&)> onResult;
    // Why the run stopped early, when it did.
    const std::string& problem() const noexcept { return problem_; }

private:
    struct Known {
        engine::Ref<engine::GameObject> object;
        TargetKind kind;
        glm::vec3 position;
        double leaveUntil = 0.0; // struck: give it time to fall before going at it again
        int shots = 0; // fired at it from where the hero stands
        int pounds = 0; // slams at it that left the structures' counter where it was
        int countAtPound = -1;
        int spot = 0; // which street spot it is shot from
        float along = 34.0f; // how far along the street from it: the sights tip 25 degrees up at most
        std::vector<int> order; // the street spots by number, nearest the hero when first chosen
    };

    void menus(const ScreenView& v);
    void play(const ScreenView& v);
    void endLevel(const ScreenView& v, bool won, std::string why);
    void tap(const SeenControl& c);
    void steer(const ScreenView& v, glm::vec3 worldDirection, float strength);
    void letGoOfStick();
    void touchGlass();
    void shoot(const ScreenView& v, Known& target);
    glm::vec3 firingSpot(Known& target, glm::vec3 hero) const;
    void stopShooting();
    void giveUp();
    void use(Move m) { ++current_.moves[static_cast<int>(m)]; }
    Known* chooseTarget(const ScreenView& v);
    glm::vec3 nextWaypoint(const ScreenView& v, glm::vec3 goal);
    glm::vec3 exploreGoal(const ScreenView& v);
    double now() const;

    engine::Runtime& rt_;
    AutoplayPlan plan_;
    int level_ = 0;         // the level being played, once its button was tapped
    int tries_ = 0;         // losses on the current level
    bool inLevel_ = false;  // between the objective's OK and the result panel
    bool done_ = false, failed_ = false;
    std::string problem_;
    std::vector<LevelResult> results_;
    LevelResult current_;
    double levelStart_ = 0.0;
    double levelStartReal_ = 0.0;
    std::string menuScene_;
    double menuSince_ = 0.0;

    // Fingers on the glass.
    bool tapDown_ = false;
    glm::vec2 tapAt_{0.0f};
    bool stickDown_ = false;
    glm::vec2 stickCentre_{0.0f};
    long tapCooldown_ = 0; // frames to leave a screen alone after a tap, as a person would

    // What the bot remembers of the level.
    // In the order first seen, so that a run's choices do not depend on where objects sit in memory.
    std::vector<Known> known_;
    const engine::GameObject* target_ = nullptr;
    glm::vec3 start_{0.0f};
    std::vector<glm::vec3> route_;
    size_t routeAt_ = 0;
    double routeAge_ = -1.0;
    glm::vec3 routeGoal_{0.0f};
    std::vector<glm::vec3> explore_;
    size_t exploreAt_ = 0;
    double lastSlam_ = -10.0;
    double lastPunch_ = -10.0;
    bool walkKeys_ = false; // the keyboard's walk keys may be down
    glm::vec3 stuckFrom_{0.0f};
    double stuckSince_ = 0.0;
    double dodgeUntil_ = 0.0;
    glm::vec3 dodge_{0.0f};
    bool dodgeLeft_ = false;
    bool shooting_ = false; // in shooting mode, aiming through the crosshair
    double lastShot_ = -10.0;
    double shootingSince_ = 0.0;
    double pinnedSince_ = 0.0;
    bool trace_ = false;
    double lastTrace_ = -1.0;
};

} // namespace app::autoplay
