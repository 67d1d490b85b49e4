// SDL events to key names, named buttons, movement axes, mouse and touch pointers.
#include "engine/input/SdlInput.h"

#include <cmath>

#include <SDL.h>

#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {
constexpr float kDeadZone = 0.2f;

const char* padButton(int b)
{
    switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return "Jump";
    case SDL_CONTROLLER_BUTTON_X: return "Fire1";
    case SDL_CONTROLLER_BUTTON_B: return "Fire2";
    case SDL_CONTROLLER_BUTTON_Y: return "Fire3";
    case SDL_CONTROLLER_BUTTON_START: return "Submit";
    case SDL_CONTROLLER_BUTTON_BACK: return "Cancel";
    default: return nullptr;
    }
}

float stick(Sint16 raw)
{
    float v = static_cast<float>(raw) / 32767.0f;
    if (std::fabs(v) < kDeadZone)
        return 0.0f;
    return std::copysign((std::fabs(v) - kDeadZone) / (1.0f - kDeadZone), v);
}
} // namespace

SdlInput::SdlInput(Runtime& runtime) : runtime_(&runtime)
{
    // Touches arrive as touches; SDL's imitation mouse clicks would press every button twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

SdlInput::~SdlInput()
{
    for (auto& [id, pad] : pads_)
        SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

std::string SdlInput::keyName(int sc)
{
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>('A' + (sc - SDL_SCANCODE_A)));
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (sc - SDL_SCANCODE_1)));
    if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
        return "F" + std::to_string(1 + sc - SDL_SCANCODE_F1);
    switch (sc) {
    case SDL_SCANCODE_0: return "0";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_ESCAPE: return "Escape";
    case SDL_SCANCODE_RETURN: return "Return";
    case SDL_SCANCODE_KP_ENTER: return "Return";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_LSHIFT: return "LeftShift";
    case SDL_SCANCODE_RSHIFT: return "RightShift";
    case SDL_SCANCODE_LCTRL: return "LeftControl";
    case SDL_SCANCODE_RCTRL: return "RightControl";
    case SDL_SCANCODE_LALT: return "LeftAlt";
    case SDL_SCANCODE_RALT: return "RightAlt";
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    default: return {};
    }
}

void SdlInput::releaseAll()
{
    Input& in = runtime_->input();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc)
        if (auto n = keyName(sc); !n.empty())
            in.setKey(n, false);
    UiSystem& ui = runtime_->service<UiSystem>();
    for (auto& [id, p] : fingers_)
        ui.pointerUp(static_cast<int>(id), p);
    fingers_.clear();
    in.setTouchCount(0);
    for (int b = 0; b < 3; ++b)
        in.setMouseButton(b, false);
}

bool SdlInput::handle(const void* raw, glm::vec2 windowSize, glm::vec2 toPixels)
{
    const SDL_Event& e = *static_cast<const SDL_Event*>(raw);
    Input& in = runtime_->input();
    UiSystem& ui = runtime_->service<UiSystem>();
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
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
        ui.pointerMove(-1, glm::vec2(e.motion.x, e.motion.y) * toPixels);
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID)
            return true;
        glm::vec2 p = glm::vec2(e.button.x, e.button.y) * toPixels;
        bool down = e.type == SDL_MOUSEBUTTONDOWN;
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        if (b == 0) {
            if (down)
                ui.pointerDown(-1, p);
            else
                ui.pointerUp(-1, p);
        } else if (b > 0) {
            in.setMousePosition(p);
            in.setMouseButton(b, down);
        }
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Finger positions come in 0..1 of the window.
        glm::vec2 p = glm::vec2(e.tfinger.x, e.tfinger.y) * windowSize * toPixels;
        long long id = static_cast<long long>(e.tfinger.fingerId);
        int pointer = static_cast<int>(id & 0x3fffffff);
        if (e.type == SDL_FINGERDOWN) {
            fingers_[id] = p;
            ui.pointerDown(pointer, p);
        } else if (e.type == SDL_FINGERMOTION) {
            fingers_[id] = p;
            ui.pointerMove(pointer, p);
        } else {
            fingers_.erase(id);
            ui.pointerUp(pointer, p);
        }
        in.setTouchCount(static_cast<int>(fingers_.size()));
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which))
            pads_[SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad))] = pad;
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(static_cast<SDL_GameController*>(it->second));
            pads_.erase(it);
            in.setAxis("Horizontal", 0.0f, "pad");
            in.setAxis("Vertical", 0.0f, "pad");
        }
        return true;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
            in.setAxis("Horizontal", stick(e.caxis.value), "pad");
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
            in.setAxis("Vertical", -stick(e.caxis.value), "pad"); // pads report down as positive
        else if (e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT)
            in.setButton("Fire1", e.caxis.value > 16000, "pad-trigger");
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        if (const char* name = padButton(e.cbutton.button))
            in.setButton(name, down, "pad");
        float dpad = down ? 1.0f : 0.0f;
        switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: in.setAxis("Horizontal", -dpad, "dpad-x"); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: in.setAxis("Horizontal", dpad, "dpad-x"); break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: in.setAxis("Vertical", dpad, "dpad-y"); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: in.setAxis("Vertical", -dpad, "dpad-y"); break;
        default: break;
        }
        return true;
    }
    default:
        return false;
    }
}

} // namespace engine
