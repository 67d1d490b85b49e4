// The memory a screenshot costs before the game puts anything in it: a scene holding only a camera, pictured at
// 1280x720 the way `colossus --screenshot` pictures a level, in a process of its own. Its peak is the driver's
// share (on llvmpipe: the LLVM library, the JIT, the picture's buffers), which a level's screenshot adds to.
// `screenshot_floor_bench [width height]`
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

#include "app/window/WindowMode.h"
#include "engine/render/Camera.h"
#include "engine/runtime/Runtime.h"

namespace {

// The process's peak resident set so far, in MB, as `/usr/bin/time -v` reports it at the end.
double peakMb()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const int width = argc > 2 ? std::atoi(argv[1]) : 1280;
    const int height = argc > 2 ? std::atoi(argv[2]) : 720;
    engine::RuntimeOptions options;
    options.echoLog = false;
    engine::Runtime rt(options);
    rt.createObject("Camera").addComponent<engine::Camera>();
    rt.frame(1.0f / 60.0f);
    const double before = peakMb();
    const std::string file = "/tmp/screenshot_floor_" + std::to_string(getpid()) + ".png";
    std::string why;
    const bool ok = app::renderScreenshot(rt, file, width, height, nullptr, &why);
    std::remove(file.c_str());
    if (!ok) {
        std::printf("no picture: %s\n", why.c_str());
        return 0;
    }
    std::printf("an empty scene's screenshot at %dx%d: peak %.1f MB (%.1f MB before the GL context)\n", width, height,
                peakMb(), before);
    return 0;
}
