// Posts on the roofs: what a level file puts "on": "roof" is lifted onto the roof there when the level starts. The
// city's buildings are drawn in the same scene with heights of their own, so the height is read off their colliders.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
class Runtime;
} // namespace engine

namespace game {

// Within this of the named point the highest roof is taken: a block's centre names its tallest building.
inline constexpr float kRoofSearch = 10.0f;

// A flat spot on the highest roof within kRoofSearch of `at` (x and z; its height is ignored), as far from `at` as
// that roof allows, found by rays cast straight down: the spot's y is the roof's top. None when no ray finds a roof
// standing above the street. Spots in `taken` (and near them) are left for others.
std::optional<glm::vec3> roofNear(engine::Runtime& rt, glm::vec3 at, const std::vector<glm::vec3>& taken = {});

// On a level's group, ahead of its level handler, so that the markers stand on their roofs before anything is
// placed at them.
class RoofPosts : public engine::Behaviour<RoofPosts> {
public:
    static constexpr std::string_view className = "RoofPosts";
    static void reflect(engine::ClassInfo& info);

    struct Post {
        engine::Ref<engine::GameObject> object; // moved onto the roof
        glm::vec3 at{0.0f}; // the point the level names (x, z)
        std::string where; // "level02.json:10: enemy 4", for the log when no roof is found
    };
    std::vector<Post> posts;

    void Start() override;
};

} // namespace game
