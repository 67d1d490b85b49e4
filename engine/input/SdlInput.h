// Feeds SDL keyboard, mouse, touch and gamepad events into the runtime's Input and the interface's pointers.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class Runtime;

class SdlInput {
public:
    explicit SdlInput(Runtime& runtime);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // `event` is an SDL_Event*. `toPixels` turns window coordinates into drawable pixels (high-DPI screens).
    // Returns true when the event was input.
    bool handle(const void* event, glm::vec2 windowSize, glm::vec2 toPixels);
    // A key by its scancode, or a finger (phase 0 down, 1 move, 2 up) at a place in 0..1 of the window, as the
    // window's events bring them: for hosts whose events are not SDL's.
    void key(int sdlScancode, bool down, glm::vec2 windowSize);
    void finger(int finger, int phase, glm::vec2 at, glm::vec2 windowSize);
    // Lets go of everything held (focus lost: keys released elsewhere never arrive).
    void releaseAll();
    // The window's keyboard focus: losing it lets go of everything and tells the game, which pauses.
    void setFocused(bool on);

    // The key table's name for the key (engine/input/KeyNames.h); empty for keys the game does not name.
    static std::string keyName(int sdlScancode);
    // Every key a game controller can hold: its buttons and its two triggers.
    static std::vector<std::string> padKeyNames();

private:
    Runtime* runtime_;
    std::unordered_map<int, void*> pads_; // instance id -> SDL_GameController*
};

} // namespace engine
