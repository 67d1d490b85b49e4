// The frame loop and object lifetime.
#include "engine/runtime/Runtime.h"

#include <algorithm>
#include <cstdio>

#include <stdexcept>

#include "engine/input/Input.h"
#include "engine/messages/Messages.h"
#include "engine/platform/BoundedFile.h"
#include "engine/platform/DataFolderLock.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Random.h"
#include "engine/platform/Settings.h"

namespace engine {

// Runs the game frame by frame and owns its objects, components and engine services. Each frame
// moves the clocks on, then goes through a fixed order of phases: scene load, host callbacks,
// physics steps, updates, delayed calls, routines, late updates, the services' own work and, near
// the end, destruction. Components are entered in one list per callback they implement, then
// woken, enabled and started, with flags on each component recording how far it has come.
// Destroying only queues: the memory goes in sweepDestroyed, once the lists of raw pointers have
// been purged, so a pass over a list never meets a freed component.
Runtime::Runtime(RuntimeOptions options)
    : World(*this), options_(std::move(options)), random_(std::make_unique<Random>(options_.seed)),
      input_(std::make_unique<Input>())
{
    log_.setEcho(options_.echoLog);
    std::filesystem::path settingsFile;
    if (!options_.dataDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(options_.dataDir, ec);
        // The lock comes before the log and the settings because writesDataFolder_ decides both: a
        // second copy opens no log file, and its Settings are told not to write.
        folderLock_ = std::make_unique<DataFolderLock>(options_.dataDir);
        writesDataFolder_ = !folderLock_->otherCopy();
        const std::filesystem::path logFile = options_.dataDir / "colossus.log";
        if (!writesDataFolder_)
            log_.error("Data folder " + options_.dataDir.string() +
                       " is in use by another copy of the game; this copy reads it but saves nothing there, and logs "
                       "to standard error only");
        else if (std::string why = notARegularFile(logFile); !why.empty())
            log_.error("Cannot keep a log: " + why + "; logging to standard error only");
        else if (!log_.openFile(logFile))
            log_.error("Cannot open the log file in " + options_.dataDir.string());
        settingsFile = options_.dataDir / "settings.db";
    }
    // Without a data folder the path is still empty here.
    settings_ = std::make_unique<Settings>(settingsFile, log_, std::chrono::milliseconds(2000), writesDataFolder_);
    // Passed as already logged, so that notice() shows the text without writing it to the log
    // again.
    if (!settings_->problem().empty())
        notice(settings_->problem(), true);
    settings_->onWriteFailure([this](const std::string& why) { notice("Progress could not be saved: " + why); });
    host_ = makeHostBridge(options_.host);
    // An unknown name must still leave a bridge behind, since frame() and deliverCallback() use
    // host_ without a null check.
    if (!host_) {
        log_.error("Unknown host backend '" + options_.host + "'; using none");
        host_ = std::make_unique<NoHost>();
    }
    makeEngineServices(*this);
    // Checked once at start, because frame() calls the services unconditionally; a gap would
    // otherwise show only when its phase came round.
    for (RuntimeService* s : slots_)
        if (!s)
            throw std::logic_error("a runtime service slot was left empty");
}

void Runtime::adopt(ServiceSlot slot, std::unique_ptr<RuntimeService> service)
{
    const auto i = static_cast<size_t>(slot);
    // The slot number must equal the count of services made so far: after two, only slot 2 is
    // accepted. So services_ stays in slot order, which the destructor's newest-first teardown
    // relies on.
    if (i != services_.size() || slots_[i])
        throw std::logic_error("runtime services are made once each, in slot order");
    slots_[i] = service.get();
    services_.push_back(std::move(service));
}

void Runtime::setHost(std::unique_ptr<HostBridge> host) { host_ = std::move(host); }

void Runtime::schedule(Component& target, Name method, double due, double every)
{
    scheduler_.schedule(target, method, due, every);
}
void Runtime::cancelCalls(const Component& target) { scheduler_.cancel(target); }
void Runtime::cancelCall(const Component& target, Name method) { scheduler_.cancel(target, method); }
bool Runtime::callPending(const Component& target, Name method) const { return scheduler_.pending(target, method); }
void Runtime::startRoutine(Component& owner, Routine&& routine) { routines_.start(*this, owner, std::move(routine)); }
void Runtime::stopRoutines(const Component& owner) { routines_.stopComponent(owner); }

Runtime::~Runtime()
{
    // Routines go first, then the objects, while the services still exist: an OnDestroy run by
    // destroyAll() may still call on them.
    routines_.clear();
    destroyAll();
    while (!services_.empty())
        services_.pop_back(); // newest first: later services may lean on earlier ones
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, GameObject* parent)
{
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name), currentScene_));
    GameObject& object = *objects_.back();
    // Numbers only grow, so appending keeps each tag's list sorted by order_, which retagged()
    // needs for its binary search.
    object.order_ = nextOrder_++;
    byTag_[object.tag_.id()].push_back(&object);
    if (parent) {
        object.parent_ = parent;
        parent->children_.push_back(&object);
        // A child made under an inactive parent starts inactive, and componentActivated() then
        // leaves its components asleep until the object is activated.
        object.activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return object;
}

GameObject& Runtime::instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, GameObject* parent)
{
    // While the scope is open, componentActivated() queues components instead of waking them, so
    // Awake runs only after the position, rotation and everything the prefab builds are in place.
    BuildScope scope(*this);
    GameObject& root = createObject(prefab.name, parent);
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);
    if (prefab.build)
        prefab.build(root);
    return root;
}

// Without a delay the object is only queued. It stays alive, and the find methods still return it,
// until the next sweepDestroyed().
void Runtime::destroy(GameObject& object, float delay)
{
    if (object.dead_)
        return;
    if (delay > 0.0f) {
        // Held by Ref, not by pointer, as the object may die some other way before its time. The
        // due time is compared with the scaled clock in the destruction phase, so slowed game time
        // stretches the delay.
        timedDestroys_.push_back({Ref<GameObject>(object), {}, time_.time() + delay});
        return;
    }
    // Asking twice before the sweep queues the object once.
    if (!object.destroyPending_) {
        object.destroyPending_ = true;
        destroyObjects_.push_back(&object);
    }
}

void Runtime::destroy(Component& component, float delay)
{
    if (component.dead_)
        return;
    if (delay > 0.0f) {
        timedDestroys_.push_back({{}, Ref<Component>(component), time_.time() + delay});
        return;
    }
    if (!component.destroyPending_) {
        component.destroyPending_ = true;
        destroyComponents_.push_back(&component);
    }
}

// Gives the oldest active object with the tag, since each tag's list is in creation order;
// inactive ones are passed over.
Ref<GameObject> Runtime::findWithTag(Name tag) const
{
    auto it = byTag_.find(tag.id());
    if (it != byTag_.end())
        for (GameObject* o : it->second)
            if (o->activeInHierarchy_ && !o->dead_)
                return Ref<GameObject>(o);
    return {};
}

std::vector<GameObject*> Runtime::findAllWithTag(Name tag) const
{
    std::vector<GameObject*> out;
    auto it = byTag_.find(tag.id());
    if (it != byTag_.end())
        for (GameObject* o : it->second)
            if (o->activeInHierarchy_ && !o->dead_)
                out.push_back(o);
    return out;
}

// Must be called after tag_ has changed, with the former tag in `old`. The object keeps its
// creation rank in the new list: one with order_ 5 goes between those with 2 and 9, so lookups by
// tag still return the oldest first.
void Runtime::retagged(GameObject& object, Name old)
{
    auto byOrder = [](const GameObject* a, const GameObject* b) { return a->order_ < b->order_; };
    auto& from = byTag_[old.id()];
    auto at = std::lower_bound(from.begin(), from.end(), &object, byOrder);
    if (at != from.end() && *at == &object)
        from.erase(at);
    auto& to = byTag_[object.tag_.id()];
    to.insert(std::upper_bound(to.begin(), to.end(), &object, byOrder), &object);
}

// Walks all objects in creation order, so the cost grows with the scene and the oldest active
// match wins.
Ref<GameObject> Runtime::find(std::string_view name) const
{
    for (const auto& o : objects_)
        if (o->name_ == name && o->activeInHierarchy_ && !o->dead_)
            return Ref<GameObject>(o.get());
    return {};
}

// Unlike find(), this also matches inactive objects. The first piece must name a root; for "A/B/C"
// each root "A" is asked for its child "B/C", and when one has none the next root of that name is
// tried.
GameObject* Runtime::findPath(std::string_view path) const
{
    size_t slash = path.find('/');
    std::string_view root = path.substr(0, slash);
    for (const auto& o : objects_) {
        if (o->parent_ || o->dead_ || o->name_ != root)
            continue;
        if (slash == std::string_view::npos)
            return o.get();
        if (GameObject* found = o->findChild(path.substr(slash + 1)))
            return found;
    }
    return nullptr;
}

// Goes down one level per path piece, keeping every match: "A/B" first collects all roots "A",
// then all their children "B". Inactive objects count, and a trailing slash looks for children
// with an empty name.
std::vector<GameObject*> Runtime::findAllPath(std::string_view path) const
{
    std::vector<GameObject*> level;
    size_t slash = path.find('/');
    for (const auto& o : objects_)
        if (!o->parent_ && !o->dead_ && o->name_ == path.substr(0, slash))
            level.push_back(o.get());
    while (slash != std::string_view::npos && !level.empty()) {
        path = path.substr(slash + 1);
        slash = path.find('/');
        std::vector<GameObject*> next;
        for (GameObject* g : level)
            for (GameObject* c : g->children_)
                if (!c->dead_ && c->name_ == path.substr(0, slash))
                    next.push_back(c);
        level = std::move(next);
    }
    return level;
}

GameObject* Runtime::findBySlot(ObjectRegistry::Slot slot) const
{
    // A stale slot is turned away before the walk over all objects. The generation is compared as
    // well as the index, so that a later user of the same index is not taken for the earlier one.
    if (!registry_.alive(slot))
        return nullptr;
    for (const auto& o : objects_)
        if (!o->dead_ && o->slot().index == slot.index && o->slot().generation == slot.generation)
            return o.get();
    return nullptr;
}

std::vector<GameObject*> Runtime::roots() const
{
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->dead_)
            out.push_back(o.get());
    return out;
}

// --- lifecycle -------------------------------------------------------------------------------

void Runtime::componentAttached(Component& c)
{
    // A component enters its lists once and stays until it dies; runList() tests on each pass
    // whether it is started and enabled, so switching it on and off leaves the lists alone.
    uint32_t mask = c.info().callbacks();
    if (mask & kUpdate)
        updates_.push_back(&c);
    if (mask & kFixedUpdate)
        fixedUpdates_.push_back(&c);
    if (mask & kLateUpdate)
        lateUpdates_.push_back(&c);
    if (mask & kOnGUI)
        guis_.push_back(&c);
    componentActivated(c);
}

// Can be called again at any time: the flags let each step happen only when it is due. Awake needs
// just an active object, while OnEnable and the queue for Start also need the component enabled.
void Runtime::componentActivated(Component& c)
{
    if (c.dead_ || !c.object_->activeInHierarchy())
        return;
    if (building_ > 0) {
        wakeQueue_.push_back(&c);
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded(&c, "Awake", [&] { c.Awake(); });
    }
    // Looked at afresh because Awake may have disabled the component or deactivated its object.
    if (c.enabled_ && !c.enableNotified_ && c.object_->activeInHierarchy()) {
        c.enableNotified_ = true;
        guarded(&c, "OnEnable", [&] { c.OnEnable(); });
    }
    // OnEnable may have disabled the component again, which clears enableNotified_; then no Start
    // is queued.
    if (c.enableNotified_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        startQueue_.push_back(&c);
    }
}

void Runtime::componentDeactivated(Component& c)
{
    // OnDisable answers an earlier OnEnable; a component that never had one hears nothing. The
    // flag is cleared before the call so that a nested deactivation stops here.
    if (!c.enableNotified_)
        return;
    c.enableNotified_ = false;
    guarded(&c, "OnDisable", [&] { c.OnDisable(); });
}

void Runtime::objectDeactivated(GameObject& object) { routines_.stopObject(object); }

void Runtime::closeBuildScope()
{
    // Only the outermost scope wakes anything: a prefab instantiated inside a scene's builder
    // takes building_ from 2 to 1, and its components wait for the whole scene.
    if (--building_ > 0)
        return;
    // Wake in creation order; waking may create more (woken at once, the scope being closed).
    std::vector<Component*> queue = std::move(wakeQueue_);
    // A moved-from vector need not be empty, so it is cleared. Walking the local copy lets Awake
    // open a new scope and fill wakeQueue_ without upsetting this loop.
    wakeQueue_.clear();
    for (Component* c : queue)
        componentActivated(*c);
}

void Runtime::runStarts()
{
    // Goes by index and reads the size each time, as a Start may create components that join the
    // queue; they are started in this same pass.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        c->startQueued_ = false;
        if (c->started_ || !c->isActiveAndEnabled())
            continue; // re-queued when enabled again
        // Set before the call, so Start is not tried again even if it throws.
        c->started_ = true;
        guarded(c, "Start", [&] { c->Start(); });
    }
    startQueue_.clear();
}

void Runtime::runList(std::vector<Component*>& list, void (Component::*method)(), const char* what)
{
    // Components added during this pass wait for the next frame.
    const size_t count = list.size();
    // By index, because a callback may add components and make the vector reallocate. Nothing is
    // erased during a pass, as erasing is left to sweepDestroyed().
    for (size_t i = 0; i < count; ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->isActiveAndEnabled())
            continue;
        guarded(c, what, [&] { (c->*method)(); });
    }
}

// `c` may be null for a failure outside any component. The text ends in the place, as in "Error:
// ... (Door.Update on 'Gate')".
void Runtime::reportFailure(const Component* c, const char* what, const std::exception& e) noexcept
{
    // Building the strings or logging can itself throw, and an exception leaving a noexcept
    // function would end the program.
    try {
        std::string kind = dynamic_cast<const MissingObject*>(&e) ? "MissingObject" : "Error";
        std::string where;
        if (c)
            where = " (" + c->info().name() + "." + what + " on '" + c->gameObject().name() + "')";
        else
            where = std::string(" (") + what + ")";
        ++failures_;
        lastFailure_ = kind + ": " + e.what() + where;
        log_.error(lastFailure_);
    } catch (...) {
    }
}

void Runtime::notice(const std::string& text, bool alreadyLogged)
{
    // A text still in the list is not added again, even when its time on screen is over.
    for (const Notice& n : notices_)
        if (n.text == text)
            return;
    if (!alreadyLogged)
        log_.error(text);
    // Notices follow one another instead of overlapping. With 5 seconds each, one added at 10
    // while the last runs until 12 gets 12 to 17; added at 20, it gets 20 to 25. The unscaled
    // clock keeps them moving while the game is paused.
    const double from = std::max(time_.unscaledClock_, notices_.empty() ? 0.0 : notices_.back().until);
    notices_.push_back({text, from, from + kNoticeSeconds});
}

const Runtime::Notice* Runtime::shownNotice() const noexcept
{
    // The end is exclusive, so at the moment one notice gives way to the next only the later one
    // matches.
    for (const Notice& n : notices_)
        if (time_.unscaledClock_ >= n.from && time_.unscaledClock_ < n.until)
            return &n;
    return nullptr;
}

// --- frame -----------------------------------------------------------------------------------

void Runtime::frame(float dt)
{
    if (dt < 0.0f)
        dt = 0.0f;
    if (InputRecorder* r = input_->recorder())
        r->frameStarted(dt);
    // What the game does to its own input during a frame happens again by itself in a replay.
    Input::Quiet quiet(*input_);
    // With dt 0.02 and a scale of 0.5, clock_ gains 0.01 and unscaledClock_ 0.02. At scale 0
    // physics and the clock for delayed calls stand still, but Update still runs.
    time_.unscaledDelta_ = dt;
    time_.delta_ = static_cast<double>(dt) * time_.scale_;
    time_.clock_ += time_.delta_;
    time_.unscaledClock_ += dt;
    ++time_.frame_;

    enter(Phase::SceneLoad);
    // Scenes change only here, before any component list is walked, because loadScene() frees the
    // old scene's objects at once.
    const auto index = scenes_.takeDueLoad();
    if (index)
        loadScene(*index);
    enter(Phase::HostCallbacks);
    // Callbacks kept from earlier go before this frame's new ones. Both come before runStarts(),
    // so a receiver in a scene just built has had Awake but not yet Start.
    if (index)
        deliverWaitingCallbacks();
    for (auto& cb : host_->takeCallbacks()) {
        if (InputRecorder* r = input_->recorder())
            r->hostCallback(cb, true);
        deliverCallback(cb, false);
    }
    physicsSteps();
    enter(Phase::Update);
    // Starts what the physics steps created, so that it gets its first Update in this frame.
    runStarts();
    runList(updates_, &Component::Update, "Update");
    enter(Phase::DelayedCalls);
    scheduler_.runDue(*this, time_.clock_);
    enter(Phase::Routines);
    routines_.resumeDue(*this, time_.clock_, time_.frame_);
    enter(Phase::LateUpdate);
    runList(lateUpdates_, &Component::LateUpdate, "LateUpdate");
    enter(Phase::Navigation);
    slot(ServiceSlot::Navigation).frameEnd();
    enter(Phase::Render);
    slot(ServiceSlot::Render).frameEnd();
    enter(Phase::Audio);
    slot(ServiceSlot::Audio).frameEnd();
    enter(Phase::Interface);
    slot(ServiceSlot::Ui).frameEnd();
    runList(guis_, &Component::OnGUI, "OnGUI");
    enter(Phase::EndOfFrame);
    routines_.resumeEndOfFrame(*this, time_.frame_);
    enter(Phase::Destruction);
    // destroy() without a delay only queues, so this list does not change under the loop. Each
    // entry holds either an object or a component, and a Ref whose target has already died gives
    // null.
    for (auto& t : timedDestroys_) {
        if (t.due > time_.clock_ + kClockEpsilon)
            continue;
        if (GameObject* o = t.object.tryGet())
            destroy(*o);
        if (Component* c = t.component.tryGet())
            destroy(*c);
        // A negative due time marks the entry as done for the erase below.
        t.due = -1.0;
        t.object = {};
        t.component = {};
    }
    std::erase_if(timedDestroys_, [](const TimedDestroy& t) { return t.due < 0.0; });
    sweepDestroyed();
    enter(Phase::Platform);
    slot(ServiceSlot::Pages).frameEnd();
    input_->endFrame();
}

void Runtime::physicsSteps()
{
    // Runs once, ahead of all steps: a component created in a FixedUpdate is not started until the
    // update phase, so this frame's remaining steps pass it by.
    runStarts(); // what the scene load and the host callbacks made
    time_.accumulator_ += time_.delta_;
    int steps = 0;
    // With a step of 0.02, a frame of 0.05 takes two steps and carries 0.01 over to the next. The
    // epsilon lets a sum that rounding left just short of a step count as a whole one.
    while (time_.accumulator_ + kClockEpsilon >= time_.fixedStep_) {
        if (steps == options_.maxPhysicsStepsPerFrame) {
            time_.accumulator_ = 0.0; // drop what a slow frame cannot catch up
            break;
        }
        time_.accumulator_ -= time_.fixedStep_;
        ++steps;
        time_.inFixed_ = true;
        enter(Phase::FixedUpdate);
        runList(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
        enter(Phase::PhysicsStep);
        slot(ServiceSlot::Physics).fixedStep(static_cast<float>(time_.fixedStep_));
        time_.inFixed_ = false;
    }
    // A step granted by the epsilon can leave a tiny negative rest, which is not carried on.
    if (time_.accumulator_ < 0.0)
        time_.accumulator_ = 0.0;
}

bool Runtime::deliverHostCallback(const HostCallback& cb)
{
    if (InputRecorder* r = input_->recorder())
        r->hostCallback(cb, false);
    return deliverCallback(cb, false);
}

namespace {
// Gives Shop.OnReward("5") with an argument and Shop.OnReward() without; an empty argument still
// shows its quotes.
std::string describe(const HostCallback& cb)
{
    return cb.object + "." + cb.method + (cb.arg ? "(\"" + *cb.arg + "\")" : "()");
}
} // namespace

void Runtime::deliverWaitingCallbacks()
{
    // The list is emptied before the loop, since callbacks that still have no target are put back
    // into it, in their old order. Testing with find() first spares them another "waits" line in
    // the log.
    for (const HostCallback& cb : std::exchange(waitingCallbacks_, {}))
        if (find(cb.object))
            deliverCallback(cb, true);
        else
            waitingCallbacks_.push_back(cb);
}

// True when at least one method was called; a callback put aside to wait gives false. `waited`
// marks a second attempt, which was traced the first time.
bool Runtime::deliverCallback(const HostCallback& cb, bool waited)
{
    if (host_->traced() && !waited) {
        char when[64];
        std::snprintf(when, sizeof when, " (frame %llu, %.2f s)", static_cast<unsigned long long>(time_.frame_),
                      time_.clock_);
        log_.info("Host callback " + describe(cb) + when);
    }
    Ref<GameObject> target = find(cb.object);
    if (!target) {
        // Only names in hostTargets_ may be absent for a while; for any other name the missing
        // object is an error and the callback is not kept.
        if (std::find(hostTargets_.begin(), hostTargets_.end(), cb.object) == hostTargets_.end()) {
            log_.error("Host callback " + cb.method + ": no active object named '" + cb.object + "'");
            return false;
        }
        // The player may have left the scene while the host showed its advert or login; a reward watched
        // there still counts when the scene comes back.
        log_.info("Host callback " + describe(cb) + " waits: no '" + cb.object + "' in scene " +
                  scenes_.activeName() + "; it is delivered when a scene with it loads");
        waitingCallbacks_.push_back(cb);
        // Over the limit the oldest goes, so the list never stays longer than
        // kMaxWaitingCallbacks.
        if (waitingCallbacks_.size() > kMaxWaitingCallbacks) {
            log_.error("Host callback " + describe(waitingCallbacks_.front()) +
                       " dropped: too many callbacks wait for other scenes");
            waitingCallbacks_.erase(waitingCallbacks_.begin());
        }
        return false;
    }
    if (waited)
        log_.info("Host callback " + describe(cb) + " delivered in scene " + scenes_.activeName());
    Name method(cb.method);
    // The receiver is not required here because a count of 0 is reported below, with the
    // callback's own names.
    int called = cb.arg ? send(*target, method, *cb.arg, Receiver::NotRequired)
                        : send(*target, method, Receiver::NotRequired);
    if (called == 0)
        log_.error("Host callback " + cb.method + ": no receiver on '" + cb.object + "'");
    return called > 0;
}

// --- scenes and destruction ------------------------------------------------------------------

void Runtime::loadScene(int index)
{
    // Services hear of the unloading while the old objects still exist, and of the loading only
    // after the new ones are built and woken.
    for (auto& s : services_)
        s->sceneUnloading();
    destroyAll();
    // Must be set before the builder runs, as createObject() stamps each new object with it.
    currentScene_ = index;
    scenes_.markActive(index);
    {
        BuildScope scope(*this);
        scenes_.scenes_[static_cast<size_t>(index)].builder(*this);
    }
    for (auto& s : services_)
        s->sceneLoaded();
    log_.info("Scene " + scenes_.nameOf(index) + " loaded");
}

void Runtime::destroyAll()
{
    // Queueing the roots is enough, since destroyNow() takes the children along. The sweep follows
    // at once instead of waiting for the destruction phase.
    for (const auto& o : objects_)
        if (!o->parent_ && !o->dead_)
            destroy(*o);
    sweepDestroyed();
}

void Runtime::destroyNow(GameObject& object)
{
    if (object.dead_)
        return;
    // Children first so that a parent's OnDestroy still sees a consistent tree above it.
    for (size_t i = 0; i < object.children_.size(); ++i)
        destroyNow(*object.children_[i]);
    for (auto& c : object.components_)
        destroyComponentNow(*c);
    routines_.stopObject(object);
    // Notes each tag once, so the sweep goes through only the tag lists that lost an object.
    if (std::find(sweepTags_.begin(), sweepTags_.end(), object.tag_) == sweepTags_.end())
        sweepTags_.push_back(object.tag_);
    object.dead_ = true;
    object.activeInHierarchy_ = false;
    object.invalidateHandles();
    if (object.parent_)
        sweepOwners_.push_back(object.parent_);
    objectsDied_ = true;
    sweepLists_ = true;
}

void Runtime::destroyComponentNow(Component& c)
{
    if (c.dead_)
        return;
    // OnDisable comes before OnDestroy, and a component that never woke gets neither.
    componentDeactivated(c);
    if (c.awoken_)
        guarded(&c, "OnDestroy", [&] { c.OnDestroy(); });
    // After the callbacks, so that a routine or delayed call begun in OnDestroy is cancelled too.
    routines_.stopComponent(c);
    scheduler_.cancel(c);
    c.dead_ = true;
    c.invalidateHandles();
    sweepOwners_.push_back(&c.gameObject());
    sweepLists_ = true;
}

void Runtime::sweepDestroyed()
{
    // OnDestroy may destroy more; loop until quiet.
    while (!destroyObjects_.empty() || !destroyComponents_.empty()) {
        // Taken out of the members first, because the callbacks below may queue more into them;
        // the next round picks those up.
        auto objects = std::move(destroyObjects_);
        destroyObjects_.clear();
        auto comps = std::move(destroyComponents_);
        destroyComponents_.clear();
        for (Component* c : comps)
            destroyComponentNow(*c);
        for (GameObject* o : objects)
            destroyNow(*o);
    }
    // Nothing has died since the last sweep, so the lists need no going through.
    if (!sweepLists_)
        return;
    sweepLists_ = false;
    auto dead = [](Component* c) { return c->dead_; };
    // These lists hold raw pointers and the test reads dead_ through them, so they must be purged
    // before the components are freed below.
    std::erase_if(updates_, dead);
    std::erase_if(fixedUpdates_, dead);
    std::erase_if(lateUpdates_, dead);
    std::erase_if(guis_, dead);
    std::erase_if(startQueue_, dead);
    std::erase_if(wakeQueue_, dead);
    // The owners are all still allocated: the dead are freed only below.
    std::sort(sweepOwners_.begin(), sweepOwners_.end());
    // An owner is noted once per component or child it lost; after this each is handled once, and
    // its version rises by one however many components went.
    sweepOwners_.erase(std::unique(sweepOwners_.begin(), sweepOwners_.end()), sweepOwners_.end());
    for (GameObject* o : sweepOwners_) {
        // A dead owner is freed whole at the end, components included.
        if (o->dead_)
            continue;
        if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->dead_; }) > 0)
            ++o->componentsVersion_;
        std::erase_if(o->children_, [](GameObject* g) { return g->dead_; });
    }
    sweepOwners_.clear();
    for (Name tag : sweepTags_)
        if (auto it = byTag_.find(tag.id()); it != byTag_.end())
            std::erase_if(it->second, [](GameObject* g) { return g->dead_; });
    sweepTags_.clear();
    // Comes last: the child lists, tag lists and owners above all read dead_ from objects that
    // this frees.
    if (objectsDied_)
        std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
    objectsDied_ = false;
}

} // namespace engine
