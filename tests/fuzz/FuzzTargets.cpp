// One game for all inputs of a run: building the scenes again for each would leave no time to fuzz.
#include "tests/fuzz/FuzzTargets.h"

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "app/automation/AutomationDriver.h"
#include "content/Scenes.h"
#include "engine/audio/AudioService.h"
#include "engine/navigation/NavMeshService.h"
#include "engine/platform/Fnv.h"
#include "engine/platform/HostBridge.h"
#include "engine/platform/Log.h"
#include "engine/platform/Settings.h"
#include "engine/render/RenderService.h"
#include "engine/runtime/Runtime.h"

namespace fuzz {

namespace {

// Four entry points turn raw fuzzer bytes into input for the game's own code. Driver requests and
// host callbacks share one Runtime that holds a loaded scene, so what one input changes is still
// there for the next. The settings and navigation mesh targets need no game: they write the bytes
// to a file in a temporary directory and let the engine read it back. An entry point returns 0 for
// an input it ran and -1 for one it skips, and a broken promise ends in a trap that the fuzzer
// reports as a crash.
std::unique_ptr<engine::Runtime> makeGame()
{
    engine::RuntimeOptions o;
    o.echoLog = false;
    o.audioDevice = false;
    o.host = "record";
    auto rt = std::make_unique<engine::Runtime>(o);
    rt->service<engine::AudioService>();
    rt->service<engine::RenderService>();
    content::registerScenes(*rt);
    rt->scenes().load(0);
    rt->frame(1.0f / 60.0f);
    return rt;
}

engine::Runtime& game()
{
    // Built on the first call and kept until the process ends. settingsFile and navMeshCache never
    // come here, so their runs do not pay for building scenes.
    static std::unique_ptr<engine::Runtime> rt = makeGame();
    return *rt;
}

} // namespace

int driverRequest(const uint8_t* data, size_t size)
{
    std::string_view line(reinterpret_cast<const char*>(data), size);
    // Requests that run up to a million frames are valid but would stall the fuzzer, not find faults.
    if (line.find("step") != std::string_view::npos || line.find("wait") != std::string_view::npos)
        return -1;
    static std::unique_ptr<app::AutomationDriver> driver;
    // The driver outlives a request, so a later line meets the state earlier ones left. One that
    // reports finished is replaced by a new driver on the same Runtime.
    if (!driver || driver->finished())
        driver = std::make_unique<app::AutomationDriver>(game());
    std::string reply = driver->handle(line);
    if (reply.empty() || reply.front() != '{' || reply.find('\n') != std::string::npos)
        __builtin_trap(); // every line gets one reply line
    game().log().drain();
    return 0;
}

int settingsFile(const uint8_t* data, size_t size)
{
    // The process id in the name keeps fuzzers that run side by side out of each other's
    // directory.
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("colossus-fuzz-settings-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::error_code ec;
    // Whatever an earlier input left beside settings.db goes too, so the result depends on this
    // input's bytes alone.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        std::filesystem::remove_all(entry.path(), ec);
    const auto file = dir / "settings.db";
    {
        // The inner block closes the stream, which flushes the bytes before Settings opens the
        // file.
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::Log log;
    engine::Settings settings(file, log);
    for (const auto& [key, value] : settings.all())
        if (settings.getInt(key) != value)
            __builtin_trap(); // what the store lists is what it reads
    // Flipping the lowest bit makes the written value differ from the stored one: 6 becomes 7, and
    // 7 becomes 6.
    settings.setInt("CurrentCash", settings.getInt("CurrentCash") ^ 1);
    settings.hasKey("LevelsUnlocked");
    return 0;
}

int hostCallback(const uint8_t* data, size_t size)
{
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    engine::HostCallback cb;
    // Without a NUL this is npos, and substr(0, npos) makes the whole input the object, with an
    // empty method.
    size_t first = bytes.find('\0');
    cb.object = std::string(bytes.substr(0, first));
    if (first != std::string_view::npos) {
        std::string_view rest = bytes.substr(first + 1);
        size_t second = rest.find('\0');
        cb.method = std::string(rest.substr(0, second));
        // Only the first two NULs split; later ones stay inside the argument. "A", NUL, "B" leaves
        // the argument untouched, while one more NUL at the end sets it to an empty string.
        if (second != std::string_view::npos)
            cb.arg = std::string(rest.substr(second + 1));
    }
    engine::Runtime& rt = game();
    rt.host().postCallback(cb);
    rt.frame(1.0f / 60.0f);
    rt.log().drain();
    return 0;
}

int navMeshCache(const uint8_t* data, size_t size)
{
    static const std::filesystem::path file = [] {
        auto d = std::filesystem::temp_directory_path() / ("colossus-fuzz-navmesh-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d / "navmesh.cache";
    }();
    // The first byte is read below to choose the form, so there must be one.
    if (size == 0)
        return -1;
    uint64_t key = 1;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        auto put = [&](const void* p, size_t n) { out.write(static_cast<const char*>(p), static_cast<std::streamsize>(n)); };
        // A real cache starts with the letter C, which is 67 and odd, so a cache file copied into
        // the corpus is taken whole.
        if (data[0] & 1) {
            put(data, size);
            // The key follows the 8-byte mark and the 4-byte count, so it fills bytes 12 to 19.
            // Asking for the file's own key lets the reader get past the key comparison; a shorter
            // file is read with key 1.
            if (size >= 20)
                std::memcpy(&key, data + 12, sizeof key); // the first mesh's
        } else {
            // The choosing byte is not part of the mesh: 101 input bytes give a mesh of 100, and a
            // single byte gives an empty one.
            const uint64_t meshSize = size - 1;
            engine::Fnv sum;
            sum.bytes(data + 1, meshSize);
            const uint32_t count = 1;
            put("COLNAVM1", 8);
            put(&count, sizeof count);
            put(&key, sizeof key);
            put(&meshSize, sizeof meshSize);
            put(&sum.h, sizeof sum.h);
            put(data + 1, meshSize);
        }
    }
    engine::NavMeshService::readsCacheFile(file, key);
    return 0;
}

} // namespace fuzz
