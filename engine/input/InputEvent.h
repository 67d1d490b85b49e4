// One input as it reached the game (a key, an axis, a pointer on the interface), for recording and replay.
#pragma once

#include <string>

#include <glm/vec2.hpp>

namespace engine {

struct InputEvent {
    enum class Kind {
        Key,           // name, down
        Press,         // name
        Axis,          // name, source, value
        Button,        // name, source, down
        PressButton,   // name
        MousePosition, // at
        MouseButton,   // number, down
        Touches,       // number
        PointerDown,   // number (pointer), at
        PointerMove,
        PointerUp,
        Scroll,     // at: the wheel's notches
        MouseDelta, // at: pixels moved
        Device,     // number: the device the last input came from
        Focus,      // down: the window has the keyboard's focus
    };
    Kind kind = Kind::Key;
    std::string name;
    std::string source;
    glm::vec2 at{0.0f};
    float value = 0.0f;
    int number = 0;
    bool down = false;
};

struct HostCallback;

// Sees every input that enters the game from outside a frame, and each frame as it starts.
class InputRecorder {
public:
    virtual ~InputRecorder() = default;
    virtual void input(const InputEvent& event) = 0;
    virtual void frameStarted(float dt) = 0;
    // A host callback as it reaches the game: at a frame's start (posted), or between frames (delivered at once).
    virtual void hostCallback(const HostCallback& /*callback*/, bool /*posted*/) {}
};

} // namespace engine
