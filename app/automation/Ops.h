// What every automation op handler sees, and the handlers that live outside the driver's own file.
#pragma once

#include <filesystem>

#include <vector>

#include "app/automation/HeldInputs.h"
#include "app/automation/Request.h"
#include "app/automation/ScreenshotHook.h"

#include <glm/vec2.hpp>

namespace engine {
class GameObject;
class Runtime;
}

namespace app::automation {

struct Context {
    engine::Runtime& rt;
    bool& quit;
    HeldInputs& held;
    std::filesystem::path screenshotFolder;
    const ScreenshotFunction& screenshot;
    // Played back from a recording: a load runs no frame of its own, the recording has that frame.
    bool replaying = false;
};

using Handler = void (*)(Context&, const Request&, Json& reply);

struct Op {
    const char* name;
    std::vector<const char*> fields;
    Handler run;
    // Changes the game other than through its inputs, so a recording of the run must hold the request.
    bool recorded = false;
};

// Every frame the driver runs goes through here, so timed holds and axes count it.
void runFrame(Context& c, float dt);

// Where a finger would press the control: its centre, which must be the control on top there; refused otherwise.
glm::vec2 pressPoint(Context& c, const std::string& op, engine::GameObject& control);

void opList(Context&, const Request&, Json&);
void opKey(Context&, const Request&, Json&);
void opPress(Context&, const Request&, Json&);
void opHold(Context&, const Request&, Json&);
void opRelease(Context&, const Request&, Json&);
void opTouch(Context&, const Request&, Json&);
void opPointer(Context&, const Request&, Json&);
void opAxis(Context&, const Request&, Json&);

} // namespace app::automation
