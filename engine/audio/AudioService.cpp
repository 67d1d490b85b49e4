// AudioService: keeps one voice per playing source and per one-shot, in step with the components.
#include "engine/audio/AudioService.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/backend/AudioBackend.h"
#include "engine/audio/AudioListener.h"
#include "engine/runtime/Runtime.h"

namespace engine {

namespace {

// Matches voices on the output to the scene's audio sources once per frame. Sources join through
// attach and leave through detach, while frameEnd does the main work: it moves the backend clock,
// finds the ears, walks the tracked sources to start, restart, update or end their own sounds,
// then sweeps the remaining one-shots. Voices live in a list, so a tracked source can point
// straight at its own. A voice has to be started before it is updated, because the update needs
// the handle the backend returned.
bool silentByEnvironment()
{
    const char* v = std::getenv("COLOSSUS_AUDIO");
    return v && std::strcmp(v, "silent") == 0;
}

// A switch rather than a mix: a blend of 0.4 is heard the same everywhere, 0.5 is fully placed.
bool placed(const AudioSource& s) { return s.spatialBlend >= 0.5f; }

} // namespace

AudioService::AudioService(Runtime& runtime) : runtime_(runtime)
{
    if (runtime_.options().audioDevice && !silentByEnvironment()) {
        std::string why;
        backend_ = makeOpenALBackend(runtime_.log(), why);
        if (!backend_)
            runtime_.log().info("AudioService: " + why + "; sound is off");
    }
    // From here on backend_ is never null, so the other methods use it unchecked.
    if (!backend_)
        backend_ = makeSilentBackend();
}

AudioService::~AudioService()
{
    // A source that outlives the service must not stay marked as registered, since attach ignores
    // marked sources.
    for (Tracked& t : sources_)
        if (AudioSource* s = t.ref.tryGet())
            s->registered_ = false;
    for (Voice& v : voices_)
        if (v.handle >= 0)
            backend_->stop(v.handle);
}

const char* AudioService::backendName() const noexcept { return backend_->name(); }

void AudioService::setVolume(float volume) noexcept { master_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioService::setEffectsVolume(float volume) noexcept { effects_ = std::clamp(volume, 0.0f, 1.0f); }

void AudioService::attach(AudioSource& source)
{
    if (source.registered_)
        return;
    source.registered_ = true;
    sources_.push_back({Ref<AudioSource>(source), &source, 0, nullptr});
}

void AudioService::detach(AudioSource& source)
{
    for (auto it = sources_.begin(); it != sources_.end(); ++it)
        if (it->raw == &source) {
            if (it->voice)
                release(*it->voice);
            sources_.erase(it);
            break;
        }
    source.registered_ = false;
}

void AudioService::playClipAtPoint(AudioClipRef clip, glm::vec3 position, float volume)
{
    if (!clip)
        return;
    // The voice goes into the list first because start fills it in place; if the output refuses
    // it, it is still the last entry and can be popped.
    Voice& v = voices_.emplace_back();
    v.clip = std::move(clip);
    v.oneShot = true;
    v.spatial = true;
    v.position = position;
    v.gain = std::clamp(volume, 0.0f, 1.0f);
    if (!start(v, nullptr, false))
        voices_.pop_back();
}

// Listener space in OpenAL's axes: our forward is +z, OpenAL's is -z.
static glm::vec3 toListener(glm::vec3 world, glm::vec3 earPosition, glm::quat earRotation)
{
    // With the ears at the origin and unrotated, a sound at (0, 0, 5) is straight ahead and
    // becomes (0, 0, -5).
    glm::vec3 rel = glm::inverse(earRotation) * (world - earPosition);
    return {rel.x, rel.y, -rel.z};
}

void AudioService::vary(Voice& v)
{
    if (!v.clip || (v.clip->takes.empty() && v.clip->pitchSpread <= 0.0f))
        return;
    // Xorshift generator: a state that is not zero never becomes zero, so the non-zero seed keeps
    // it running.
    auto next = [this] {
        variation_ ^= variation_ << 13;
        variation_ ^= variation_ >> 17;
        variation_ ^= variation_ << 5;
        return variation_;
    };
    const AudioClip* family = v.clip.get();
    const float spread = family->pitchSpread;
    if (const int n = static_cast<int>(family->takes.size()); n > 0) {
        // Never the same take twice running.
        int& last = lastTake_.try_emplace(family, -1).first->second;
        // On a repeat, the step forward is 1 to n-1 places, which cannot land on the same take.
        // With n = 3 and last = 1, a pick of 1 becomes 2 or 0.
        int pick = static_cast<int>(next() % static_cast<uint32_t>(n));
        if (n > 1 && pick == last)
            pick = (pick + 1 + static_cast<int>(next() % static_cast<uint32_t>(n - 1))) % n;
        last = pick;
        // The family is kept so frameEnd can still compare with the clip the source asked for. A
        // null take leaves the family clip itself playing.
        v.family = v.clip;
        if (family->takes[static_cast<size_t>(pick)])
            v.clip = family->takes[static_cast<size_t>(pick)];
        v.take = pick;
    }
    // The top 24 bits fit a float exactly and give a value from -1 up to, but not including, 1.
    // With a spread of 2 semitones and unit -0.5, the pitch is 2^(-1/12), about 0.944.
    const float unit = static_cast<float>(next() >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    v.pitch = std::exp2(spread * unit / 12.0f);
}

bool AudioService::start(Voice& v, const AudioSource* settings, bool loop)
{
    if (!loop)
        vary(v);
    // Only the loop flag is set for the start; gain, pitch and position follow at once through
    // update, which needs the new handle.
    VoiceParams p;
    p.loop = loop;
    v.handle = backend_->start(v.clip, p);
    if (v.handle < 0)
        return false;
    update(v, settings, loop);
    return true;
}

void AudioService::update(Voice& v, const AudioSource* s, bool loop)
{
    // Effects volume applies only to sounds that do not loop. A one-shot of gain 1 with master
    // 0.8, effects 0.5 and source volume 0.5 plays at 0.2.
    float gain = v.gain * master_ * (loop ? 1.0f : effects_);
    // Without a source the voice keeps its last position and spatial flag, so a one-shot whose
    // source is gone stays where it was last placed.
    if (s) {
        gain *= s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f);
        v.spatial = placed(*s);
        v.position = s->transform().position();
    }
    VoiceParams p;
    p.gain = gain;
    p.pitch = (s ? s->pitch : 1.0f) * v.pitch;
    p.loop = loop;
    p.spatial = v.spatial;
    p.minDistance = s ? s->minDistance : 1.0f;
    p.maxDistance = s ? s->maxDistance : 500.0f;
    p.position = toListener(v.position, earPosition_, earRotation_);
    backend_->update(v.handle, p);
    v.shown = {s, v.clip ? v.clip->name : std::string(), gain, p.pitch, v.take, loop, v.oneShot, v.spatial, v.position};
}

void AudioService::release(Voice& v)
{
    if (v.handle >= 0)
        backend_->stop(v.handle);
    // Finds the voice by address and erases it, so the caller's reference is dead afterwards and
    // any pointer to it must be dropped.
    for (auto it = voices_.begin(); it != voices_.end(); ++it)
        if (&*it == &v) {
            voices_.erase(it);
            return;
        }
}

void AudioService::findEars()
{
    earPosition_ = glm::vec3(0.0f);
    earRotation_ = glm::quat(1, 0, 0, 0);
    // Scenes without a listener would otherwise walk every object each frame.
    if ((!autoListener_ || !autoListener_->isActiveAndEnabled()) &&
        (autoListener_ || listenersSeen_ != listenerChanges_)) {
        autoListener_ = {};
        listenersSeen_ = listenerChanges_;
        for (AudioListener* l : runtime_.findObjectsOfType<AudioListener>())
            if (l->isActiveAndEnabled()) {
                autoListener_ = Ref<AudioListener>(l);
                break;
            }
    }
    if (AudioListener* l = autoListener_.tryGet()) {
        earPosition_ = l->transform().position();
        earRotation_ = l->transform().rotation();
    }
}

void AudioService::frameEnd()
{
    // Time moves first, so the finished checks below already count this frame.
    backend_->advance(runtime_.time().unscaledDeltaTime());
    findEars();
    for (auto t = sources_.begin(); t != sources_.end();) {
        AudioSource* s = t->ref.tryGet();
        if (!s) {
            if (t->voice)
                release(*t->voice);
            t = sources_.erase(t);
            continue;
        }
        // The queue is emptied even for an inactive source, so its shots are dropped instead of
        // sounding later when it is enabled.
        for (auto& shot : s->takeOneShots()) {
            Voice& v = voices_.emplace_back();
            v.clip = std::move(shot.clip);
            v.source = Ref<AudioSource>(s);
            v.oneShot = true;
            v.gain = shot.volume;
            if (!s->isActiveAndEnabled() || !start(v, s, false))
                voices_.pop_back();
        }
        const bool wanted = s->playing_ && s->clip && s->isActiveAndEnabled();
        // A voice may be playing a take, so the comparison uses the family when there is one;
        // comparing the take would restart the sound every frame.
        const AudioClip* asked = t->voice ? (t->voice->family ? t->voice->family : t->voice->clip).get() : nullptr;
        if (t->voice && (!wanted || t->seenStarts != s->starts_ || asked != s->clip.get())) {
            release(*t->voice);
            t->voice = nullptr;
        }
        t->seenStarts = s->starts_;
        if (wanted && !t->voice) {
            Voice& v = voices_.emplace_back();
            v.clip = s->clip;
            v.own = true;
            if (start(v, s, s->loop)) {
                t->voice = &v;
            } else {
                voices_.pop_back();
                // Clearing the flag stops a refused sound from being tried again on each frame.
                s->playing_ = false;
            }
        } else if (t->voice) {
            update(*t->voice, s, s->loop);
        }
        if (t->voice && backend_->finished(t->voice->handle)) {
            release(*t->voice);
            t->voice = nullptr;
            s->playing_ = false;
        }
        ++t;
    }
    for (auto v = voices_.begin(); v != voices_.end();) {
        // Own voices were handled in the loop above; erasing one here would leave its tracked
        // source with a dangling pointer.
        if (v->own) {
            ++v;
            continue;
        }
        if (backend_->finished(v->handle)) {
            backend_->stop(v->handle);
            v = voices_.erase(v);
            continue;
        }
        AudioSource* s = v->source.tryGet();
        if (s && !s->isActiveAndEnabled()) { // a one-shot stops with its source
            backend_->stop(v->handle);
            v = voices_.erase(v);
            continue;
        }
        update(*v, s, false);
        ++v;
    }
}

std::vector<PlayingSound> AudioService::playing() const
{
    std::vector<PlayingSound> out;
    for (const Voice& v : voices_) {
        PlayingSound p = v.shown;
        // The source may have died since the last update, so its stored pointer is cleared. Own
        // voices never set the source reference, hence the second test.
        if (!v.source.valid() && !v.own)
            p.source = nullptr;
        out.push_back(std::move(p));
    }
    return out;
}

bool AudioService::isPlaying(const AudioSource& source) const
{
    // Tells whether a voice exists, not whether one was requested: a sound started this frame
    // reads false until frameEnd has run.
    for (const Tracked& t : sources_)
        if (t.raw == &source)
            return t.voice != nullptr;
    return false;
}

float AudioService::playedVolume(const AudioSource& source) const
{
    for (const Tracked& t : sources_)
        if (t.raw == &source && t.voice)
            return t.voice->shown.volume;
    return 0.0f;
}

void AudioListener::OnEnable() { runtime().service<AudioService>().listenersChanged(); }
void AudioListener::OnDisable() { runtime().service<AudioService>().listenersChanged(); }

} // namespace engine
