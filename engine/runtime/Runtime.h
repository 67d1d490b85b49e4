// The runtime: owns its world (scene objects, their handles, the engine's services, what the game keeps)
// and drives the frame through the phases listed in Phase below.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/platform/Log.h"
#include "engine/runtime/RuntimeOptions.h"
#include "engine/runtime/RuntimeService.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/RoutineRunner.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace engine {

class HostBridge;
class Input;
class DataFolderLock;
class Random;
class Settings;
struct HostCallback;

// A frame, top to bottom. Components made so far start before the first fixed step and again before
// Update; FixedUpdate and PhysicsStep run in turn as many times as the frame's game time holds fixed
// steps (at most RuntimeOptions::maxPhysicsStepsPerFrame), maybe none.
enum class Phase {
    SceneLoad,     // a scene asked for is built and woken
    HostCallbacks, // what the host posted since the last frame, delivered by name
    FixedUpdate,
    PhysicsStep,   // the physics world steps and reports its contacts
    Update,
    DelayedCalls,  // invoke() calls now due
    Routines,      // routines whose wait is over
    LateUpdate,
    Navigation,    // the navigation mesh patched where the world changed
    Render,        // what the camera sees (OnBecameVisible), drawn when a backend is attached
    Audio,         // voices follow their sources and the ears
    Interface,     // the OnGUI record begun afresh, shown notices first, then OnGUI
    EndOfFrame,    // routines waiting for the end of the frame
    Destruction,   // what was destroyed this frame, or is now due, goes
    Platform,      // finished browser processes collected, input's frame closed
};

class Runtime final : public World {
public:
    explicit Runtime(RuntimeOptions options = {});
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // --- objects --------------------------------------------------------------------------
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation = glm::quat(1, 0, 0, 0),
                            GameObject* parent = nullptr);
    // Removed at the end of this frame, or of the first frame `delay` seconds of game time later.
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component, float delay = 0.0f);

    // The first active object with this tag; empty (throwing on use) when none.
    Ref<GameObject> findWithTag(Name tag) const;
    std::vector<GameObject*> findAllWithTag(Name tag) const;
    // The first active object of this name.
    Ref<GameObject> find(std::string_view name) const;
    // An object by its path from a root ("Canvas/PausePanel/Resume"), inactive ones included.
    GameObject* findPath(std::string_view path) const;
    // Every object at that path: siblings may share a name.
    std::vector<GameObject*> findAllPath(std::string_view path) const;
    // The live object holding that registry slot (its handle identity), or null once it is gone.
    GameObject* findBySlot(ObjectRegistry::Slot slot) const;
    template <class T>
    std::vector<T*> findObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (!o->parent_ && !o->dead_) {
                auto part = o->getComponentsInChildren<T>(includeInactive);
                out.insert(out.end(), part.begin(), part.end());
            }
        return out;
    }
    const std::vector<std::unique_ptr<GameObject>>& objects() const noexcept { return objects_; }
    std::vector<GameObject*> roots() const;

    // --- frame ----------------------------------------------------------------------------
    // Runs one frame of `dt` unscaled seconds.
    void frame(float dt);
    void quit() noexcept { quit_ = true; }
    bool quitRequested() const noexcept { return quit_; }

    // Opens a construction scope: components created inside it wake (Awake, OnEnable) only when
    // the outermost scope closes, so a builder can wire a whole tree first.
    class BuildScope {
    public:
        explicit BuildScope(Runtime& r) : r_(r) { ++r_.building_; }
        ~BuildScope() { r_.closeBuildScope(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Runtime& r_;
    };

    // --- services -------------------------------------------------------------------------
    Time& time() noexcept { return time_; }
    const Time& time() const noexcept override { return time_; }
    Log& log() noexcept override { return log_; }
    Settings& settings() noexcept { return *settings_; }
    // False without a data folder, and for a second copy of the game on one: it reads the folder but keeps
    // nothing there (no progress, no log, no navigation meshes), so the first copy's files stay its own.
    bool writesDataFolder() const noexcept { return writesDataFolder_; }
    HostBridge& host() noexcept { return *host_; }
    void setHost(std::unique_ptr<HostBridge> host);
    // The seeded random numbers; engine/platform/Random.h to use them.
    Random& random() noexcept { return *random_; }
    SceneManager& scenes() noexcept { return scenes_; }
    Input& input() noexcept { return *input_; }
    Scheduler& scheduler() noexcept { return scheduler_; }
    RoutineRunner& routines() noexcept { return routines_; }
    const RuntimeOptions& options() const noexcept { return options_; }
    // The slots behind every handle to this runtime's objects.
    ObjectRegistry& registry() noexcept override { return registry_; }

    // What a game keeps for the life of this runtime beside its scenes, one T per runtime, made on first
    // use: state that would otherwise be process-wide and leak into a second runtime or the next test.
    template <class T>
    T& state()
    {
        for (auto& k : kept_)
            if (k->type == &keptTag<T>)
                return static_cast<KeptAs<T>&>(*k).value;
        kept_.push_back(std::make_unique<KeptAs<T>>());
        return static_cast<KeptAs<T>&>(*kept_.back()).value;
    }

    // A problem the player must hear of (progress that cannot be saved): shown on screen for a few
    // seconds, after any shown before it, and logged unless the caller did. A text is given once a run.
    struct Notice {
        std::string text;
        double from, until; // unscaled clock
    };
    void notice(const std::string& text, bool alreadyLogged = false);
    const std::vector<Notice>& notices() const noexcept { return notices_; }
    // The notice on screen now, null when none.
    const Notice* shownNotice() const noexcept;
    static constexpr double kNoticeSeconds = 6.0;

    // The runtime's one service of type S: PhysicsWorld, NavMeshService, RenderService, AudioService,
    // UiSystem, PointerRouter or UrlOpener, all made with the runtime in that order (ServiceSlot).
    template <class S>
    S& service()
    {
        static_assert(std::is_base_of_v<RuntimeService, S>, "not one of the engine's services");
        return static_cast<S&>(*slots_[static_cast<size_t>(ServiceSlotOf<S>::slot)]);
    }
    // Takes a service into its slot; makeEngineServices calls it once for each slot, in order.
    void adopt(ServiceSlot slot, std::unique_ptr<RuntimeService> service);

    // Told as each phase begins (benchmarks time the phases this way); empty stops it.
    void watchPhases(std::function<void(Phase)> watcher) { phaseWatcher_ = std::move(watcher); }

    // Delivers a host callback now: a message by name, with an optional text, to the active
    // object of that name. Returns false (and logs) when nothing received it. A callback for one of the
    // host's targets (below) that is not in this scene waits for the next scene load and is tried again then.
    bool deliverHostCallback(const HostCallback& callback);
    // The objects the host's callbacks are meant for, in whichever scene; empty: none waits.
    void setHostTargets(std::vector<std::string> objects) { hostTargets_ = std::move(objects); }
    // Callbacks waiting for their object's scene, oldest first; past kMaxWaitingCallbacks the oldest is dropped.
    const std::vector<HostCallback>& waitingHostCallbacks() const noexcept { return waitingCallbacks_; }
    static constexpr size_t kMaxWaitingCallbacks = 32;

    // How many calls into components have failed so far, and the log text of the latest failure.
    uint64_t failureCount() const noexcept { return failures_; }
    const std::string& lastFailure() const noexcept { return lastFailure_; }

    // --- the world's face: hooks used by GameObject and Component, timers and routines ------
    void componentAttached(Component& component) override;
    void componentActivated(Component& component) override;
    void componentDeactivated(Component& component) override;
    void objectDeactivated(GameObject& object) override;
    void retagged(GameObject& object, Name old) override;
    void schedule(Component& target, Name method, double due, double every) override;
    void cancelCalls(const Component& target) override;
    void cancelCall(const Component& target, Name method) override;
    bool callPending(const Component& target, Name method) const override;
    void startRoutine(Component& owner, Routine&& routine) override;
    void stopRoutines(const Component& owner) override;

private:
    void reportFailure(const Component* component, const char* what, const std::exception& e) noexcept override;
    void closeBuildScope();
    void runStarts();
    void runList(std::vector<Component*>& list, void (Component::*method)(), const char* what);
    void enter(Phase phase)
    {
        if (phaseWatcher_)
            phaseWatcher_(phase);
    }
    void physicsSteps();
    bool deliverCallback(const HostCallback& callback, bool waited);
    void deliverWaitingCallbacks();
    void loadScene(int index);
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& component);
    void sweepDestroyed();
    void destroyAll();

    template <class T>
    static inline constexpr char keptTag = 0;
    struct Kept {
        explicit Kept(const void* t) : type(t) {}
        virtual ~Kept() = default;
        const void* type;
    };
    template <class T>
    struct KeptAs : Kept {
        KeptAs() : Kept(&keptTag<T>) {}
        T value{};
    };

    RuntimeOptions options_;
    // First in, last out: services and objects hold handles until they are gone.
    ObjectRegistry registry_;
    std::vector<std::unique_ptr<Kept>> kept_;
    Log log_;
    std::vector<Notice> notices_;
    uint64_t failures_ = 0;
    std::string lastFailure_;
    std::unique_ptr<DataFolderLock> folderLock_; // outlives the store, which writes under it
    bool writesDataFolder_ = false;
    std::unique_ptr<Settings> settings_;
    std::unique_ptr<HostBridge> host_;
    std::vector<std::string> hostTargets_;
    std::vector<HostCallback> waitingCallbacks_;
    std::unique_ptr<Random> random_; // apart, so that the runtime's header need not read <random>
    Time time_;
    std::unique_ptr<Input> input_;
    SceneManager scenes_;
    Scheduler scheduler_;
    RoutineRunner routines_;
    // The engine's services in the order they are made (services_ owns them), and each by its slot.
    std::vector<std::unique_ptr<RuntimeService>> services_;
    std::array<RuntimeService*, static_cast<size_t>(ServiceSlot::Count)> slots_{};
    RuntimeService& slot(ServiceSlot s) noexcept { return *slots_[static_cast<size_t>(s)]; }
    std::function<void(Phase)> phaseWatcher_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    // Every object by tag, each list in creation order; the destroyed leave at the end-of-frame sweep.
    std::unordered_map<uint32_t, std::vector<GameObject*>> byTag_;
    std::vector<Name> sweepTags_;
    // Whose components or children died since the last sweep; only these lists are swept.
    std::vector<GameObject*> sweepOwners_;
    bool objectsDied_ = false;
    uint64_t nextOrder_ = 0;
    std::vector<Component*> updates_, fixedUpdates_, lateUpdates_, guis_;
    std::vector<Component*> startQueue_;
    std::vector<Component*> wakeQueue_;
    struct TimedDestroy {
        Ref<GameObject> object;
        Ref<Component> component;
        double due;
    };
    std::vector<TimedDestroy> timedDestroys_;
    std::vector<GameObject*> destroyObjects_;
    std::vector<Component*> destroyComponents_;
    int building_ = 0;
    int currentScene_ = -1;
    bool quit_ = false;
    bool sweepLists_ = false;
};

} // namespace engine
