// The memory a screenshot costs before the game puts anything in it, beside what level 9's costs: an empty
// scene (a camera only) pictured at 1280x720 the way `colossus --screenshot` pictures a level, and
// `colossus --headless --scene GamePlay --level 9 --screenshot` itself, each in a process of its own, a few
// times each. The empty scene's peak is the driver's share (on llvmpipe: the LLVM library, the JIT, the
// picture's buffers); what level 9 holds above it is the game's own.
// `screenshot_floor_bench [width height [runs]]`, or `screenshot_floor_bench --empty [width height]`
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/window/WindowMode.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace {

int emptyScene(int width, int height)
{
    engine::RuntimeOptions options;
    options.echoLog = false;
    engine::Runtime rt(options);
    rt.createObject("Camera").addComponent<engine::Camera>();
    rt.frame(1.0f / 60.0f);
    const std::string file = "/tmp/screenshot_floor_" + std::to_string(getpid()) + ".png";
    std::string why;
    const bool ok = app::renderScreenshot(rt, file, width, height, nullptr, &why);
    std::remove(file.c_str());
    if (!ok) {
        std::printf("no picture: %s\n", why.c_str());
        return 1;
    }
    return 0;
}

// Runs `run` in a child process; its peak resident set in MB, or a negative number when it failed.
template <class Run>
double peakOf(Run run)
{
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
        _exit(run());
    int status = 0;
    rusage ru{};
    wait4(pid, &status, 0, &ru);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ru.ru_maxrss / 1024.0 : -1.0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::string(argv[1]) == "--empty") // the empty scene alone, in this process (a heap profiler's too)
        return emptyScene(argc > 3 ? std::atoi(argv[2]) : 1280, argc > 3 ? std::atoi(argv[3]) : 720);
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    const std::string game = (std::filesystem::canonical("/proc/self/exe").parent_path() / "colossus").string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string self = std::filesystem::canonical("/proc/self/exe").string();
    std::vector<double> empty, started, level;
    for (int i = 0; i < runs; ++i) {
        empty.push_back(peakOf([&] { return emptyScene(width, height); }));
        // The same picture from a process of its own: it starts its libraries as the game's process does, which
        // a child of this one, started already, does not.
        started.push_back(peakOf([&] {
            const std::string w = std::to_string(width), h = std::to_string(height);
            execl(self.c_str(), self.c_str(), "--empty", w.c_str(), h.c_str(), nullptr);
            return 127;
        }));
        const std::string dir = (std::filesystem::temp_directory_path() / ("floor-bench-" + std::to_string(getpid()))).string();
        std::filesystem::create_directories(dir); // a fresh data folder each time, as the README's command has
        level.push_back(peakOf([&] {
            const std::string file = dir + "/l9.png", w = std::to_string(width), h = std::to_string(height);
            std::freopen("/dev/null", "w", stderr); // the game's log
            execl(game.c_str(), game.c_str(), "--headless", "--scene", "GamePlay", "--level", "9", "--screenshot",
                  file.c_str(), "--width", w.c_str(), "--height", h.c_str(), "--data-dir", dir.c_str(), nullptr);
            return 127;
        }));
        std::filesystem::remove_all(dir);
    }
    if (*std::min_element(empty.begin(), empty.end()) < 0 || *std::min_element(level.begin(), level.end()) < 0) {
        std::printf("a screenshot failed (no GL context, or %s missing)\n", game.c_str());
        return 0;
    }
    std::printf("screenshots at %s, peak resident set, median of %d runs each:\n", size.c_str(), runs);
    std::printf("  an empty scene: %.1f MB (runs %.1f to %.1f)\n", median(empty), *std::min_element(empty.begin(), empty.end()),
                *std::max_element(empty.begin(), empty.end()));
    std::printf("  level 9:        %.1f MB (runs %.1f to %.1f)\n", median(level), *std::min_element(level.begin(), level.end()),
                *std::max_element(level.begin(), level.end()));
    std::printf("  level 9 above the empty scene: %.1f MB\n", median(level) - median(empty));
    if (*std::min_element(started.begin(), started.end()) > 0)
        std::printf("  the empty scene started as a process of its own: %.1f MB (runs %.1f to %.1f); level 9 above it: "
                    "%.1f MB\n",
                    median(started), *std::min_element(started.begin(), started.end()),
                    *std::max_element(started.begin(), started.end()), median(level) - median(started));
    return 0;
}
