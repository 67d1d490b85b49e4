// A template object: a recipe that builds a fresh object tree each time it is instantiated.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

class GameObject;

struct Prefab {
    std::string name;
    // Fills the new root (already named, placed and parented) with components and children.
    std::function<void(GameObject& root)> build;
};

using PrefabRef = std::shared_ptr<const Prefab>;

inline PrefabRef makePrefab(std::string name, std::function<void(GameObject&)> build)
{
    return std::make_shared<const Prefab>(Prefab{std::move(name), std::move(build)});
}

} // namespace engine
