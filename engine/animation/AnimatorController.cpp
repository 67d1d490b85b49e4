// AnimatorController: building helpers and lookups by name.
#include "engine/animation/AnimatorController.h"

namespace engine {

// Fills a controller before animators share it. The parameter functions return the controller so
// calls can be chained, while addLayer returns the new layer for adding states and transitions.
// Names are not checked for duplicates; both lookups scan in order and return the first match, or
// null.
AnimatorController& AnimatorController::addBool(std::string parameter, bool value)
{
    AnimatorParameter p{std::move(parameter), AnimatorParameterType::Bool};
    p.defaultBool = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addTrigger(std::string parameter)
{
    // Takes no default, since Animator starts triggers unset.
    parameters.push_back({std::move(parameter), AnimatorParameterType::Trigger});
    return *this;
}

AnimatorController& AnimatorController::addFloat(std::string parameter, float value)
{
    AnimatorParameter p{std::move(parameter), AnimatorParameterType::Float};
    p.defaultFloat = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorController& AnimatorController::addInt(std::string parameter, int value)
{
    AnimatorParameter p{std::move(parameter), AnimatorParameterType::Int};
    p.defaultInt = value;
    parameters.push_back(std::move(p));
    return *this;
}

AnimatorLayer& AnimatorController::addLayer(std::string layerName)
{
    layers.push_back({});
    layers.back().name = std::move(layerName);
    // Layers sit in a deque, so this reference survives later addLayer calls.
    return layers.back();
}

// The pointer goes into a vector, so adding another parameter can invalidate it.
const AnimatorParameter* AnimatorController::parameter(std::string_view parameterName) const
{
    for (const auto& p : parameters)
        if (p.name == parameterName)
            return &p;
    return nullptr;
}

const AnimatorLayer* AnimatorController::layer(std::string_view layerName) const
{
    for (const auto& l : layers)
        if (l.name == layerName)
            return &l;
    return nullptr;
}

} // namespace engine
