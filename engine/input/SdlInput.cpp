// SDL events to key names, named buttons, movement axes, mouse and touch pointers.
#include "engine/input/SdlInput.h"

#include <cmath>

#include <SDL.h>

#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/PointerRouter.h"

namespace engine {

namespace {
// Share of full stick travel that counts as rest. `handle` uses the same cut to decide whether an
// axis event means the gamepad is in use, so raising it also makes a pad slower to claim the last
// device.
constexpr float kDeadZone = 0.2f;

// Compared with the raw axis value, whose full pull is 32767, so a trigger counts as held from
// just under half way (16000 / 32767 is about 0.49).
constexpr float kTriggerDown = 16000.0f;
constexpr const char* kLeftTrigger = "PadLeftTrigger";
constexpr const char* kRightTrigger = "PadRightTrigger";

// Pad buttons are keys of their own (engine/input/KeyNames.h); the game's binding table says what they do.
const char* padKey(int b)
{
    // Null marks a button without a key name, and both callers test for it. `releaseAll` lets go
    // only of names in the key tables, so a name returned here has to be listed there too.
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "PadA";
    case SDL_CONTROLLER_BUTTON_B: return "PadB";
    case SDL_CONTROLLER_BUTTON_X: return "PadX";
    case SDL_CONTROLLER_BUTTON_Y: return "PadY";
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "PadLeftShoulder";
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "PadRightShoulder";
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "PadLeftStick";
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "PadRightStick";
    case SDL_CONTROLLER_BUTTON_START: return "PadStart";
    case SDL_CONTROLLER_BUTTON_BACK: return "PadBack";
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return "PadUp";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "PadDown";
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "PadRight";
    default: return nullptr;
    }
}

float stick(Sint16 raw)
{
    // A raw 6000 gives 0.18 and ends as 0; a raw 16384 gives 0.5 and goes on to the rescaling
    // below.
    float v = static_cast<float>(raw) / 32767.0f;
    if (std::fabs(v) < kDeadZone)
        return 0.0f;
    // Stretches what lies beyond the dead zone back over 0..1 and restores the sign: 0.5 becomes
    // (0.5 - 0.2) / 0.8 = 0.375. Without it the axis would jump from 0 straight to 0.2 at the
    // edge.
    return std::copysign((std::fabs(v) - kDeadZone) / (1.0f - kDeadZone), v);
}
} // namespace

SdlInput::SdlInput(Runtime& runtime) : runtime_(&runtime)
{
    // Touches arrive as touches; SDL's imitation mouse clicks would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The reverse case: a mouse click must not come back as a finger as well.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    // A machine without a touch screen starts on its keyboard and mouse: no on-screen controls until a touch.
    if (SDL_GetNumTouchDevices() == 0)
        runtime.input().noteDevice(InputDevice::KeyboardMouse);
}

SdlInput::~SdlInput()
{
    // Pads are closed while the controller subsystem is still up; quitting it first would leave
    // these handles stale.
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlInput::keyName(int sc)
{
    // SDL scancodes are the keyboard's own usage codes, which the key table is written in.
    return std::string(keyNameForUsage(sc));
}

std::vector<std::string> SdlInput::padKeyNames()
{
    // SDL reports triggers as axes, so the button loop below cannot find them.
    std::vector<std::string> out = {kLeftTrigger, kRightTrigger};
    for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (const char* k = padKey(b))
            out.emplace_back(k);
    return out;
}

void SdlInput::releaseAll()
{
    // Sends a release for every name in both tables, held or not, so this class needs no record of
    // what is down.
    Input& in = runtime_->input();
    for (const KeyName& k : keyNames())
        in.setKey(k.name, false);
    for (const KeyName& k : buttonKeyNames())
        in.setKey(k.name, false);
    // Mouse and finger events go to the router instead of `Input`, so its holds are dropped
    // separately.
    runtime_->service<PointerRouter>().releaseAll();
}

void SdlInput::setFocused(bool on)
{
    // Releases come first, so the keys are already up when `Input` learns that focus is gone.
    // Gaining focus releases nothing.
    if (!on)
        releaseAll();
    runtime_->input().setFocused(on);
}

void SdlInput::key(int sdlScancode, bool down, glm::vec2 windowSize)
{
    // Zeroed, so `repeat` is 0 and `handle` does not discard the event as an auto-repeat.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = static_cast<SDL_Scancode>(sdlScancode);
    handle(&e, windowSize, glm::vec2(1.0f));
}

void SdlInput::finger(int finger, int phase, glm::vec2 at, glm::vec2 windowSize)
{
    SDL_Event e{};
    // Any phase other than 0 or 1 counts as the finger lifting.
    e.type = phase == 0 ? SDL_FINGERDOWN : phase == 1 ? SDL_FINGERMOTION : SDL_FINGERUP;
    e.tfinger.fingerId = finger;
    e.tfinger.x = at.x;
    e.tfinger.y = at.y;
    // With a scale of 1, `windowSize` alone sets the pixel space: (0.5, 0.25) in an 800 by 600
    // window lands at (400, 150).
    handle(&e, windowSize, glm::vec2(1.0f));
}

bool SdlInput::handle(const void* raw, glm::vec2 windowSize, glm::vec2 toPixels)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Input& in = runtime_->input();
    PointerRouter& pointers = runtime_->service<PointerRouter>();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        // Auto-repeat is swallowed but still reported as input; the key is already held.
        if (e.key.repeat)
            return true;
        std::string n = keyName(e.key.keysym.scancode);
        if (!n.empty())
            in.setKey(n, e.type == SDL_KEYDOWN);
        return true;
    }
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID)
            return true;
        // In relative mode the cursor stays put, so only the motion carries information.
        if (SDL_GetRelativeMouseMode())
            pointers.mouseMotion(glm::vec2(e.motion.xrel, e.motion.yrel) * toPixels);
        else
            pointers.mouseMove(glm::vec2(e.motion.x, e.motion.y) * toPixels);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        glm::vec2 p = glm::vec2(e.button.x, e.button.y) * toPixels;
        // SDL numbers the middle button before the right one, while the game puts right at 1 and
        // middle at 2, so subtracting one would swap them. Extra buttons give -1 and are consumed
        // without effect.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b >= 0)
            pointers.mouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, p);
        return true;
    }
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID)
            return true;
        // A flipped wheel reports both directions negated; multiplying by -1 restores the usual
        // sense. Notches are not pixels, so `toPixels` plays no part.
        float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        pointers.wheel(glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip);
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions come in 0..1 of the window.
        glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * windowSize * toPixels;
        // SDL's finger ids are 64 bits wide; keeping the low 30 gives a non-negative `int`. The
        // same id maps to the same number on down, move and up, which ties the three together.
        int finger = static_cast<int>(static_cast<long long>(e.tfinger.fingerId) & 0x3fffffff);
        if (e.type == SDL_FINGERDOWN)
            pointers.fingerDown(finger, p);
        else if (e.type == SDL_FINGERMOTION)
            pointers.fingerMove(finger, p);
        else
            pointers.fingerUp(finger, p);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        // When a pad is added, `which` is a device index, but on removal it is an instance id, so
        // the map is keyed by the instance id. A pad that fails to open is not stored.
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            pads_.erase(it);
            // An unplugged pad sends no final centring event, so its last stick values would keep
            // steering. Only the "pad" source is zeroed; keys feeding the same axes keep theirs.
            in.setAxis("Horizontal", 0.0f, "pad");
            in.setAxis("Vertical", 0.0f, "pad");
            in.setAxis("AimHorizontal", 0.0f, "pad");
            in.setAxis("AimVertical", 0.0f, "pad");
        }
        return true;
    // Triggers share this event with the sticks. A trigger at 10000 is below `kTriggerDown`, so
    // its key stays up, yet 10000 / 32767 is about 0.31, past the dead zone, so the gamepad still
    // becomes the last device.
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX)
            in.setAxis("AimHorizontal", stick(e.caxis.value), "pad");
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY)
            in.setAxis("AimVertical", -stick(e.caxis.value), "pad");
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            in.setAxis("Horizontal", stick(e.caxis.value), "pad");
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            in.setAxis("Vertical", -stick(e.caxis.value), "pad"); // pads report down as positive
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERLEFT)
            in.setKey(kLeftTrigger, e.caxis.value > kTriggerDown);
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            in.setKey(kRightTrigger, e.caxis.value > kTriggerDown);
        // After the keys: a trigger held as a key must still count as the pad.
        if (stick(e.caxis.value) != 0.0f)
            in.noteDevice(InputDevice::Gamepad);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        // A button without a name sets no key but still marks the gamepad as the device in use.
        if (const char* name = padKey(e.cbutton.button))
            in.setKey(name, e.type == SDL_CONTROLLERBUTTONDOWN);
        in.noteDevice(InputDevice::Gamepad); // after the key, which would mark the keyboard
        return true;
    // Tells the caller that the event was not input, unlike the recognised events above that are
    // dropped on purpose.
    default:
        return false;
    }
}

} // namespace engine
