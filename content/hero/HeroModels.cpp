// Hero models.
#include "content/hero/HeroModels.h"

#include <string>

#include "content/art/Art.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/Spinner.h"

namespace content::hero {

using engine::GameObject;

namespace {

GameObject& part(engine::Runtime& rt, const std::string& name, GameObject& parent, const engine::MeshRef& mesh,
                 glm::vec3 localPos, glm::vec3 size, const engine::MaterialRef& material)
{
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(localPos);
    o.transform().setLocalScale(size);
    o.addComponent<engine::MeshRenderer>(mesh, material);
    return o;
}

// A joint: an empty object the animator can turn, holding the visible part below it.
GameObject& joint(engine::Runtime& rt, const std::string& name, GameObject& parent, glm::vec3 localPos)
{
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(localPos);
    return o;
}

} // namespace

void buildRobot(engine::Runtime& rt, GameObject& root)
{
    auto armor = art::color(rt, "RobotArmor", {0.18f, 0.32f, 0.78f, 1});
    auto steel = art::color(rt, "RobotSteel", {0.72f, 0.74f, 0.78f, 1});
    auto dark = art::color(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1});
    auto glow = art::glow(rt, "RobotGlow", {1.0f, 0.78f, 0.15f, 1});

    GameObject& body = joint(rt, "Body", root, {0, 0, 0});
    GameObject& pelvis = part(rt, "Pelvis", body, art::box(rt), {0, 3.1f, 0}, {1.8f, 0.7f, 1.1f}, dark);
    (void)pelvis;
    GameObject& torso = joint(rt, "Torso", body, {0, 3.5f, 0});
    part(rt, "Chest", torso, art::box(rt), {0, 1.2f, 0}, {2.6f, 2.0f, 1.5f}, armor);
    part(rt, "Belly", torso, art::box(rt), {0, 0.15f, 0}, {1.7f, 0.6f, 1.1f}, steel);
    part(rt, "Core", torso, art::sphere(rt), {0, 1.3f, 0.72f}, {0.6f, 0.6f, 0.25f}, glow);
    GameObject& head = joint(rt, "Head", torso, {0, 2.3f, 0});
    part(rt, "Helmet", head, art::box(rt), {0, 0.45f, 0}, {0.95f, 0.85f, 0.95f}, armor);
    part(rt, "Visor", head, art::box(rt), {0, 0.5f, 0.46f}, {0.75f, 0.22f, 0.08f}, glow);
    part(rt, "Antenna", head, art::cylinder(rt), {0.35f, 1.05f, 0}, {0.08f, 0.5f, 0.08f}, steel);

    for (int side = -1; side <= 1; side += 2) {
        const std::string s = side < 0 ? "Left" : "Right";
        GameObject& shoulder = joint(rt, s + "Arm", torso, {side * 1.65f, 1.85f, 0});
        part(rt, s + "Pauldron", shoulder, art::box(rt), {side * 0.15f, 0.1f, 0}, {0.95f, 0.7f, 1.05f}, armor);
        part(rt, s + "UpperArm", shoulder, art::box(rt), {side * 0.1f, -0.75f, 0}, {0.55f, 1.2f, 0.6f}, steel);
        GameObject& elbow = joint(rt, s + "Forearm", shoulder, {side * 0.1f, -1.4f, 0});
        part(rt, s + "ForearmArmor", elbow, art::box(rt), {0, -0.6f, 0}, {0.7f, 1.2f, 0.75f}, armor);
        part(rt, s + "Fist", elbow, art::box(rt), {0, -1.4f, 0.05f}, {0.6f, 0.55f, 0.65f}, dark);

        GameObject& hip = joint(rt, s + "Leg", body, {side * 0.55f, 3.0f, 0});
        part(rt, s + "Thigh", hip, art::box(rt), {0, -0.75f, 0}, {0.75f, 1.4f, 0.8f}, steel);
        GameObject& knee = joint(rt, s + "Shin", hip, {0, -1.5f, 0});
        part(rt, s + "ShinArmor", knee, art::box(rt), {0, -0.6f, 0.05f}, {0.85f, 1.3f, 0.95f}, armor);
        part(rt, s + "Foot", knee, art::box(rt), {0, -1.35f, 0.2f}, {0.9f, 0.3f, 1.4f}, dark);
    }
}

namespace {
// What turns a flying box into a helicopter: the blades' blur, a spinning tail rotor, struts under the skids.
void addHelicopterDetail(engine::Runtime& rt, GameObject& root)
{
    auto dark = art::color(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1});
    auto blur = art::color(rt, "RotorBlur", {0.42f, 0.44f, 0.5f, 1});
    GameObject& rotor = *root.findChild("Rotor");
    // Ghosts of the blades between the real ones: spun, the four arms smear into a disc of streaks.
    for (int i = 1; i < 6; ++i) {
        if (i == 3)
            continue; // the other blade stands there
        GameObject& ghost = part(rt, "BladeBlur", rotor, art::box(rt), {0, 0.04f, 0}, {9.6f, 0.02f, 0.16f}, blur);
        ghost.transform().setLocalRotation(glm::angleAxis(glm::radians(15.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
    }
    part(rt, "Hub", rotor, art::sphere(rt), {0, 0.05f, 0}, {0.5f, 0.3f, 0.5f}, dark);
    GameObject& tail = joint(rt, "TailRotor", root, {0.32f, 3.1f, -6.4f});
    tail.addComponent<game::Spinner>().axis = {1.0f, 0.0f, 0.0f};
    part(rt, "TailBladeA", tail, art::box(rt), {0, 0, 0}, {0.06f, 2.2f, 0.22f}, dark);
    part(rt, "TailBladeB", tail, art::box(rt), {0, 0, 0}, {0.06f, 0.22f, 2.2f}, dark);
    part(rt, "TailBlur", tail, art::box(rt), {0.02f, 0, 0}, {0.02f, 1.6f, 1.6f}, blur)
        .transform()
        .setLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
    for (float side : {-1.0f, 1.0f})
        for (float z : {-1.1f, 1.1f}) {
            GameObject& strut = part(rt, "Strut", root, art::box(rt), {side * 0.85f, 0.8f, z}, {0.12f, 1.0f, 0.12f}, dark);
            strut.transform().setLocalRotation(glm::angleAxis(glm::radians(side * -14.0f), glm::vec3(0, 0, 1)));
        }
}
} // namespace

void buildHelicopter(engine::Runtime& rt, GameObject& root)
{
    auto hull = art::color(rt, "HeliHull", {0.2f, 0.34f, 0.76f, 1});
    auto glass = art::color(rt, "HeliGlass", {0.55f, 0.75f, 0.9f, 1});
    auto dark = art::color(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1});
    part(rt, "Fuselage", root, art::capsule(rt), {0, 2.0f, 0}, {2.4f, 1.1f, 2.4f}, hull);
    root.findChild("Fuselage")->transform().setLocalRotation(engine::Transform::fromEuler({90, 0, 0}));
    part(rt, "Cockpit", root, art::sphere(rt), {0, 2.2f, 1.8f}, {1.9f, 1.6f, 1.9f}, glass);
    part(rt, "Tail", root, art::box(rt), {0, 2.3f, -4.2f}, {0.45f, 0.45f, 4.5f}, hull);
    part(rt, "Fin", root, art::box(rt), {0, 3.0f, -6.3f}, {0.15f, 1.3f, 0.8f}, hull);
    GameObject& rotor = joint(rt, "Rotor", root, {0, 3.6f, 0});
    part(rt, "Mast", rotor, art::cylinder(rt), {0, -0.2f, 0}, {0.2f, 0.5f, 0.2f}, dark);
    part(rt, "BladeA", rotor, art::box(rt), {0, 0, 0}, {10.0f, 0.08f, 0.45f}, dark);
    part(rt, "BladeB", rotor, art::box(rt), {0, 0, 0}, {0.45f, 0.08f, 10.0f}, dark);
    part(rt, "SkidLeft", root, art::box(rt), {-1.0f, 0.3f, 0}, {0.15f, 0.15f, 4.0f}, dark);
    part(rt, "SkidRight", root, art::box(rt), {1.0f, 0.3f, 0}, {0.15f, 0.15f, 4.0f}, dark);
    addHelicopterDetail(rt, root);
}

} // namespace content::hero
