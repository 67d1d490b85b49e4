// In the gameplay scene, puts the chosen character's look on the hero: its robot texture on the
// robot's own materials and its vehicle texture on the vehicle's shared material.
#pragma once

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace game {

class GameCharacterSelector : public engine::Behaviour<GameCharacterSelector> {
public:
    static constexpr std::string_view className = "GameCharacterSelector";
    static void reflect(engine::ClassInfo& info);

    // The robot's body; its parts each carry a renderer, and all of them take the look.
    engine::Ref<engine::GameObject> robotMesh;
    std::shared_ptr<engine::Material> heliMaterial; // this scene's own copy of the hull
    std::vector<engine::TextureRef> robots; // per character
    std::vector<engine::TextureRef> balls; // per character, the vehicle form

    void Start() override;
};

} // namespace game
