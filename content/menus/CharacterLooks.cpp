// Character looks, made from code.
#include "content/menus/CharacterLooks.h"

#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/menus/GameCharacterSelector.h"

namespace content::menus {

using engine::Texture;

// Textures tint the parts' own colours: the first character keeps the robot as built, the second
// wears gold plating, the third battle-worn red.
const std::array<engine::TextureRef, 3>& robotLooks()
{
    static const std::array<engine::TextureRef, 3> looks = [] {
        std::array<engine::TextureRef, 3> t = {
            Texture::solid({1, 1, 1, 1}),
            Texture::checker(64, 4, {1.0f, 0.86f, 0.45f, 1}, {0.78f, 0.6f, 0.25f, 1}),
            Texture::noise(128, 23, {1.0f, 0.36f, 0.26f, 1}, {0.4f, 0.34f, 0.34f, 1}, 6.0f),
        };
        const char* names[] = {"RobotLook1", "RobotLook2", "RobotLook3"};
        for (int i = 0; i < 3; ++i)
            t[static_cast<size_t>(i)]->name = names[i];
        return t;
    }();
    return looks;
}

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
        if (!hull)
            hull = std::make_shared<engine::Material>(*shared);
        r->setSharedMaterial(hull);
    }
    auto& selector = rt.createObject("CharacterSelector").addComponent<game::GameCharacterSelector>();
    engine::GameObject* body = robot.findChild("Body");
    selector.robotMesh = body ? body : &robot;
    selector.heliMaterial = hull;
    selector.robots.assign(robotLooks().begin(), robotLooks().end());
    selector.balls.assign(vehicleLooks().begin(), vehicleLooks().end());
}

} // namespace content::menus
