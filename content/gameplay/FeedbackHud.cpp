// Everything here lies under the panels and the on-screen controls and lets taps through.
#include "content/gameplay/FeedbackHud.h"

#include <string>

#include "content/art/FeedbackArt.h"
#include "content/ui/UiBuilder.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "game/feedback/CameraShake.h"
#include "game/feedback/CounterPulse.h"
#include "game/feedback/DamageFlash.h"
#include "game/feedback/HitMarker.h"
#include "game/feedback/LowBarWarning.h"
#include "game/level/HealthStaminaHandler.h"

namespace content {

using engine::GameObject;

namespace {

// Turns a missing scene object into an exception that names its path, where findPath alone would
// hand back null. buildFeedback uses it for everything it cannot work without.
engine::GameObject& require(engine::Runtime& rt, const char* path)
{
    GameObject* o = rt.findPath(path);
    if (!o)
        throw std::runtime_error(std::string("the feedback needs ") + path);
    return *o;
}

// Creates one tinted picture under `parent`. The tint sits on the UiRect, not on the Image, and
// each caller passes alpha 0, so the overlay starts invisible. Turning raycastTarget off is what
// lets taps reach the controls.
engine::Image& overlay(engine::Runtime& rt, const char* name, GameObject& parent, ui::Place place, const char* texture,
                       glm::vec4 colour)
{
    GameObject& o = rt.createObject(name, &parent);
    auto& r = o.addComponent<engine::UiRect>();
    r.place(place.anchorMin, place.anchorMax, place.position, place.size);
    r.color = colour;
    auto& image = o.addComponent<engine::Image>();
    image.texture = texture;
    image.raycastTarget = false;
    return image;
}

} // namespace

// Needs the canvas, the HealthHandler object and its bars to exist already, because the bar
// pointers are copied out of the vitals here. In the gameplay scene it therefore runs after
// buildPanels.
void buildFeedback(engine::Runtime& rt)
{
    art::addFeedbackTextures(rt.service<engine::RenderService>());
    GameObject& canvas = require(rt, "Canvas");
    GameObject& vitalsObject = require(rt, "HealthHandler");
    auto& vitals = *vitalsObject.getComponent<game::HealthStaminaHandler>();

    GameObject& layer = rt.createObject("Feedback", &canvas);
    auto& layerRect = layer.addComponent<engine::UiRect>();
    layerRect.place({0, 0}, {1, 1}, {0, 0}, {0, 0});
    layerRect.order = -1; // beneath every panel and control

    // One source serves both low-bar warnings and the hit marker.
    auto& sound = vitalsObject.addComponent<engine::AudioSource>(); // heard alike wherever the hero is

    auto& flash = vitalsObject.addComponent<game::DamageFlash>();
    flash.Edge = &overlay(rt, "HitRim", layer, ui::stretch(), "HitRim", {0.9f, 0.05f, 0.05f, 0.0f});
    flash.Health = vitals.HealthBar;
    // Three arrows share one name and texture, so they are told apart only by their place in
    // Markers.
    for (int i = 0; i < 3; ++i)
        flash.Markers.emplace_back(&overlay(rt, "HitArrow", layer, ui::centered({96, 96}), "HitArrow0",
                                            {1.0f, 0.15f, 0.1f, 0.0f})
                                        .gameObject());

    auto& low = vitalsObject.addComponent<game::LowBarWarning>();
    low.Bar = vitals.HealthBar;
    low.Glow = &overlay(rt, "LowHealthRim", layer, ui::stretch(), "HitRim", {0.7f, 0.0f, 0.0f, 0.0f});
    // Sits 42 below the Stars row, whose centre is at -140; the bars themselves are 36 apart.
    low.Label = &ui::text(rt, "LowHealth", layer, ui::at({0, 1}, {160, -182}, {280, 30}), "生命危险 Low Health", 26.0f);
    low.Label->gameObject().getComponent<engine::UiRect>()->color = {1.0f, 0.85f, 0.8f, 0.0f};
    low.Sound = &sound;
    low.Beat = art::heartbeatSound(rt);

    // Energy: a held gun drains it in about a second, so it also warns while it is falling that fast.
    auto& energy = vitalsObject.addComponent<game::LowBarWarning>();
    // ExpBar is the bar the HUD labels Energy.
    energy.Bar = vitals.ExpBar;
    energy.Glow = &overlay(rt, "LowEnergyRim", layer, ui::stretch(), "HitRim", {0.1f, 0.55f, 1.0f, 0.0f});
    energy.Label = &ui::text(rt, "LowEnergy", layer, ui::at({0, 1}, {180, -184}, {320, 30}), "能量不足 Low Energy", 26.0f);
    energy.Label->gameObject().getComponent<engine::UiRect>()->color = {0.8f, 0.92f, 1.0f, 0.0f};
    energy.emptyWithin = 2.0f;
    energy.Sound = &sound;
    energy.Beat = art::heartbeatSound(rt);

    auto& marker = vitalsObject.addComponent<game::HitMarker>();
    marker.Marker = &overlay(rt, "HitMark", layer, ui::centered({56, 56}), "HitMark", {1, 1, 1, 0});
    marker.Sound = &sound;
    marker.Impact = art::impactSound(rt);

    // These paths repeat the names given in buildTargets; renaming a counter there makes require
    // throw here.
    for (const char* counter : {"Canvas/Hud/Targets/robotsLeft", "Canvas/Hud/Targets/installmentsLeft",
                                "Canvas/Hud/Targets/padestriansLeft"})
        require(rt, counter).addComponent<game::CounterPulse>();

    // Unlike the counters, a camera is optional: a path that finds nothing, or an object without a
    // Camera, is passed over.
    for (const char* camera : {"MainCamera", "RobotCamera", "HeliCamera"})
        if (GameObject* c = rt.findPath(camera); c && c->getComponent<engine::Camera>())
            c->addComponent<game::CameraShake>();
}

} // namespace content
