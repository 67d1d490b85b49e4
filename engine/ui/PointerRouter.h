// Mouse, wheel and finger events as every backend delivers them: the pointer state in Input, presses to the interface.
#pragma once

#include <map>

#include <glm/vec2.hpp>

#include "engine/runtime/RuntimeService.h"

namespace engine {

// One per runtime (runtime.service<PointerRouter>()), so the window and a test driver share the fingers down.
class PointerRouter : public RuntimeService {
public:
    explicit PointerRouter(Runtime& runtime) : runtime_(&runtime) {}

    // Positions in window pixels from the top-left corner. Fingers are pointers 0 and up; the mouse is -1.
    void fingerDown(int finger, glm::vec2 position);
    void fingerMove(int finger, glm::vec2 position);
    void fingerUp(int finger, glm::vec2 position);
    bool fingerIsDown(int finger) const { return fingers_.count(finger) > 0; }

    // A move also counts as motion (it aims) by how far it went since the last.
    void mouseMove(glm::vec2 position);
    // Motion alone, in pixels, for a captured pointer that does not move on the screen.
    void mouseMotion(glm::vec2 delta);
    // 0 left (it presses the interface), 1 right, 2 middle.
    void mouseButton(int button, bool down, glm::vec2 position);
    void wheel(glm::vec2 notches);

    // Lets every finger and mouse button go.
    void releaseAll();

private:
    Runtime* runtime_;
    std::map<int, glm::vec2> fingers_;
    glm::vec2 mouse_{0.0f};
    bool mouseSeen_ = false;
};

} // namespace engine
