// Hero models.
#include "content/hero/HeroModels.h"

#include <string>

#include "content/art/Art.h"
#include "content/art/Bevel.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/Spinner.h"

namespace content::hero {

using engine::GameObject;

namespace {

// The size becomes the object's own scale, so anything parented to a part is scaled with it. Keep
// the moving structure on joints, and use onScaled for a piece that must hang on a part.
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
    // No scale is set, so children give offsets and sizes in metres, and turning the joint swings
    // them about this point.
    GameObject& o = rt.createObject(name, &parent);
    o.transform().setLocalPosition(localPos);
    return o;
}

} // namespace

namespace {

// A piece turned by `euler` (degrees) as well.
GameObject& piece(engine::Runtime& rt, const std::string& name, GameObject& parent, const engine::MeshRef& mesh,
                  glm::vec3 localPos, glm::vec3 size, const engine::MaterialRef& material,
                  glm::vec3 euler = glm::vec3(0.0f))
{
    // The product of the three sizes decides on shadows: Titan's chest, 3.0 x 2.1 x 1.75 = 11.0,
    // casts, while its visor, 0.95 x 0.2 x 0.06 = 0.011, does not. Enlarging a plate past 0.4 adds
    // a shadow caster.
    GameObject& o = part(rt, name, parent, mesh, localPos, size, material);
    if (euler != glm::vec3(0.0f))
        o.transform().setLocalRotation(engine::Transform::fromEuler(euler));
    // Only the big plates cast: the trim, vents, spikes and smaller plates fall inside their shadow anyway.
    if (size.x * size.y * size.z < 0.4f)
        o.getComponent<engine::MeshRenderer>()->castShadows = false;
    return o;
}

// A piece on a scaled part (the fist, the foot), placed and sized in its joint's metres, so that it follows
// the part (the fist's piston) without taking its scale.
GameObject& onScaled(engine::Runtime& rt, const std::string& name, GameObject& scaled, const engine::MeshRef& mesh,
                     glm::vec3 offset, glm::vec3 size, const engine::MaterialRef& material,
                     glm::vec3 euler = glm::vec3(0.0f))
{
    // The part's scale multiplies its children's offsets and sizes, so dividing by it first
    // cancels it: on the 0.6 wide fist, Titan's 0.72 wide knuckles become 1.2, and 1.2 x 0.6 is
    // 0.72 again. No component of the part's scale may be zero.
    const glm::vec3 s = scaled.transform().localScale();
    return piece(rt, name, scaled, mesh, offset / s, size / s, material, euler);
}

// Materials by role, so the dress functions can share the roles while each build brings its own
// colours.
struct Palette {
    engine::MaterialRef armor, trim, dark, visor, lights;
};

// The joints and striking parts every build shares, where the poses and the melee rig find them.
struct Frame {
    // Plain pointers to objects made under the root, used during one buildRobot call. In the
    // arrays 0 is the left side, at negative x, and 1 the right.
    GameObject* body;
    GameObject* torso;
    GameObject* head;
    GameObject* arm[2];
    GameObject* forearm[2];
    GameObject* fist[2];
    GameObject* leg[2];
    GameObject* shin[2];
    GameObject* foot[2];
};

// Head and arms hang on the torso, but the legs hang on the body, so turning the torso leaves the
// stance alone while turning the body moves everything. Other code finds the joints by these names
// and this nesting, so a rename here has to be followed there.
Frame frame(engine::Runtime& rt, GameObject& root, const engine::MeshRef& bevel, const Palette& p)
{
    Frame f{};
    f.body = &joint(rt, "Body", root, {0, 0, 0});
    f.torso = &joint(rt, "Torso", *f.body, {0, 3.5f, 0});
    f.head = &joint(rt, "Head", *f.torso, {0, 2.3f, 0});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const std::string s = i == 0 ? "Left" : "Right";
        f.arm[i] = &joint(rt, s + "Arm", *f.torso, {side * 1.65f, 1.85f, 0});
        // The shoulder is 5.35 m above the root (3.5 + 1.85), the elbow 1.4 lower at 3.95 and the
        // fist's centre at 2.55. Limb pieces therefore use negative y to hang down from their
        // joint.
        f.forearm[i] = &joint(rt, s + "Forearm", *f.arm[i], {side * 0.1f, -1.4f, 0});
        // The fist and the foot are the parts that strike: their size is their reach, the same in every build.
        f.fist[i] = &part(rt, s + "Fist", *f.forearm[i], bevel, {0, -1.4f, 0.05f}, {0.6f, 0.55f, 0.65f}, p.dark);
        // The leg lengths have to add up: hip at 3.0, less 1.5 to the knee, less 1.35 to the
        // foot's centre leaves 0.15, half of the foot's 0.3 height, so the sole is level with the
        // root. Change one alone and the robot floats or sinks.
        f.leg[i] = &joint(rt, s + "Leg", *f.body, {side * 0.55f, 3.0f, 0});
        f.shin[i] = &joint(rt, s + "Shin", *f.leg[i], {0, -1.5f, 0});
        f.foot[i] = &part(rt, s + "Foot", *f.shin[i], bevel, {0, -1.35f, 0.2f}, {0.9f, 0.3f, 1.4f}, p.dark);
    }
    return f;
}

// Broad and heavy: a deep chest and a backpack, the head sunk between great double pauldrons, thick limbs.
void dressTitan(engine::Runtime& rt, const Frame& f, const Palette& p)
{
    // Offsets are from the joint a piece hangs on, with y up and z forward. Dressing adds looks
    // and leaves the joints and striking parts as frame() made them, so the same poses fit each
    // build.
    const auto bevel = art::bevelBox(rt), box = art::box(rt);
    GameObject& body = *f.body;
    piece(rt, "Pelvis", body, bevel, {0, 3.1f, 0}, {2.0f, 0.8f, 1.25f}, p.dark);
    piece(rt, "Codpiece", body, bevel, {0, 2.85f, 0.62f}, {0.8f, 0.7f, 0.2f}, p.armor, {-8, 0, 0});
    GameObject& torso = *f.torso;
    piece(rt, "Chest", torso, bevel, {0, 1.25f, 0}, {3.0f, 2.1f, 1.75f}, p.armor);
    // Stacked layers end at different depths, since faces sharing a plane would flicker: the
    // chest's front is at 0.875, this plate's at 0.93 and the core's at 1.0.
    piece(rt, "ChestPlate", torso, bevel, {0, 1.35f, 0.86f}, {1.9f, 1.1f, 0.14f}, p.trim);
    piece(rt, "Core", torso, bevel, {0, 1.35f, 0.95f}, {0.55f, 0.55f, 0.1f}, p.lights);
    piece(rt, "ChestTrim", torso, box, {0, 2.12f, 0.86f}, {2.7f, 0.08f, 0.06f}, p.trim);
    piece(rt, "Belly", torso, bevel, {0, 0.2f, 0}, {2.0f, 0.65f, 1.3f}, p.trim);
    piece(rt, "AbPlate", torso, bevel, {0, 0.2f, 0.62f}, {1.2f, 0.45f, 0.12f}, p.dark);
    piece(rt, "Backpack", torso, bevel, {0, 1.3f, -1.15f}, {2.1f, 1.7f, 0.7f}, p.trim);
    piece(rt, "Collar", torso, bevel, {0, 2.25f, 0}, {1.5f, 0.35f, 1.3f}, p.dark);
    GameObject& head = *f.head;
    piece(rt, "Helmet", head, bevel, {0, 0.4f, 0}, {1.15f, 0.8f, 1.05f}, p.armor);
    piece(rt, "Visor", head, box, {0, 0.45f, 0.53f}, {0.95f, 0.2f, 0.06f}, p.visor);
    piece(rt, "Brow", head, bevel, {0, 0.72f, 0.48f}, {1.2f, 0.16f, 0.22f}, p.trim);
    piece(rt, "Jaw", head, bevel, {0, 0.12f, 0.45f}, {0.8f, 0.25f, 0.25f}, p.trim);
    piece(rt, "Antenna", head, art::cylinder(rt), {0.4f, 1.05f, -0.1f}, {0.08f, 0.5f, 0.08f}, p.trim);
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const std::string s = i == 0 ? "Left" : "Right";
        for (int k = 0; k < 3; ++k)
            piece(rt, s + "Vent", torso, box, {side * 1.0f, 0.7f + 0.18f * static_cast<float>(k), 0.88f},
                  {0.55f, 0.08f, 0.06f}, p.dark);
        // The backpack ends at -1.5 and this box spans -1.53 to -1.49, so a 0.03 m sliver shows
        // behind it.
        piece(rt, s + "Exhaust", torso, box, {side * 0.55f, 0.6f, -1.51f}, {0.4f, 0.4f, 0.04f}, p.lights);
        // Tilts about z are multiplied by side, just like the x offsets, so the left piece mirrors
        // the right. A fixed sign would lean both the same way.
        piece(rt, s + "Tasset", body, bevel, {side * 0.95f, 2.85f, 0}, {0.35f, 0.75f, 1.0f}, p.armor,
              {0, 0, side * 8.0f});
        piece(rt, s + "Ear", head, bevel, {side * 0.62f, 0.4f, 0}, {0.15f, 0.4f, 0.5f}, p.dark);

        GameObject& arm = *f.arm[i];
        piece(rt, s + "Pauldron", arm, bevel, {side * 0.1f, 0.15f, 0}, {1.2f, 0.85f, 1.4f}, p.armor);
        piece(rt, s + "PauldronTrim", arm, box, {side * 0.1f, 0.6f, 0}, {1.0f, 0.12f, 1.2f}, p.trim);
        piece(rt, s + "PauldronLip", arm, bevel, {side * 0.2f, -0.32f, 0}, {1.05f, 0.35f, 1.3f}, p.armor,
              {0, 0, side * -10.0f});
        piece(rt, s + "UpperArm", arm, bevel, {side * 0.1f, -0.8f, 0}, {0.7f, 1.1f, 0.75f}, p.trim);
        GameObject& forearm = *f.forearm[i];
        // Centred on the pivot, so it fills the gap between upper arm and forearm at whatever
        // angle the elbow bends.
        piece(rt, s + "Elbow", forearm, bevel, {0, 0, 0}, {0.6f, 0.5f, 0.6f}, p.dark);
        piece(rt, s + "ForearmArmor", forearm, bevel, {0, -0.62f, 0}, {0.88f, 1.15f, 1.0f}, p.armor);
        piece(rt, s + "Cuff", forearm, bevel, {0, -1.08f, 0}, {0.9f, 0.2f, 1.05f}, p.trim);
        piece(rt, s + "ArmLight", forearm, box, {side * 0.48f, -0.55f, 0}, {0.05f, 0.5f, 0.18f}, p.lights);
        // The fist is scaled, so a plain piece would come out 0.72 x 0.6 = 0.43 wide. As a child
        // of the fist it also moves along when the fist is thrust out from the forearm.
        onScaled(rt, s + "Knuckles", *f.fist[i], bevel, {0, -0.12f, 0.15f}, {0.72f, 0.3f, 0.45f}, p.armor);

        GameObject& leg = *f.leg[i];
        piece(rt, s + "Thigh", leg, bevel, {0, -0.75f, 0}, {0.9f, 1.35f, 0.95f}, p.trim);
        piece(rt, s + "ThighPlate", leg, bevel, {0, -0.7f, 0.5f}, {0.7f, 0.9f, 0.15f}, p.armor);
        GameObject& shin = *f.shin[i];
        piece(rt, s + "Knee", shin, bevel, {0, 0, 0.45f}, {0.7f, 0.55f, 0.35f}, p.armor);
        piece(rt, s + "ShinArmor", shin, bevel, {0, -0.62f, 0.05f}, {1.05f, 1.25f, 1.1f}, p.armor);
        piece(rt, s + "ShinVent", shin, box, {0, -0.55f, 0.61f}, {0.5f, 0.5f, 0.04f}, p.dark);
        piece(rt, s + "Ankle", shin, bevel, {0, -1.12f, 0}, {0.6f, 0.3f, 0.6f}, p.dark);
        // The sole is 0.15 below the foot's centre, and this cap reaches exactly there: 0.04 -
        // 0.38 / 2 = -0.15. A taller or lower cap would poke through the ground.
        onScaled(rt, s + "ToeCap", *f.foot[i], bevel, {0, 0.04f, 0.45f}, {1.05f, 0.38f, 0.6f}, p.armor);
        onScaled(rt, s + "Heel", *f.foot[i], bevel, {0, 0.05f, -0.55f}, {0.8f, 0.35f, 0.35f}, p.trim);
    }
}

// Tall and sleek: a narrow waist under a broad chest, slim limbs, a crest on a tall helmet with a V visor,
// and two blades rising behind the shoulders.
void dressAurum(engine::Runtime& rt, const Frame& f, const Palette& p)
{
    const auto bevel = art::bevelBox(rt), box = art::box(rt);
    GameObject& body = *f.body;
    piece(rt, "Pelvis", body, bevel, {0, 3.1f, 0}, {1.5f, 0.65f, 1.0f}, p.dark);
    piece(rt, "LoinPlate", body, bevel, {0, 2.75f, 0.5f}, {0.6f, 0.85f, 0.12f}, p.armor, {-6, 0, 0});
    GameObject& torso = *f.torso;
    // The chest starts at 0.8 and the waist below it ends at 0.95, so they overlap by 0.15 and no
    // gap opens between them.
    piece(rt, "Chest", torso, bevel, {0, 1.45f, 0}, {2.5f, 1.3f, 1.35f}, p.armor);
    piece(rt, "Waist", torso, bevel, {0, 0.5f, 0}, {1.35f, 0.9f, 1.0f}, p.trim);
    piece(rt, "ChestPlate", torso, bevel, {0, 1.5f, 0.68f}, {1.5f, 0.7f, 0.1f}, p.trim);
    // The 45 degree turn about z stands the square on its corner, as a diamond.
    piece(rt, "Core", torso, bevel, {0, 1.5f, 0.75f}, {0.4f, 0.4f, 0.08f}, p.lights, {0, 0, 45});
    piece(rt, "Collar", torso, bevel, {0, 2.2f, 0}, {1.0f, 0.4f, 0.9f}, p.dark);
    for (int k = 0; k < 3; ++k)
        piece(rt, "Rib", torso, box, {0, 0.3f + 0.2f * static_cast<float>(k), 0.5f}, {1.0f, 0.06f, 0.05f}, p.dark);
    GameObject& head = *f.head;
    piece(rt, "Helmet", head, bevel, {0, 0.5f, 0}, {0.8f, 1.0f, 0.85f}, p.armor);
    piece(rt, "Faceplate", head, bevel, {0, 0.32f, 0.42f}, {0.6f, 0.45f, 0.1f}, p.trim);
    piece(rt, "Crest", head, bevel, {0, 1.1f, -0.1f}, {0.12f, 0.9f, 1.1f}, p.armor, {-15, 0, 0});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const std::string s = i == 0 ? "Left" : "Right";
        // Each half is 0.34 wide and centred 0.17 from the middle, so the two meet at x = 0, and
        // their opposite tilts draw the V.
        piece(rt, s + "Visor", head, box, {side * 0.17f, 0.62f, 0.45f}, {0.34f, 0.1f, 0.05f}, p.visor,
              {0, 0, side * 14.0f});
        piece(rt, s + "CheekFin", head, bevel, {side * 0.45f, 0.5f, -0.1f}, {0.08f, 0.6f, 0.6f}, p.trim, {20, 0, 0});
        // Before the tilt the blade spans 1.3 to 3.3 above the torso joint, as high as the
        // helmet's top (2.3 + 1.0), and starts inside the chest, whose back is at -0.675, so it
        // looks rooted there.
        piece(rt, s + "Wing", torso, bevel, {side * 0.6f, 2.3f, -0.75f}, {0.15f, 2.0f, 0.7f}, p.armor,
              {-8, 0, side * -12.0f});
        piece(rt, s + "ChestLine", torso, box, {side * 1.1f, 1.45f, 0.68f}, {0.06f, 1.1f, 0.05f}, p.trim);

        GameObject& arm = *f.arm[i];
        piece(rt, s + "Pauldron", arm, bevel, {side * 0.2f, 0.2f, 0}, {0.85f, 0.5f, 1.05f}, p.armor,
              {0, 0, side * 18.0f});
        piece(rt, s + "PauldronFin", arm, bevel, {side * 0.35f, 0.6f, -0.1f}, {0.1f, 0.6f, 0.8f}, p.trim,
              {0, 0, side * -25.0f});
        piece(rt, s + "UpperArm", arm, bevel, {side * 0.1f, -0.75f, 0}, {0.45f, 1.2f, 0.5f}, p.trim);
        GameObject& forearm = *f.forearm[i];
        piece(rt, s + "Elbow", forearm, bevel, {0, 0, 0}, {0.42f, 0.4f, 0.42f}, p.dark);
        piece(rt, s + "ForearmArmor", forearm, bevel, {0, -0.6f, 0}, {0.6f, 1.2f, 0.65f}, p.armor);
        piece(rt, s + "Vambrace", forearm, bevel, {side * 0.33f, -0.55f, 0}, {0.08f, 1.1f, 0.5f}, p.trim);
        // Aurum's limb lines take the visor's material rather than the lights', so they match the
        // eyes and not the core.
        piece(rt, s + "ArmLight", forearm, box, {0, -0.6f, 0.34f}, {0.1f, 0.7f, 0.05f}, p.visor);
        onScaled(rt, s + "Knuckles", *f.fist[i], bevel, {0, -0.12f, 0.12f}, {0.55f, 0.22f, 0.42f}, p.trim);

        GameObject& leg = *f.leg[i];
        piece(rt, s + "Thigh", leg, bevel, {0, -0.75f, 0}, {0.6f, 1.4f, 0.65f}, p.trim);
        piece(rt, s + "ThighPlate", leg, bevel, {0, -0.65f, 0.34f}, {0.45f, 1.0f, 0.1f}, p.armor);
        GameObject& shin = *f.shin[i];
        piece(rt, s + "Knee", shin, bevel, {0, 0, 0.35f}, {0.45f, 0.5f, 0.3f}, p.armor);
        piece(rt, s + "ShinArmor", shin, bevel, {0, -0.62f, 0.05f}, {0.7f, 1.35f, 0.8f}, p.armor);
        piece(rt, s + "ShinLine", shin, box, {0, -0.6f, 0.46f}, {0.08f, 0.8f, 0.05f}, p.visor);
        piece(rt, s + "Ankle", shin, bevel, {0, -1.12f, 0}, {0.45f, 0.3f, 0.45f}, p.dark);
        onScaled(rt, s + "ToeCap", *f.foot[i], bevel, {0, 0.04f, 0.5f}, {0.7f, 0.32f, 0.7f}, p.armor);
        onScaled(rt, s + "Heel", *f.foot[i], bevel, {0, 0.05f, -0.55f}, {0.55f, 0.3f, 0.3f}, p.trim);
    }
}

// Spiky and angular: canted chest plates, horns, fins fanning up from the shoulders, blades down the forearms,
// spikes at the knuckles, knees, heels and spine.
void dressBlaze(engine::Runtime& rt, const Frame& f, const Palette& p)
{
    const auto bevel = art::bevelBox(rt), box = art::box(rt);
    GameObject& body = *f.body;
    piece(rt, "Pelvis", body, bevel, {0, 3.1f, 0}, {1.8f, 0.7f, 1.1f}, p.dark);
    piece(rt, "Codpiece", body, bevel, {0, 2.8f, 0.55f}, {0.5f, 0.8f, 0.15f}, p.armor, {-10, 0, 45});
    GameObject& torso = *f.torso;
    piece(rt, "Chest", torso, bevel, {0, 1.2f, 0}, {2.5f, 1.9f, 1.5f}, p.armor);
    piece(rt, "Core", torso, bevel, {0, 0.95f, 0.78f}, {0.45f, 0.45f, 0.1f}, p.lights, {0, 0, 45});
    piece(rt, "Belly", torso, bevel, {0, 0.2f, 0}, {1.3f, 0.6f, 1.0f}, p.trim);
    piece(rt, "Collar", torso, bevel, {0, 2.2f, 0}, {1.2f, 0.35f, 1.1f}, p.trim);
    // The plates are 0.55 tall and step by 0.55, so untilted they would form one ridge; the 35
    // degree tilt breaks it into spikes. Each starts at about -0.5, inside the chest, whose back
    // is at -0.75.
    for (int k = 0; k < 3; ++k)
        piece(rt, "Spine", torso, bevel, {0, 0.8f + 0.55f * static_cast<float>(k), -0.9f}, {0.15f, 0.55f, 0.8f}, p.trim,
              {35, 0, 0});
    GameObject& head = *f.head;
    piece(rt, "Helmet", head, bevel, {0, 0.42f, 0.02f}, {0.9f, 0.75f, 0.95f}, p.armor);
    piece(rt, "Visor", head, box, {0, 0.48f, 0.5f}, {0.7f, 0.1f, 0.05f}, p.visor);
    piece(rt, "Chin", head, bevel, {0, 0.08f, 0.45f}, {0.4f, 0.25f, 0.3f}, p.trim, {20, 0, 0});
    for (int i = 0; i < 2; ++i) {
        const float side = i == 0 ? -1.0f : 1.0f;
        const std::string s = i == 0 ? "Left" : "Right";
        // Before turning, each plate spans 0.05 to 1.15 from the middle, which leaves a 0.1 m
        // groove between the pair. Both angles carry side, so the cant is mirrored.
        piece(rt, s + "Pec", torso, bevel, {side * 0.6f, 1.5f, 0.72f}, {1.1f, 0.9f, 0.2f}, p.trim,
              {0, side * -15.0f, side * 8.0f});
        for (int k = 0; k < 2; ++k)
            piece(rt, s + "Vent", torso, box, {side * 0.5f, 0.1f + 0.2f * static_cast<float>(k), 0.56f},
                  {0.4f, 0.07f, 0.05f}, p.lights);
        piece(rt, s + "Horn", head, bevel, {side * 0.5f, 1.0f, -0.05f}, {0.14f, 1.1f, 0.2f}, p.trim,
              {-20, 0, side * -35.0f});

        GameObject& arm = *f.arm[i];
        piece(rt, s + "Pauldron", arm, bevel, {side * 0.15f, 0.15f, 0}, {1.0f, 0.65f, 1.05f}, p.armor,
              {0, 0, side * 10.0f});
        for (int k = 0; k < 3; ++k) {
            const float fk = static_cast<float>(k);
            // Each fin is further out, higher, further back, shorter and more tilted than the
            // last: k = 0 stands at x 0.35, 1.25 tall, tilted 28 degrees; k = 2 at x 0.79, 0.85
            // tall, tilted 56. The middle one takes the trim colour. All three on a side share one
            // name, so a lookup by name cannot tell them apart.
            piece(rt, s + "Fin", arm, bevel, {side * (0.35f + 0.22f * fk), 0.8f + 0.1f * fk, 0.25f - 0.25f * fk},
                  {0.1f, 1.25f - 0.2f * fk, 0.45f}, k == 1 ? p.trim : p.armor, {-15, 0, side * -(28.0f + 14.0f * fk)});
        }
        piece(rt, s + "UpperArm", arm, bevel, {side * 0.1f, -0.75f, 0}, {0.55f, 1.2f, 0.6f}, p.trim);
        GameObject& forearm = *f.forearm[i];
        piece(rt, s + "Elbow", forearm, bevel, {0, 0, 0}, {0.5f, 0.45f, 0.5f}, p.dark);
        piece(rt, s + "ElbowSpike", forearm, bevel, {0, 0.05f, -0.4f}, {0.12f, 0.12f, 0.6f}, p.trim, {30, 0, 0});
        piece(rt, s + "ForearmArmor", forearm, bevel, {0, -0.6f, 0}, {0.75f, 1.2f, 0.8f}, p.armor);
        for (int k = 0; k < 2; ++k)
            piece(rt, s + "Blade", forearm, bevel, {side * 0.42f, -0.4f - 0.4f * static_cast<float>(k), 0},
                  {0.08f, 0.45f, 0.55f}, p.trim, {0, 0, side * -25.0f});
        // k places three spikes at -0.18, 0 and 0.18 across the fist, 0.06 apart. The hanging fist
        // ends 0.275 below its centre and the spikes at 0.425, so 0.15 m sticks out past the
        // knuckles.
        for (int k = -1; k <= 1; ++k)
            onScaled(rt, s + "Spike", *f.fist[i], bevel, {0.18f * static_cast<float>(k), -0.3f, 0.12f},
                     {0.12f, 0.25f, 0.12f}, p.trim);

        GameObject& leg = *f.leg[i];
        piece(rt, s + "Thigh", leg, bevel, {0, -0.75f, 0}, {0.75f, 1.4f, 0.8f}, p.trim);
        piece(rt, s + "ThighPlate", leg, bevel, {side * 0.05f, -0.7f, 0.42f}, {0.6f, 0.95f, 0.15f}, p.armor,
              {0, 0, side * 6.0f});
        GameObject& shin = *f.shin[i];
        piece(rt, s + "Knee", shin, bevel, {0, 0, 0.4f}, {0.55f, 0.5f, 0.3f}, p.armor);
        piece(rt, s + "KneeSpike", shin, bevel, {0, 0.3f, 0.5f}, {0.14f, 0.6f, 0.14f}, p.trim, {-40, 0, 0});
        piece(rt, s + "ShinArmor", shin, bevel, {0, -0.62f, 0.05f}, {0.9f, 1.3f, 1.0f}, p.armor);
        piece(rt, s + "ShinGlow", shin, box, {0, -0.6f, 0.56f}, {0.1f, 0.6f, 0.05f}, p.lights);
        piece(rt, s + "Ankle", shin, bevel, {0, -1.12f, 0}, {0.55f, 0.3f, 0.55f}, p.dark);
        onScaled(rt, s + "ToeCap", *f.foot[i], bevel, {0, 0.04f, 0.45f}, {0.95f, 0.35f, 0.6f}, p.armor);
        // Centred on the foot's rear edge at -0.7, so about half of the spur stays inside the foot
        // and the rest sticks out behind.
        onScaled(rt, s + "HeelSpur", *f.foot[i], bevel, {0, 0.2f, -0.7f}, {0.12f, 0.12f, 0.6f}, p.trim, {30, 0, 0});
    }
}

} // namespace

RobotBuild robotBuild(int character)
{
    // Numbers other than 1 and 2, negative ones included, give Titan.
    return character == 1 ? RobotBuild::Aurum : character == 2 ? RobotBuild::Blaze : RobotBuild::Titan;
}

// Meant for a root without a robot: a second call would add a second body beside the first. A new
// build needs a case in both switches, or it gets default materials in the first and stays a bare
// frame with fists and feet in the second.
void buildRobot(engine::Runtime& rt, GameObject& root, RobotBuild build)
{
    Palette p;
    switch (build) {
    case RobotBuild::Titan:
        p = {art::paint(rt, "RobotArmor", {0.18f, 0.32f, 0.78f, 1}),
             art::paint(rt, "RobotSteel", {0.72f, 0.74f, 0.78f, 1}),
             art::paint(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1}), art::glow(rt, "Visor", {0.2f, 0.9f, 1.0f, 1}),
             art::glow(rt, "RobotGlow", {1.0f, 0.78f, 0.15f, 1})};
        break;
    case RobotBuild::Aurum:
        // Material names that recur among the builds, such as RobotDark and Visor, are given the
        // same colour each time; a build that wants another colour should use another name, as
        // Blaze does for its glow.
        p = {art::paint(rt, "AurumPlate", {0.78f, 0.6f, 0.26f, 1}),
             art::paint(rt, "AurumIvory", {0.88f, 0.86f, 0.8f, 1}),
             art::paint(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1}), art::glow(rt, "Visor", {0.2f, 0.9f, 1.0f, 1}),
             art::glow(rt, "RobotGlow", {1.0f, 0.78f, 0.15f, 1})};
        break;
    case RobotBuild::Blaze:
        // Visor and lights share one glow here, so Blaze's eyes, core and vents burn in the same
        // orange.
        p = {art::paint(rt, "BlazeRed", {0.7f, 0.14f, 0.1f, 1}),
             art::paint(rt, "BlazeCharcoal", {0.24f, 0.22f, 0.22f, 1}),
             art::paint(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1}), art::glow(rt, "BlazeGlow", {1.0f, 0.45f, 0.1f, 1}),
             art::glow(rt, "BlazeGlow", {1.0f, 0.45f, 0.1f, 1})};
        break;
    }
    // The palette has to be filled by now, because the frame already paints fists and feet with
    // its dark material.
    const Frame f = frame(rt, root, art::bevelBox(rt), p);
    switch (build) {
    case RobotBuild::Titan: dressTitan(rt, f, p); break;
    case RobotBuild::Aurum: dressAurum(rt, f, p); break;
    case RobotBuild::Blaze: dressBlaze(rt, f, p); break;
    }
}

namespace {
// What turns a flying box into a helicopter: the blades' blur, a spinning tail rotor, struts under the skids.
void addHelicopterDetail(engine::Runtime& rt, GameObject& root)
{
    auto dark = art::color(rt, "RobotDark", {0.16f, 0.17f, 0.2f, 1});
    auto blur = art::color(rt, "RotorBlur", {0.42f, 0.44f, 0.5f, 1});
    // Dereferenced unchecked, so the root must already have its "Rotor"; buildHelicopter makes it
    // before calling here.
    GameObject& rotor = *root.findChild("Rotor");
    // Ghosts of the blades between the real ones: spun, the four arms smear into a disc of streaks.
    for (int i = 1; i < 6; ++i) {
        if (i == 3)
            continue; // the other blade stands there
        GameObject& ghost = part(rt, "BladeBlur", rotor, art::box(rt), {0, 0.04f, 0}, {9.6f, 0.02f, 0.16f}, blur);
        ghost.transform().setLocalRotation(glm::angleAxis(glm::radians(15.0f * static_cast<float>(i)), glm::vec3(0, 1, 0)));
    }
    part(rt, "Hub", rotor, art::sphere(rt), {0, 0.05f, 0}, {0.5f, 0.3f, 0.5f}, dark);
    // Set 0.32 to the side, so the blades, 0.06 thick, clear the tail boom, whose side is at
    // 0.225. The blades lie in the y-z plane, which is why the spinner's axis is x.
    GameObject& tail = joint(rt, "TailRotor", root, {0.32f, 3.1f, -6.4f});
    tail.addComponent<game::Spinner>().axis = {1.0f, 0.0f, 0.0f};
    part(rt, "TailBladeA", tail, art::box(rt), {0, 0, 0}, {0.06f, 2.2f, 0.22f}, dark);
    part(rt, "TailBladeB", tail, art::box(rt), {0, 0, 0}, {0.06f, 0.22f, 2.2f}, dark);
    // Turned 45 degrees about the spin axis, the 1.6 m square points its corners along the blades.
    // They reach 0.8 x 1.414 = 1.13 m from the hub, just past the blade tips at 1.1.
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
    // part() takes no rotation, so the capsule is fetched again by name and laid down: its own y
    // axis now runs along z, and the 1.1 in its scale acts on the length while the 2.4s act on the
    // girth.
    root.findChild("Fuselage")->transform().setLocalRotation(engine::Transform::fromEuler({90, 0, 0}));
    part(rt, "Cockpit", root, art::sphere(rt), {0, 2.2f, 1.8f}, {1.9f, 1.6f, 1.9f}, glass);
    part(rt, "Tail", root, art::box(rt), {0, 2.3f, -4.2f}, {0.45f, 0.45f, 4.5f}, hull);
    part(rt, "Fin", root, art::box(rt), {0, 3.0f, -6.3f}, {0.15f, 1.3f, 0.8f}, hull);
    // The name matters: the detail pass below and rigHelicopter both look up "Rotor", and the
    // latter hands it to the flight component. Mast and blades are its children, so turning this
    // one joint turns them all.
    GameObject& rotor = joint(rt, "Rotor", root, {0, 3.6f, 0});
    part(rt, "Mast", rotor, art::cylinder(rt), {0, -0.2f, 0}, {0.2f, 0.5f, 0.2f}, dark);
    // Two 10 m bars crossed at the hub make four arms, each reaching 5 m from the mast.
    part(rt, "BladeA", rotor, art::box(rt), {0, 0, 0}, {10.0f, 0.08f, 0.45f}, dark);
    part(rt, "BladeB", rotor, art::box(rt), {0, 0, 0}, {0.45f, 0.08f, 10.0f}, dark);
    part(rt, "SkidLeft", root, art::box(rt), {-1.0f, 0.3f, 0}, {0.15f, 0.15f, 4.0f}, dark);
    part(rt, "SkidRight", root, art::box(rt), {1.0f, 0.3f, 0}, {0.15f, 0.15f, 4.0f}, dark);
    addHelicopterDetail(rt, root);
}

} // namespace content::hero
