// Flashes come at most a few times a second: a gunner drains health every frame, and a steady red screen
// says less than a pulse per burst.
#include "game/feedback/DamageFlash.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/messages/Fields.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/UiRect.h"
#include "game/core/Tags.h"

namespace game {

namespace {
constexpr float kFlashSeconds = 0.45f;
constexpr double kKickEvery = 0.3;
constexpr float kMarkerSeconds = 1.2f;
constexpr float kSameShooter = 4.0f; // metres: a walking gunner keeps its marker

void setAlpha(engine::GameObject& o, float a)
{
    if (auto* r = o.getComponent<engine::UiRect>().tryGet())
        r->color.a = a;
}
} // namespace

void DamageFlash::reflect(engine::ClassInfo& info)
{
    info.field("Edge", &DamageFlash::Edge)
        .field("Markers", &DamageFlash::Markers)
        .field("MarkerTexture", &DamageFlash::MarkerTexture)
        .field("Health", &DamageFlash::Health)
        .field("markerRadiusX", &DamageFlash::markerRadiusX)
        .field("markerRadiusY", &DamageFlash::markerRadiusY)
        .field("flash", &DamageFlash::flash_);
}

void DamageFlash::kick()
{
    // A negative lastKick_ means nothing has flashed yet, so the first kick passes. A kick that
    // comes too early leaves lastKick_ alone; otherwise constant harm would keep pushing the next
    // flash away.
    const double now = runtime().time().unscaledTime();
    if (lastKick_ >= 0.0 && now - lastKick_ < kKickEvery)
        return;
    lastKick_ = now;
    flash_ = 1.0f;
}

void DamageFlash::Hurt(glm::vec3 from)
{
    kick();
    // A marker still showing within 4 m of this harm is moved and renewed. Otherwise a new source
    // is added while there are markers for it, and after that the source with the least time left
    // gives way, spent ones first. Without markers only the rim flashes.
    auto same = std::find_if(sources_.begin(), sources_.end(), [&](const Source& s) {
        return s.left > 0.0f && glm::distance(s.from, from) < kSameShooter;
    });
    if (same == sources_.end()) {
        if (sources_.size() < Markers.size())
            same = sources_.insert(sources_.end(), Source{});
        else if (!sources_.empty())
            same = std::min_element(sources_.begin(), sources_.end(),
                                    [](const Source& a, const Source& b) { return a.left < b.left; });
        else
            return;
    }
    same->from = from;
    same->left = kMarkerSeconds;
}

void DamageFlash::place(engine::GameObject& marker, const Source& s)
{
    auto& rt = runtime();
    // A helicopter shot down leaves no hero to point from.
    const engine::GameObject* player = rt.findWithTag(tags::Player).tryGet();
    if (!player) {
        setAlpha(marker, 0.0f);
        return;
    }
    const glm::vec3 hero = player->transform().position();
    // Round the middle as the player looks: ahead is up, whatever way the hero's body faces.
    glm::vec3 forward = player->transform().forward();
    if (engine::Camera* cam = rt.service<engine::RenderService>().activeCamera())
        forward = cam->transform().forward();
    forward.y = 0.0f;
    // Looking straight up or down leaves no level direction, and normalizing zero would give NaN,
    // so +z stands in.
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::cross(glm::vec3(0, 1, 0), forward);
    glm::vec3 d = s.from - hero;
    d.y = 0.0f;
    // x is how far the source lies to the right, y how far ahead; a source right on the hero is
    // shown as straight ahead.
    glm::vec2 on{glm::dot(d, right), glm::dot(d, forward)};
    on = glm::length(on) > 1e-4f ? glm::normalize(on) : glm::vec2(0, 1);

    auto& rect = *marker.getComponent<engine::UiRect>();
    rect.anchoredPosition = on * glm::vec2(markerRadiusX, markerRadiusY);
    // Full strength until the last half second, then a linear fade: 0.25 s left gives 0.45.
    rect.color.a = 0.9f * std::min(1.0f, s.left / 0.5f);
    // x comes first in atan2, so 0 is up and angles grow clockwise. A source to the right gives 2,
    // one to the left -2, which the double modulo below turns into 6.
    const float eighth = std::atan2(on.x, on.y) / (glm::pi<float>() / 4.0f);
    const int k = ((static_cast<int>(std::lround(eighth)) % 8) + 8) % 8;
    marker.getComponent<engine::Image>()->texture = MarkerTexture + std::to_string(k);
}

void DamageFlash::Update()
{
    const float dt = runtime().time().unscaledDeltaTime();
    const float h = Health->fillAmount();
    // lastHealth_ is negative until the first update, so the first reading cannot flash. The small
    // margin ignores rounding in the fill.
    if (lastHealth_ >= 0.0f && h < lastHealth_ - 1e-5f)
        kick();
    lastHealth_ = h;

    flash_ = std::max(0.0f, flash_ - dt / kFlashSeconds);
    setAlpha(Edge->gameObject(), 0.7f * flash_);

    for (size_t i = 0; i < Markers.size(); ++i) {
        engine::GameObject& marker = *Markers[i];
        // Source i belongs to marker i, so sources_ must keep its order while markers show.
        if (i < sources_.size() && sources_[i].left > 0.0f) {
            place(marker, sources_[i]);
            sources_[i].left -= dt;
        } else {
            setAlpha(marker, 0.0f);
        }
    }
}

} // namespace game
