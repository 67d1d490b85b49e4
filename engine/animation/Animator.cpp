// Animator: the state machine step. Names are resolved once per controller; frames work on indexes.
#include "engine/animation/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/messages/Fields.h"
#include "engine/messages/Messages.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Runs a controller's layers as separate state machines that share one set of parameters. The
// first use after a controller is set turns names into indexes; from then on game code sets
// parameters by name and update() moves time on, finishes fades and looks for a transition that
// passes. Entering a state calls the callback first and then, if asked for, sends a message. Wrong
// names and types are logged once and otherwise ignored, so a typo in a controller or caller does
// not stop the game.
const char* typeName(AnimatorParameterType t)
{
    switch (t) {
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    }
    return "?";
}

const Name kOnStateEnter("OnStateEnter");

} // namespace

void Animator::reflect(ClassInfo& info) { info.field("speed", &Animator::speed); }

// Just marks the tables as stale. The next call that prepares rebuilds them, which resets
// parameters to their defaults and layers to their starting states.
void Animator::setController(AnimatorControllerRef c)
{
    controller_ = std::move(c);
    prepared_ = false;
}

void Animator::prepare()
{
    if (prepared_)
        return;
    // Set before the work, so having no controller leaves empty tables and is not tried again
    // until setController.
    prepared_ = true;
    values_.clear();
    parameterIndex_.clear();
    layers_.clear();
    if (!controller_)
        return;
    const AnimatorController& c = *controller_;
    for (const auto& p : c.parameters) {
        // The index is the parameter's position in the controller, so values_[i] and
        // controller_->parameters[i] describe the same parameter. Code below relies on this to
        // look up types.
        parameterIndex_.emplace(Name(p.name).id(), static_cast<int>(values_.size()));
        // A trigger starts unset, whatever default the controller gives it.
        values_.push_back({p.defaultFloat, p.defaultInt, p.type == AnimatorParameterType::Trigger ? false : p.defaultBool, 0.0f});
    }
    for (const auto& l : c.layers) {
        Layer layer;
        auto stateIndex = [&](const std::string& n) {
            for (size_t i = 0; i < l.states.size(); ++i)
                if (l.states[i].name == n)
                    return static_cast<int>(i);
            return -1;
        };
        for (const auto& t : l.transitions) {
            Transition ct;
            // -1 stands for Any State here, but stateIndex also returns -1 for an unknown name.
            // The check below therefore looks at the text as well, or a misspelt source would
            // become an Any State transition.
            ct.from = t.from.empty() ? -1 : stateIndex(t.from);
            ct.to = stateIndex(t.to);
            if ((!t.from.empty() && ct.from < 0) || ct.to < 0) {
                reportOnce("Animator: transition " + (t.from.empty() ? std::string("Any State") : t.from) + " -> " + t.to +
                           " in layer " + l.name + " names a state that does not exist");
                continue;
            }
            ct.hasExitTime = t.hasExitTime;
            ct.canTransitionToSelf = t.canTransitionToSelf;
            ct.exitTime = t.exitTime;
            // A negative duration becomes 0, which update() treats as an immediate cut.
            ct.duration = std::max(0.0f, t.duration);
            for (const auto& cond : t.conditions) {
                auto it = parameterIndex_.find(Name(cond.parameter).id());
                if (it == parameterIndex_.end())
                    reportOnce("Animator: parameter '" + cond.parameter + "' does not exist");
                // An unknown parameter is kept as -1, which passes() refuses. Dropping the
                // condition instead would let the transition fire without it.
                ct.conditions.push_back({it == parameterIndex_.end() ? -1 : it->second, cond.mode, cond.threshold});
            }
            // Neither a condition nor an exit time would fire every frame: not a transition.
            if (ct.conditions.empty() && !ct.hasExitTime)
                continue;
            layer.transitions.push_back(std::move(ct));
        }
        // An unknown default state falls back to the first one, as max(0, -1) is 0. A layer
        // without states gets -1, and update() skips it.
        layer.current = l.states.empty() ? -1 : std::max(0, stateIndex(l.defaultState.empty() ? l.states[0].name : l.defaultState));
        // The starting state is announced by the first update and not here, since a mere getter
        // can trigger this preparation.
        layer.enterPending = layer.current >= 0;
        layers_.push_back(std::move(layer));
    }
}

// Repeats are recognised by the text alone. The record outlives a change of controller, so the
// same message is logged once per Animator.
void Animator::reportOnce(const std::string& what) const
{
    if (!reported_.insert(what).second)
        return;
    runtime().log().error(what + " (on '" + gameObject().name() + "')");
}

// Returns an index valid for both values_ and the controller's parameters, or -1 after reporting.
// With `numeric`, Float and Int stand in for each other. A Bool request also accepts a Trigger,
// but not the reverse: setBool works on a trigger, setTrigger on a bool is reported.
int Animator::find(Name name, AnimatorParameterType type, bool numeric) const
{
    prepare();
    auto it = parameterIndex_.find(name.id());
    if (it == parameterIndex_.end()) {
        reportOnce("Animator: parameter '" + name.str() + "' does not exist");
        return -1;
    }
    AnimatorParameterType actual = controller_->parameters[static_cast<size_t>(it->second)].type;
    bool ok = actual == type ||
              (numeric && (actual == AnimatorParameterType::Float || actual == AnimatorParameterType::Int)) ||
              (type == AnimatorParameterType::Bool && actual == AnimatorParameterType::Trigger);
    if (!ok) {
        reportOnce("Animator: parameter '" + name.str() + "' is a " + typeName(actual) + ", not a " + typeName(type));
        return -1;
    }
    return it->second;
}

void Animator::setBool(Name name, bool value)
{
    if (int i = find(name, AnimatorParameterType::Bool, false); i >= 0)
        values_[static_cast<size_t>(i)].b = value;
}
bool Animator::getBool(Name name) const
{
    int i = find(name, AnimatorParameterType::Bool, false);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}
// The trigger stays set until a transition that tests it fires or resetTrigger clears it. One set
// during a fade therefore waits for the fade to end.
void Animator::setTrigger(Name name)
{
    if (int i = find(name, AnimatorParameterType::Trigger, false); i >= 0)
        values_[static_cast<size_t>(i)].b = true;
}
void Animator::resetTrigger(Name name)
{
    if (int i = find(name, AnimatorParameterType::Trigger, false); i >= 0)
        values_[static_cast<size_t>(i)].b = false;
}
bool Animator::getTrigger(Name name) const
{
    int i = find(name, AnimatorParameterType::Trigger, false);
    return i >= 0 && values_[static_cast<size_t>(i)].b;
}

void Animator::setFloat(Name name, float value)
{
    if (int i = find(name, AnimatorParameterType::Float, true); i >= 0) {
        Value& v = values_[static_cast<size_t>(i)];
        v.f = value;
        v.i = static_cast<int>(std::lround(value));
        v.velocity = 0.0f;
    }
}

// Moves the value part of the way to the target and keeps the speed between calls, so it is meant
// to be called again each frame until it arrives.
void Animator::setFloat(Name name, float value, float dampTime, float deltaTime)
{
    int i = find(name, AnimatorParameterType::Float, true);
    if (i < 0)
        return;
    Value& v = values_[static_cast<size_t>(i)];
    if (dampTime <= 0.0f) {
        v.f = value;
        v.velocity = 0.0f;
        return;
    }
    // With no time passed, value and velocity are kept for the next call.
    if (deltaTime <= 0.0f)
        return;
    // A critically damped spring (the usual smooth-damp), stable for any frame time.
    const float omega = 2.0f / dampTime;
    // From 0 towards 1 with dampTime 0.2 and deltaTime 0.1, omega is 10 and x is 1, so decay is
    // about 0.368. Then change and temp are both -1, the new velocity is about 3.68 and the result
    // is 1 - 2 * 0.368, about 0.26.
    const float x = omega * deltaTime;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = v.f - value;
    const float temp = (v.velocity + omega * change) * deltaTime;
    v.velocity = (v.velocity - omega * temp) * decay;
    float out = value + (change + temp) * decay;
    // Covers both directions. Rising from 0 to 1, a result of 1.1 gives true == true; falling from
    // 1 to 0, a result of -0.1 gives false == false. A value resting on its target also ends here,
    // with no change.
    if ((value - v.f > 0.0f) == (out > value)) { // overshot: land on the target
        out = value;
        v.velocity = 0.0f;
    }
    v.f = out;
    v.i = static_cast<int>(std::lround(out));
}

float Animator::getFloat(Name name) const
{
    int i = find(name, AnimatorParameterType::Float, true);
    if (i < 0)
        return 0.0f;
    const Value& v = values_[static_cast<size_t>(i)];
    // An Int reads its rounded value, so one being damped towards 3 returns 2 while the float
    // behind it is 2.4.
    return controller_->parameters[static_cast<size_t>(i)].type == AnimatorParameterType::Int ? static_cast<float>(v.i) : v.f;
}

void Animator::setInteger(Name name, int value)
{
    if (int i = find(name, AnimatorParameterType::Int, true); i >= 0) {
        values_[static_cast<size_t>(i)].i = value;
        values_[static_cast<size_t>(i)].f = static_cast<float>(value);
    }
}

// Searches the controller itself, so it needs no preparation. The first layer of that name wins.
int Animator::layerIndex(std::string_view name) const
{
    if (!controller_)
        return -1;
    for (size_t i = 0; i < controller_->layers.size(); ++i)
        if (controller_->layers[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// A bad layer or a negative state gives back an untouched result. That is how nextState() answers
// when no fade is running, because `next` is then -1.
AnimatorStateInfo Animator::stateInfo(int layer, int state, float time) const
{
    AnimatorStateInfo out;
    if (layer < 0 || layer >= static_cast<int>(layers_.size()) || state < 0)
        return out;
    const AnimatorLayer& l = controller_->layers[static_cast<size_t>(layer)];
    const AnimatorState& s = l.states[static_cast<size_t>(state)];
    out.name = s.name;
    out.fullName = l.name + "." + s.name;
    out.normalizedTime = time;
    // Playing time at the state's own speed: a length of 2 at speed 2 or -2 gives 1. A speed of 0
    // returns the plain length to avoid dividing by zero. The Animator's `speed` is not counted.
    out.length = s.speed != 0.0f ? s.length / std::abs(s.speed) : s.length;
    out.speed = s.speed;
    out.loop = s.loop;
    out.valid = true;
    return out;
}

AnimatorStateInfo Animator::currentState(int layer) const
{
    prepare();
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return stateInfo(layer, l.current, l.time);
}

AnimatorStateInfo Animator::nextState(int layer) const
{
    prepare();
    if (layer < 0 || layer >= static_cast<int>(layers_.size()))
        return {};
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return stateInfo(layer, l.next, l.nextTime);
}

bool Animator::isInTransition(int layer) const
{
    prepare();
    return layer >= 0 && layer < static_cast<int>(layers_.size()) && layers_[static_cast<size_t>(layer)].next >= 0;
}

// Gives 0 with no transition running. A fade of 0.1 out of 0.4 gives 0.25, and a zero duration
// counts as complete.
float Animator::transitionProgress(int layer) const
{
    if (!isInTransition(layer))
        return 0.0f;
    const Layer& l = layers_[static_cast<size_t>(layer)];
    return l.fadeDuration > 0.0f ? std::min(1.0f, l.fade / l.fadeDuration) : 1.0f;
}

// Cuts straight to a state with no fade. A negative layer searches the layers in order and stops
// at the first that has the state.
void Animator::play(std::string_view state, int layer, float normalizedTime)
{
    prepare();
    if (!controller_)
        return;
    std::string_view stateName = state;
    // "Layer.State" is split at the first dot, and just when the front part names a layer that
    // agrees with the argument. Otherwise the whole text is the state name, so names containing
    // dots still work.
    if (auto dot = state.find('.'); dot != std::string_view::npos) {
        int named = layerIndex(state.substr(0, dot));
        if (named >= 0 && (layer < 0 || layer == named)) {
            layer = named;
            stateName = state.substr(dot + 1);
        }
    }
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        if (layer >= 0 && li != layer)
            continue;
        const auto& states = controller_->layers[static_cast<size_t>(li)].states;
        for (size_t si = 0; si < states.size(); ++si)
            if (states[si].name == stateName) {
                Layer& l = layers_[static_cast<size_t>(li)];
                l.current = static_cast<int>(si);
                l.time = normalizedTime;
                // Drops a running fade. It has to happen before fireEnter, which would otherwise
                // announce the abandoned target.
                l.next = -1;
                // Without this the next update would announce the state a second time.
                l.enterPending = false;
                fireEnter(li);
                return;
            }
    }
    reportOnce("Animator: state '" + std::string(state) + "' does not exist");
}

// During a transition the state being entered is `next`, otherwise it is `current`, so callers set
// those fields first. The details are copied before the callback runs, and the message carries the
// same "Layer.State" name.
void Animator::fireEnter(int layer)
{
    const Layer& l = layers_[static_cast<size_t>(layer)];
    AnimatorStateInfo entered = l.next >= 0 ? stateInfo(layer, l.next, l.nextTime) : stateInfo(layer, l.current, l.time);
    if (onStateEnter)
        onStateEnter(entered, layer);
    if (sendStateEnterMessage)
        send(gameObject(), kOnStateEnter, entered.fullName, Receiver::NotRequired);
}

// `before` and `after` are the current state's normalized time on either side of this frame's
// step; the exit time is tested against that span.
bool Animator::passes(const Transition& t, float before, float after, bool loop) const
{
    if (t.hasExitTime) {
        bool crossed;
        // Fires once per lap. With exit time 0.75, going from 1.7 to 1.8 lifts the floor from 0 to
        // 1 and passes; from 1.8 to 1.9 it stays 1 and does not.
        if (loop && t.exitTime < 1.0f)
            crossed = std::floor(after - t.exitTime) > std::floor(before - t.exitTime) && after >= t.exitTime;
        else
            crossed = after >= t.exitTime && (before < t.exitTime || !loop || before == after);
        if (!crossed)
            return false;
    }
    for (const Condition& c : t.conditions) {
        if (c.parameter < 0)
            return false;
        const Value& v = values_[static_cast<size_t>(c.parameter)];
        const bool isInt = controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Int;
        const float number = isInt ? static_cast<float>(v.i) : v.f;
        bool ok = false;
        switch (c.mode) {
        case AnimatorCondition::Mode::If: ok = v.b; break;
        case AnimatorCondition::Mode::IfNot: ok = !v.b; break;
        case AnimatorCondition::Mode::Greater: ok = number > c.threshold; break;
        case AnimatorCondition::Mode::Less: ok = number < c.threshold; break;
        // Equality works on whole numbers: the threshold is rounded, and a Float set to 2.4
        // matches a threshold of 2.
        case AnimatorCondition::Mode::Equals: ok = v.i == static_cast<int>(std::lround(c.threshold)); break;
        case AnimatorCondition::Mode::NotEqual: ok = v.i != static_cast<int>(std::lround(c.threshold)); break;
        }
        if (!ok)
            return false;
    }
    return true;
}

// The caller sets fadeDuration beforehand, so a handler asking for the progress sees this
// transition's length and not the previous one's.
void Animator::enter(int layer, int state, float normalizedTime)
{
    Layer& l = layers_[static_cast<size_t>(layer)];
    l.next = state;
    l.nextTime = normalizedTime;
    l.fade = 0.0f;
    fireEnter(layer);
}

void Animator::update(float dt)
{
    prepare();
    if (!controller_)
        return;
    // Comes before the check for stopped time, so starting states are announced even at speed 0.
    // The flag is cleared first, so a handler that calls update() does not announce the layer
    // twice.
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li)
        if (layers_[static_cast<size_t>(li)].enterPending) {
            layers_[static_cast<size_t>(li)].enterPending = false;
            fireEnter(li);
        }
    // A negative speed also stops here; playing backwards is possible through a state's own speed.
    const float step = dt * speed;
    if (step <= 0.0f)
        return; // stopped time holds every layer where it is
    for (int li = 0; li < static_cast<int>(layers_.size()); ++li) {
        Layer& l = layers_[static_cast<size_t>(li)];
        if (l.current < 0)
            continue;
        const auto& states = controller_->layers[static_cast<size_t>(li)].states;
        auto advance = [&](int state, float& time) {
            const AnimatorState& s = states[static_cast<size_t>(state)];
            // Time is counted in lengths of the state: a step of 0.1 at speed 2 over a length of 4
            // adds 0.05. A state of zero length keeps its time.
            if (s.length > 0.0f)
                time += step * s.speed / s.length;
        };
        // Taken before the step, because exit times are tested against both ends of it.
        const float before = l.time;
        advance(l.current, l.time);
        if (l.next >= 0) {
            advance(l.next, l.nextTime);
            l.fade += step;
            if (l.fade >= l.fadeDuration) {
                // The new state keeps the time it gained during the fade, so it goes on smoothly
                // instead of starting over.
                l.current = l.next;
                l.time = l.nextTime;
                l.next = -1;
            }
            continue; // no new transition while fading
        }
        const bool loop = states[static_cast<size_t>(l.current)].loop;
        // Any-state transitions first, then the current state's own, in the order they were added.
        for (int pass = 0; pass < 2; ++pass)
            for (const Transition& t : l.transitions) {
                if (pass == 0 ? t.from != -1 : t.from != l.current)
                    continue;
                // Otherwise a bool that stays true would restart the state again and again.
                if (t.from == -1 && t.to == l.current && !t.canTransitionToSelf)
                    continue;
                if (!passes(t, before, l.time, loop))
                    continue;
                // The transition that fires uses up its own triggers; others stay set. The index
                // is not negative here, because passes() has refused -1. Clearing before enter()
                // keeps a trigger that the enter handler sets again.
                for (const Condition& c : t.conditions)
                    if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
                        values_[static_cast<size_t>(c.parameter)].b = false;
                l.fadeDuration = t.duration;
                enter(li, t.to, 0.0f);
                // With no fade the switch is completed in the same frame, but after enter(), which
                // needs `next` to announce the state.
                if (t.duration <= 0.0f) {
                    l.current = l.next;
                    l.time = l.nextTime;
                    l.next = -1;
                }
                // Ends both loops, so a layer starts at most one transition per update. A chain of
                // instant ones takes a frame for each link.
                pass = 2;
                break;
            }
    }
}

void Animator::Update() { update(runtime().time().deltaTime()); }

} // namespace engine
