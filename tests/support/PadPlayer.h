// A player at the keyboard or at a gamepad, through the window's own event translation (SdlInput). The pad is
// SDL's virtual joystick, so a machine without one (CI) still drives the gamepad path end to end.
#pragma once

#include <SDL.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/input/SdlInput.h"
#include "tests/support/GameFixture.h"

namespace testing_support {

class PadPlayer {
public:
    // Keyboard: arrows, Return or Space, Escape. Stick: the left stick, A, B. Cross: the pad's cross, A, B.
    enum class Device { Keyboard, Stick, Cross };
    enum class Dir { Up, Down, Left, Right };

    PadPlayer(GameFixture& f, Device device) : f_(f), device_(device), input_(f.runtime())
    {
        if (device == Device::Keyboard)
            return;
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        if (index < 0)
            throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
        index_ = index;
        pad_ = SDL_JoystickOpen(index);
        if (!pad_)
            throw std::runtime_error(std::string("no virtual pad: ") + SDL_GetError());
        // Triggers at rest.
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
        pump(); // the controller arrives as the window would see it plug in
    }
    ~PadPlayer()
    {
        if (pad_) {
            SDL_JoystickClose(pad_);
            SDL_JoystickDetachVirtual(index_);
            pump();
        }
    }
    PadPlayer(const PadPlayer&) = delete;
    PadPlayer& operator=(const PadPlayer&) = delete;

    // One press and its release, a frame each.
    void step(Dir d)
    {
        if (device_ == Device::Keyboard) {
            key(d == Dir::Up ? SDL_SCANCODE_UP : d == Dir::Down ? SDL_SCANCODE_DOWN : d == Dir::Left ? SDL_SCANCODE_LEFT : SDL_SCANCODE_RIGHT);
        } else if (device_ == Device::Cross) {
            button(d == Dir::Up     ? SDL_CONTROLLER_BUTTON_DPAD_UP
                   : d == Dir::Down ? SDL_CONTROLLER_BUTTON_DPAD_DOWN
                   : d == Dir::Left ? SDL_CONTROLLER_BUTTON_DPAD_LEFT
                                    : SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
        } else {
            const bool vertical = d == Dir::Up || d == Dir::Down;
            const Sint16 full = d == Dir::Down || d == Dir::Right ? 32767 : -32768; // pads report down as positive
            const auto axis = vertical ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_LEFTX;
            SDL_JoystickSetVirtualAxis(pad_, axis, full);
            pump();
            f_.frame();
            SDL_JoystickSetVirtualAxis(pad_, axis, 0);
            pump();
            f_.frame();
        }
    }
    // Return and Space take turns on the keyboard, so both are seen to press.
    void press()
    {
        if (device_ == Device::Keyboard)
            key((presses_++ % 2) ? SDL_SCANCODE_SPACE : SDL_SCANCODE_RETURN);
        else
            button(SDL_CONTROLLER_BUTTON_A);
    }
    void back() { device_ == Device::Keyboard ? key(SDL_SCANCODE_ESCAPE) : button(SDL_CONTROLLER_BUTTON_B); }

    static const char* name(Device d) { return d == Device::Keyboard ? "keyboard" : d == Device::Stick ? "stick" : "cross"; }

private:
    void send(const SDL_Event& e) { input_.handle(&e, {1280.0f, 720.0f}, {1.0f, 1.0f}); }
    void key(SDL_Scancode sc)
    {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = sc;
        send(e);
        f_.frame();
        e.type = SDL_KEYUP;
        send(e);
        f_.frame();
    }
    void button(SDL_GameControllerButton b)
    {
        SDL_JoystickSetVirtualButton(pad_, b, 1);
        pump();
        f_.frame();
        SDL_JoystickSetVirtualButton(pad_, b, 0);
        pump();
        f_.frame();
    }
    void pump()
    {
        SDL_PumpEvents();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            send(e);
    }

    GameFixture& f_;
    Device device_;
    engine::SdlInput input_;
    SDL_Joystick* pad_ = nullptr;
    int index_ = -1;
    int presses_ = 0;
};

} // namespace testing_support
