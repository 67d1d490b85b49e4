// How a renderer plugs in the automation "screenshot" request, so the driver needs no renderer.
#pragma once

#include <functional>
#include <string>

namespace engine {
class UiRect;
}

namespace app {

// Writes a PNG of the current frame to `file`, cut to where `crop` is drawn when one is given; returns an
// empty text on success, else why not.
// Given to the driver that answers the request (AutomationDriver::setScreenshot); without one the request
// fails with "no renderer in this build".
using ScreenshotFunction = std::function<std::string(const std::string& file, const engine::UiRect* crop)>;

} // namespace app
