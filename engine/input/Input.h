// Keyboard keys and named buttons as game code queries them: held, down this frame, up this frame.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

class Input {
public:
    // Key names as players read them: "G", "5", "Space", "Escape", "LeftShift", ...
    bool getKey(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool getKeyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool getKeyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }

    // Called by backends (window events, automation) before a frame.
    void setKey(std::string_view key, bool down)
    {
        std::string k(key);
        if (down) {
            if (held_.insert(k).second)
                down_.insert(k);
        } else if (held_.erase(k)) {
            up_.insert(k);
        }
    }
    // A press: down this frame, up the next.
    void press(std::string_view key)
    {
        setKey(key, true);
        releaseNext_.insert(std::string(key));
    }
    // Axes such as "Horizontal" and "Vertical", -1..1, set by sticks and keys.
    float axis(std::string_view name) const
    {
        auto it = axes_.find(std::string(name));
        return it == axes_.end() ? 0.0f : it->second;
    }
    void setAxis(std::string_view name, float value) { axes_[std::string(name)] = value; }

    // The runtime calls this after each frame: this frame's edges end, pressed keys let go.
    void endFrame()
    {
        down_.clear();
        up_.clear();
        for (const auto& k : releaseNext_)
            setKey(k, false);
        releaseNext_.clear();
    }

private:
    std::unordered_set<std::string> held_, down_, up_, releaseNext_;
    std::unordered_map<std::string, float> axes_;
};

} // namespace engine
