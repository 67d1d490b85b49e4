// The game as a library behind colossus_host.h: games by number, the host's handler behind the engine's bridge.
#include "app/host/colossus_host.h"

#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

#include "app/Game.h"
#include "content/Scenes.h"
#include "engine/input/KeyNames.h"
#include "engine/input/SdlInput.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/ModuleFolder.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "game/level/StateHash.h"

namespace {

// One message for each thread, so a failed post from another thread does not replace the message
// the game's thread is about to read.
thread_local std::string lastError;

// Stores the message and hands the status back, so a check can report and leave in a single
// return.
int fail(int status, std::string why)
{
    lastError = std::move(why);
    return status;
}

// Success clears the message, so an old failure is not read as belonging to the latest call.
int ok()
{
    lastError.clear();
    return COLOSSUS_OK;
}

// The engine's bridge over the host's four functions. Each handle the host gave is its own number.
class CallsHost : public engine::HostBridge {
public:
    std::string_view backendName() const override { return "host"; }
    bool showsRewardedVideo() const override { return true; }
    // Copies the table, so the caller's struct may go away afterwards; the context inside it is
    // only a pointer and must stay valid while the handler is set. Null removes the handler but
    // leaves the old functions in calls_, which is why the other methods test has_ first.
    void set(const colossus_host_calls* calls)
    {
        has_ = calls != nullptr;
        if (calls)
            calls_ = *calls;
    }
    engine::HostHandle playerClass() override
    {
        if (!has_)
            throw engine::HostError("no host activity: the host has set no call handler");
        // A reference of 0 is the host's way of saying "none", here and in currentActivity; both
        // turn it into a HostError.
        colossus_ref r = calls_.player_class(calls_.context);
        if (r == 0)
            throw engine::HostError("the host has no player class");
        return {r};
    }
    engine::HostHandle currentActivity(engine::HostHandle playerClass) override
    {
        colossus_ref r = has_ ? calls_.current_activity(calls_.context, playerClass.id) : 0;
        if (r == 0)
            throw engine::HostError("no host activity: the host's player class has no current activity");
        return {r};
    }
    void callMethod(engine::HostHandle activity, std::string_view method) override
    {
        // A string_view need not end in a zero byte, so the name is copied before it goes out as a
        // C string.
        const std::string name(method);
        if (!has_ || calls_.call_method(calls_.context, activity.id, name.c_str()) != 0)
            throw engine::HostError("the host's activity failed the call " + name);
    }
    void release(engine::HostHandle h) override
    {
        // Handle 0 stands for nothing held. With no handler set there is nobody to tell, so the
        // release is dropped without an error.
        if (h.id != 0 && has_)
            calls_.release(calls_.context, h.id);
    }

private:
    bool has_ = false;
    colossus_host_calls calls_{};
};

// All that belongs to one game handle. The thread is taken when the instance is made, in
// colossus_create, and the later game-thread calls are checked against it. The host pointer does
// not own the bridge: the runtime does, so it is good only while the game lives.
struct Instance {
    std::thread::id thread = std::this_thread::get_id();
    std::unique_ptr<app::Game> game;
    std::unique_ptr<engine::SdlInput> input;
    CallsHost* host = nullptr;
    glm::ivec2 screen{1280, 720};
    bool recording = false;
    bool busy = false; // inside a frame: the host's handler is running
};

// Guards the registry and nextGame, not the games themselves; those are kept in order by the
// thread check in onGameThread.
std::mutex registryMutex;
std::unordered_map<colossus_game, std::shared_ptr<Instance>> registry;
// Counting starts at 1 because 0 means "no game". Numbers are not handed out again after a
// shutdown, so an old handle does not reach a newer game.
colossus_game nextGame = 1;

// Returns a shared pointer copied under the lock, so the instance outlives an erase that happens
// just after the lock is let go.
std::shared_ptr<Instance> lookup(colossus_game game)
{
    std::lock_guard lock(registryMutex);
    auto it = registry.find(game);
    return it == registry.end() ? nullptr : it->second;
}

// A game for a game-thread call; null with the status in `status` otherwise.
std::shared_ptr<Instance> onGameThread(colossus_game game, int& status, bool changes = true)
{
    // The order of the checks matters: busy is a plain bool, so it is read only once the thread is
    // known to be the game's own. Calls that only read pass changes = false and are let through
    // during a frame, for example from inside the host's handler.
    auto inst = lookup(game);
    if (!inst)
        status = fail(COLOSSUS_BAD_HANDLE, game == 0 ? "no game (handle 0)" : "no game " + std::to_string(game) +
                                                                                  ": never made, or shut down");
    else if (inst->thread != std::this_thread::get_id())
        status = fail(COLOSSUS_WRONG_THREAD, "game " + std::to_string(game) + " runs on the thread that made it");
    else if (changes && inst->busy)
        status = fail(COLOSSUS_BUSY, "the game is inside its call to the host; answer with a callback instead");
    else
        return inst;
    return nullptr;
}

// Wraps the body of a C entry point, since an exception must not travel out into a host that may
// not be C++. It becomes COLOSSUS_FAILED, with its text kept for colossus_last_error.
template <class F>
int guardedCall(F&& f) noexcept
{
    try {
        return f();
    } catch (const std::exception& e) {
        return fail(COLOSSUS_FAILED, e.what());
    } catch (...) {
        return fail(COLOSSUS_FAILED, "unknown failure");
    }
}

bool usageOf(std::string_view name, int& usage)
{
    for (const engine::KeyName& k : engine::keyNames())
        if (name == k.name) {
            // A name may stand for several physical keys; the first one is pressed. When no name
            // matches exactly, usage is left as it was.
            usage = k.usages[0];
            return true;
        }
    return false;
}

// The host's process is the host's own binary: the game's files lie beside this library instead.
std::filesystem::path besideLibrary(const char* relative)
{
    const std::filesystem::path here = engine::moduleFolder();
    if (here.empty())
        return {};
    std::error_code ec;
    // For a library in game/bin this tries game/bin/data/levels, then game/data/levels. The error
    // code form makes a folder that can't be read count as absent instead of throwing. An empty
    // path means neither was found.
    for (const std::filesystem::path& at : {here / relative, here.parent_path() / relative})
        if (std::filesystem::is_directory(at, ec))
            return at;
    return {};
}

} // namespace

extern "C" {

const char* colossus_status_name(int status)
{
    switch (status) {
    case COLOSSUS_OK: return "ok";
    case COLOSSUS_BAD_HANDLE: return "bad handle";
    case COLOSSUS_BAD_ARGUMENT: return "bad argument";
    case COLOSSUS_UNKNOWN_OBJECT: return "unknown object";
    case COLOSSUS_UNKNOWN_METHOD: return "unknown method";
    case COLOSSUS_WRONG_THREAD: return "wrong thread";
    case COLOSSUS_BUSY: return "busy";
    case COLOSSUS_FAILED: return "failed";
    case COLOSSUS_NOT_FOUND: return "not found";
    default: return "unknown status";
    }
}

// The pointer leads into this thread's own message, so it must be read or copied before the next
// call on the same thread that sets or clears it.
const char* colossus_last_error(void) { return lastError.c_str(); }


void colossus_options_init(colossus_options* o)
{
    if (!o)
        return;
    *o = colossus_options{};
    // colossus_create compares this with its own struct size, so options that skipped this
    // function, such as a zeroed struct, are turned down.
    o->size = sizeof(colossus_options);
    o->seed = 1;
    o->width = 1280;
    o->height = 720;
}

int colossus_create(const colossus_options* options, colossus_game* out)
{
    // Cleared before any check, so a refused or failed start leaves 0 in the caller's handle,
    // which every later call reports as a bad handle.
    if (out)
        *out = 0;
    if (!options || !out)
        return fail(COLOSSUS_BAD_ARGUMENT, "colossus_create needs options and a place for the handle");
    if (options->size != sizeof(colossus_options))
        return fail(COLOSSUS_BAD_ARGUMENT, "options not made by colossus_options_init of this version");
    if (!options->data_dir || !*options->data_dir)
        return fail(COLOSSUS_BAD_ARGUMENT, "options.data_dir is needed: the folder for stored progress");
    if (options->width < 1 || options->height < 1 || options->level < 0 || options->level > 10)
        return fail(COLOSSUS_BAD_ARGUMENT, "options: width and height 1 and up, level 0..10");
    return guardedCall([&] {
        app::Options o;
        o.headless = true;
        o.dataDir = options->data_dir;
        o.seed = options->seed;
        o.scene = options->scene ? options->scene : "";
        // Level 0 means no level was asked for, so the option keeps its own default.
        if (options->level > 0)
            o.level = options->level;
        o.width = options->width;
        o.height = options->height;
        o.record = options->record ? options->record : "";
        o.levelsDir = options->levels_dir && *options->levels_dir ? std::filesystem::path(options->levels_dir)
                                                                  : besideLibrary("data/levels");
        // A replay of this run plays back against a host that takes every call, as this host may.
        o.host = "record";
        auto inst = std::make_shared<Instance>();
        inst->game = std::make_unique<app::Game>(o);
        engine::Runtime& rt = inst->game->runtime();
        rt.log().setEcho(options->echo_log != 0);
        auto host = std::make_unique<CallsHost>();
        host->setTraced(true);
        // The plain pointer is taken before the bridge moves into the runtime;
        // colossus_set_host_calls and colossus_post_callback reach it this way.
        inst->host = host.get();
        rt.setHost(std::move(host));
        inst->screen = {options->width, options->height};
        rt.service<engine::RenderService>().setScreenSize(inst->screen);
        inst->input = std::make_unique<engine::SdlInput>(rt);
        inst->recording = !o.record.empty();
        std::string error;
        // Start comes after the bridge, screen size and input are in place. On failure the
        // instance was never registered, so it is destroyed on return.
        if (!inst->game->start(error))
            return fail(COLOSSUS_FAILED, error);
        // Registered last, so another thread can't look up a game that is still starting. The lock
        // also covers the step of nextGame.
        std::lock_guard lock(registryMutex);
        *out = nextGame++;
        registry.emplace(*out, std::move(inst));
        return ok();
    });
}

int colossus_step(colossus_game game, double seconds)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    // Written as a negated range so that NaN is refused too, as every comparison with it is false.
    // 0.25 passes and 0.3 does not.
    if (!(seconds >= 0.0 && seconds <= 0.25))
        return fail(COLOSSUS_BAD_ARGUMENT, "a frame is 0 to 0.25 s of game time");
    return guardedCall([&] {
        inst->busy = true;
        // Clears busy on every way out, also when the frame throws. Otherwise each later call that
        // changes the game would be answered with COLOSSUS_BUSY, shutdown included.
        struct Done {
            Instance& i;
            ~Done() { i.busy = false; }
        } done{*inst};
        inst->game->runtime().frame(static_cast<float>(seconds));
        return ok();
    });
}

int colossus_key(colossus_game game, const char* key, int down)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    if (!key)
        return fail(COLOSSUS_BAD_ARGUMENT, "no key name (null)");
    int usage = 0;
    if (!usageOf(key, usage)) {
        // Lists similar names in the message, joined by commas, so that a misspelt key is easy to
        // put right.
        std::string near;
        for (const std::string& n : engine::nearKeyNames(key))
            near += (near.empty() ? "" : ", ") + n;
        return fail(COLOSSUS_BAD_ARGUMENT, "no key named '" + std::string(key) + "'" +
                                               (near.empty() ? std::string() : " (near: " + near + ")"));
    }
    return guardedCall([&] {
        // The current screen size goes along with each key and touch, taken from inst->screen.
        inst->input->key(usage, down != 0, glm::vec2(inst->screen));
        return ok();
    });
}

int colossus_touch(colossus_game game, int finger, int phase, float x, float y)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    // Only a place that is not finite is refused; one outside the screen is passed on as it is, so
    // a drag may leave the edge.
    if (finger < 0 || finger > 1023 || phase < COLOSSUS_TOUCH_DOWN || phase > COLOSSUS_TOUCH_UP || !std::isfinite(x) ||
        !std::isfinite(y))
        return fail(COLOSSUS_BAD_ARGUMENT, "a touch: finger 0..1023, phase down, move or up, a finite place");
    return guardedCall([&] {
        inst->input->finger(finger, phase, {x, y}, glm::vec2(inst->screen));
        return ok();
    });
}

int colossus_set_screen(colossus_game game, int32_t width, int32_t height)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    if (width < 1 || height < 1)
        return fail(COLOSSUS_BAD_ARGUMENT, "a screen is 1 pixel or more each way");
    // The size is kept twice, here for key and touch input and in the render service for the
    // picture. Both must change together, or touches would be measured against another screen than
    // the one drawn.
    inst->screen = {width, height};
    inst->game->runtime().service<engine::RenderService>().setScreenSize(inst->screen);
    return ok();
}

int colossus_post_callback(colossus_game game, const char* object, const char* method, const char* text)
{
    // Uses lookup instead of onGameThread, so a post is accepted from any thread and also while a
    // frame is running. The shared pointer held here is what colossus_shutdown waits for.
    auto inst = lookup(game);
    if (!inst)
        return fail(COLOSSUS_BAD_HANDLE, game == 0 ? "no game (handle 0)" : "no game " + std::to_string(game) +
                                                                                  ": never made, or shut down");
    if (!object || !method)
        return fail(COLOSSUS_BAD_ARGUMENT, "a callback needs an object and a method (null given)");
    // Tells the two failures apart: an unknown object, or a known object without such a callback.
    bool objectKnown = false;
    for (const content::HostCallbackTarget& t : content::hostCallbackTargets()) {
        if (t.object != object)
            continue;
        objectKnown = true;
        // Whether a text is given is part of the match: a callback that takes a text is refused
        // without one, and the reverse. An empty string still counts as a text; only null means
        // none.
        if (t.method == method && t.text == (text != nullptr)) {
            inst->host->postCallback({object, method, text ? std::optional<std::string>(text) : std::nullopt});
            return ok();
        }
    }
    if (!objectKnown)
        return fail(COLOSSUS_UNKNOWN_OBJECT, "no scene has an object '" + std::string(object) + "' for callbacks");
    return fail(COLOSSUS_UNKNOWN_METHOD, "'" + std::string(object) + "' takes no callback " + method +
                                             (text ? " with a text" : " without a text"));
}

int colossus_set_host_calls(colossus_game game, const colossus_host_calls* calls)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    // CallsHost tests only whether a table is set, not each function in it, so a partly filled one
    // must be stopped here. Null passes and takes the handler away.
    if (calls && (!calls->player_class || !calls->current_activity || !calls->call_method || !calls->release))
        return fail(COLOSSUS_BAD_ARGUMENT, "the host's calls need all four functions");
    inst->host->set(calls);
    return ok();
}

int colossus_take_log(colossus_game game, void (*line)(void* context, int level, const char* text), void* context)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status, false);
    if (!inst)
        return status;
    if (!line)
        return fail(COLOSSUS_BAD_ARGUMENT, "no function for the log lines (null)");
    // Each line goes out with 1 for an error and 0 for any other level. The text belongs to the
    // line in this loop, so the host must copy what it wants to keep after its function returns.
    for (const engine::LogLine& l : inst->game->runtime().log().drain())
        line(context, l.level == engine::LogLevel::Error ? 1 : 0, l.text.c_str());
    return ok();
}

int colossus_stored_int(colossus_game game, const char* key, int32_t* value)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status, false);
    if (!inst)
        return status;
    if (!key || !value)
        return fail(COLOSSUS_BAD_ARGUMENT, "a stored value needs a key and a place for it (null given)");
    const engine::Settings& s = inst->game->runtime().settings();
    // A missing key is reported as such and leaves the caller's value untouched, so it can't be
    // mistaken for a stored 0.
    if (!s.hasKey(key))
        return fail(COLOSSUS_NOT_FOUND, "nothing stored under '" + std::string(key) + "'");
    *value = s.getInt(key);
    return ok();
}

int colossus_state_hash(colossus_game game, char* buffer, size_t size)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status, false);
    if (!inst)
        return status;
    // Worked out before the buffer is checked, so the message can name the size needed: a hash of
    // 16 characters asks for 17 bytes.
    const std::string hash = game::hashText(game::stateHash(inst->game->runtime()));
    if (!buffer || size < hash.size() + 1)
        return fail(COLOSSUS_BAD_ARGUMENT, "the hash needs " + std::to_string(hash.size() + 1) + " bytes");
    hash.copy(buffer, hash.size());
    // std::string::copy writes no end mark, so it is added here, in the extra byte the check asked
    // for.
    buffer[hash.size()] = '\0';
    return ok();
}

int colossus_shutdown(colossus_game game)
{
    int status = COLOSSUS_OK;
    auto inst = onGameThread(game, status);
    if (!inst)
        return status;
    {
        std::lock_guard lock(registryMutex);
        // Taken out of the registry first, so no new call can find the game. After that only calls
        // already under way still share it, and the wait below ends when this thread holds the
        // last reference.
        registry.erase(game);
    }
    // A post from another thread may still hold it for a moment; the game goes on this thread only.
    while (inst.use_count() > 1)
        std::this_thread::yield();
    // The handle is already gone at this point, so a failure in here is reported but the shutdown
    // can't be tried again.
    return guardedCall([&] {
        // The recording is finished while the game and its runtime still exist.
        if (inst->recording)
            inst->game->finishRecording();
        // The input was built on the game's runtime, so it goes before the game does.
        inst->input.reset();
        inst->game.reset();
        return ok();
    });
}

} // extern "C"
