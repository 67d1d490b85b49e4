// Character look in the gameplay scene.
#include "game/menus/GameCharacterSelector.h"

#include "engine/messages/Fields.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/StaticClass.h"

namespace game {

void GameCharacterSelector::reflect(engine::ClassInfo& info)
{
    info.field("robotMesh", &GameCharacterSelector::robotMesh);
}

void GameCharacterSelector::Start()
{
    const int k = StaticClass::of(runtime()).characterIndex;
    if (k < 1 || k > 3)
        return; // no choice in this run: the scene's own look stays
    const auto i = static_cast<size_t>(k - 1);
    if (i >= robots.size() || i >= balls.size() || !robots[i] || !balls[i])
        throw engine::MissingObject("no look for character " + std::to_string(k));
    // Each part's own copy, so only this body changes.
    for (auto* renderer : robotMesh->getComponentsInChildren<engine::MeshRenderer>(true))
        renderer->material().mainTexture = robots[i];
    if (!heliMaterial)
        throw engine::MissingObject("unset vehicle material");
    heliMaterial->mainTexture = balls[i];
}

} // namespace game
