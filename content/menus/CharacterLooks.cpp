// Character looks, made from code.
#include "content/menus/CharacterLooks.h"

#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/menus/GameCharacterSelector.h"

namespace content::menus {

using engine::Texture;

// Each robot is built in its own colours; the look is the finish over them: the first as built, the
// second polished (a faint sheen), the third battle-worn (scorched patches).
const std::array<engine::TextureRef, 3>& robotLooks()
{
    // The lambda runs once, on the first call, and C++ makes that initialisation thread-safe.
    // Later calls return the same three textures, so models given the same look share one texture.
    static const std::array<engine::TextureRef, 3> looks = [] {
        std::array<engine::TextureRef, 3> t = {
            Texture::solid({1, 1, 1, 1}),
            Texture::noise(64, 23, {1.0f, 1.0f, 0.96f, 1}, {0.88f, 0.86f, 0.82f, 1}, 3.0f),
            Texture::noise(128, 23, {1.0f, 1.0f, 1.0f, 1}, {0.72f, 0.68f, 0.66f, 1}, 6.0f),
        };
        const char* names[] = {"RobotLook1", "RobotLook2", "RobotLook3"};
        for (int i = 0; i < 3; ++i)
            t[static_cast<size_t>(i)]->name = names[i];
        return t;
    }();
    return looks;
}

// Index-aligned with robotLooks: entry i of both arrays belongs to character i, so a reorder in
// one must be repeated in the other.
const std::array<engine::TextureRef, 3>& vehicleLooks()
{
    static const std::array<engine::TextureRef, 3> looks = [] {
        std::array<engine::TextureRef, 3> t = {
            Texture::solid({1, 1, 1, 1}),
            Texture::checker(64, 8, {1.0f, 0.9f, 0.5f, 1}, {0.85f, 0.62f, 0.2f, 1}),
            Texture::noise(128, 29, {1.0f, 0.38f, 0.3f, 1}, {0.5f, 0.45f, 0.45f, 1}, 12.0f),
        };
        const char* names[] = {"VehicleLook1", "VehicleLook2", "VehicleLook3"};
        for (int i = 0; i < 3; ++i)
            t[static_cast<size_t>(i)]->name = names[i];
        return t;
    }();
    return looks;
}

void dressRobot(engine::GameObject& robot, int character)
{
    // For a model with renderers, at() throws std::out_of_range outside 0..2; a negative character
    // turns into a huge index in the cast and throws too.
    for (auto* r : robot.getComponentsInChildren<engine::MeshRenderer>(true))
        r->material().mainTexture = robotLooks().at(static_cast<size_t>(character));
}

void addCharacterSelector(engine::Runtime& rt, engine::GameObject& robot, engine::GameObject& vehicle)
{
    std::shared_ptr<engine::Material> hull;
    for (auto* r : vehicle.getComponentsInChildren<engine::MeshRenderer>(true)) {
        const auto& shared = r->sharedMaterial();
        if (!shared || shared->name != "HeliHull")
            continue;
        // Copied from the first matching renderer, then given to each further match, so one
        // texture change repaints the whole hull. Without a material named HeliHull it stays null,
        // and so does heliMaterial below.
        if (!hull)
            hull = std::make_shared<engine::Material>(*shared);
        r->setSharedMaterial(hull);
    }
    auto& selector = rt.createObject("CharacterSelector").addComponent<game::GameCharacterSelector>();
    engine::GameObject* body = robot.findChild("Body");
    // Falls back to the robot itself when no child is called Body, so robotMesh is never null.
    selector.robotMesh = body ? body : &robot;
    selector.heliMaterial = hull;
    selector.robots.assign(robotLooks().begin(), robotLooks().end());
    selector.balls.assign(vehicleLooks().begin(), vehicleLooks().end());
}

} // namespace content::menus
