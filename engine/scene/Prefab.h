// A template object: a recipe that builds a fresh object tree each time it is instantiated.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Object.h"

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    // Fills the new root (already named, placed and parented) with components and children.
    std::function<void(GameObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

// The template a field holds; an unset one is a missing object like any other.
inline const Prefab& require(const PrefabRef& prefab, const char* field)
{
    if (!prefab)
        throw MissingObject(std::string("template ") + field + " is not set");
    return *prefab;
}

inline PrefabRef makePrefab(std::string name, std::function<void(GameObject&)> build)
{
    return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

} // namespace engine
