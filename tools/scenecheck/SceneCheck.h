// Walks a runtime's objects for the faults a scene's code can leave behind: references a component
// reads but nobody set, and required messages with nobody to take them.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Runtime;
class GameObject;

class SceneCheck {
public:
    // Findings start with the label, e.g. "GamePlay level 3".
    explicit SceneCheck(std::string label) : label_(std::move(label)) {}

    // Leaves an object and all below it out (e.g. groups that this run never shows).
    SceneCheck& skip(const GameObject& subtree);

    // One readable line per finding. Templates held in fields are built once, inactive, to be
    // looked into as well, and removed at the end of the frame.
    std::vector<std::string> run(Runtime& runtime) const;

private:
    std::string label_;
    std::vector<const GameObject*> skipped_;
};

} // namespace engine
