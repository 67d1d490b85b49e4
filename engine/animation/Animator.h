// Runs an AnimatorController on a scene object: parameter values, current states, transitions.
#pragma once

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/messages/Name.h"
#include "engine/scene/Component.h"

namespace engine {

struct AnimatorStateInfo {
    std::string name;     // "Punch"
    std::string fullName; // "Action.Punch"
    // Loops so far plus the fraction of the current one; past 1 for a finished non-looping state.
    float normalizedTime = 0.0f;
    float length = 0.0f; // seconds at the state's own speed
    float speed = 1.0f;
    bool loop = false;
    bool valid = false;
    bool isName(std::string_view n) const { return valid && (n == name || n == fullName); }
};

class Animator : public Behaviour<Animator> {
public:
    static constexpr std::string_view className = "Animator";
    static void reflect(ClassInfo& info);

    Animator() = default;
    explicit Animator(AnimatorControllerRef c) { setController(std::move(c)); }

    void setController(AnimatorControllerRef c);
    const AnimatorControllerRef& controller() const noexcept { return controller_; }

    // Multiplies the game time the state machine runs on.
    float speed = 1.0f;
    // Called when a state is entered (at the start of the transition into it).
    std::function<void(const AnimatorStateInfo& state, int layer)> onStateEnter;
    // Also sends "OnStateEnter" with the state's full name to the object's components.
    bool sendStateEnterMessage = true;

    // Parameters by interned name: a caller that keeps its Name pays no lookup by text.
    void setBool(Name name, bool value);
    bool getBool(Name name) const;
    void setTrigger(Name name);
    void resetTrigger(Name name);
    bool getTrigger(Name name) const;
    void setFloat(Name name, float value);
    // Eases toward `value`, arriving in about `dampTime` seconds; call every frame with the frame time.
    void setFloat(Name name, float value, float dampTime, float deltaTime);
    float getFloat(Name name) const;
    void setInteger(Name name, int value);

    // Jumps to a state ("Punch" or "Action.Punch"); layer -1 finds it in any layer.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo currentState(int layer = 0) const;
    // The state being faded to, when in a transition.
    AnimatorStateInfo nextState(int layer = 0) const;
    bool isInTransition(int layer = 0) const;
    // 0..1 through the current transition.
    float transitionProgress(int layer = 0) const;
    int layerIndex(std::string_view name) const;

    // Advances the machine by `dt` seconds (before `speed`); Update calls it with the scaled frame time.
    void update(float dt);
    void Update() override;

private:
    struct Condition {
        int parameter = -1; // -1: unknown, never true
        AnimatorCondition::Mode mode;
        float threshold;
    };
    struct Transition {
        int from = -1; // -1: any state
        int to = -1;
        std::vector<Condition> conditions;
        bool hasExitTime, canTransitionToSelf;
        float exitTime, duration;
    };
    struct Layer {
        std::vector<Transition> transitions;
        int current = -1, next = -1;
        float time = 0.0f, nextTime = 0.0f;
        float fade = 0.0f, fadeDuration = 0.0f;
        bool enterPending = false;
    };
    struct Value {
        float f = 0.0f;
        int i = 0;
        bool b = false;
        float velocity = 0.0f; // damped floats
    };

    void prepare();
    void prepare() const { const_cast<Animator*>(this)->prepare(); }
    int find(Name name, AnimatorParameterType type, bool numeric) const;
    void reportOnce(const std::string& what) const;
    bool passes(const Transition& t, float before, float after, bool loop) const;
    void enter(int layer, int state, float normalizedTime);
    void fireEnter(int layer);
    AnimatorStateInfo stateInfo(int layer, int state, float time) const;

    AnimatorControllerRef controller_;
    bool prepared_ = false;
    std::vector<Value> values_;
    std::unordered_map<uint32_t, int> parameterIndex_; // by interned name
    std::vector<Layer> layers_;
    mutable std::unordered_set<std::string> reported_;
};

} // namespace engine
