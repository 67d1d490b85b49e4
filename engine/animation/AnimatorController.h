// Animator controllers as data: parameters, layers of named states, and the transitions between them.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Bool, Trigger, Float, Int };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Bool;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

struct AnimatorCondition {
    // If: a bool is true or a trigger is set. Greater/Less compare floats (or ints); Equals and
    // NotEqual compare ints.
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0.0f;
};

struct AnimatorState {
    std::string name;
    float length = 1.0f; // seconds of the clip at speed 1
    float speed = 1.0f;
    bool loop = true;
};

struct AnimatorTransition {
    std::string from; // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    float duration = 0.0f;  // seconds of cross-fade
    bool canTransitionToSelf = false; // any-state transitions only

    AnimatorTransition& when(std::string parameter) { return add(AnimatorCondition::Mode::If, std::move(parameter), 0); }
    AnimatorTransition& whenNot(std::string parameter) { return add(AnimatorCondition::Mode::IfNot, std::move(parameter), 0); }
    AnimatorTransition& greater(std::string parameter, float v) { return add(AnimatorCondition::Mode::Greater, std::move(parameter), v); }
    AnimatorTransition& less(std::string parameter, float v) { return add(AnimatorCondition::Mode::Less, std::move(parameter), v); }
    AnimatorTransition& equals(std::string parameter, int v) { return add(AnimatorCondition::Mode::Equals, std::move(parameter), static_cast<float>(v)); }
    AnimatorTransition& atExitTime(float normalized)
    {
        hasExitTime = true;
        exitTime = normalized;
        return *this;
    }
    AnimatorTransition& over(float seconds)
    {
        duration = seconds;
        return *this;
    }

private:
    AnimatorTransition& add(AnimatorCondition::Mode mode, std::string parameter, float threshold)
    {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
};

struct AnimatorLayer {
    std::string name;
    // Deques, so references handed out by the add functions stay valid as more are added.
    std::deque<AnimatorState> states;
    std::string defaultState; // empty: the first state
    std::deque<AnimatorTransition> transitions;
    float weight = 1.0f;

    AnimatorState& addState(std::string stateName, float length = 1.0f, bool loop = true, float speed = 1.0f)
    {
        states.push_back({std::move(stateName), length, speed, loop});
        return states.back();
    }
    AnimatorTransition& addTransition(std::string fromState, std::string toState)
    {
        transitions.push_back({});
        transitions.back().from = std::move(fromState);
        transitions.back().to = std::move(toState);
        return transitions.back();
    }
    AnimatorTransition& addAnyStateTransition(std::string toState) { return addTransition({}, std::move(toState)); }
};

// Shared by every Animator that uses it; edit it before handing it out.
class AnimatorController {
public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::deque<AnimatorLayer> layers;

    AnimatorController& addBool(std::string parameter, bool value = false);
    AnimatorController& addTrigger(std::string parameter);
    AnimatorController& addFloat(std::string parameter, float value = 0.0f);
    AnimatorController& addInt(std::string parameter, int value = 0);
    AnimatorLayer& addLayer(std::string layerName);

    const AnimatorParameter* parameter(std::string_view parameterName) const;
    const AnimatorLayer* layer(std::string_view layerName) const;
};

using AnimatorControllerRef = std::shared_ptr<const AnimatorController>;

} // namespace engine
