// Replay playback.
#include "app/replay/Playback.h"

#include <fstream>

#include "engine/input/Input.h"
#include "engine/platform/HostBridge.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace app::replay {

bool readRecording(const std::string& file, Recording& out, std::string& error)
{
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the replay " + file;
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || !parseStart(line, out.start, error)) {
        error = file + ": " + (error.empty() ? "empty file" : error);
        return false;
    }
    out.entries.clear();
    for (int number = 2; std::getline(in, line); ++number) {
        if (line.empty())
            continue;
        Entry e;
        if (!parseEntry(line, e, error)) {
            // A run killed mid-write leaves half a last line; everything before it still replays.
            if (in.peek() == std::ifstream::traits_type::eof())
                break;
            error = file + ":" + std::to_string(number) + ": " + error;
            return false;
        }
        if (!out.entries.empty() && e.frame < out.entries.back().frame) {
            error = file + ":" + std::to_string(number) + ": frames out of order";
            return false;
        }
        out.entries.push_back(e);
        if (e.kind == Entry::Kind::End) {
            out.hash = e.hash;
            out.frames = e.frame;
            break;
        }
    }
    return true;
}

void apply(engine::Runtime& rt, const engine::InputEvent& e)
{
    using Kind = engine::InputEvent::Kind;
    engine::Input& in = rt.input();
    switch (e.kind) {
    case Kind::Key: in.setKey(e.name, e.down); break;
    case Kind::Press: in.press(e.name); break;
    case Kind::Axis: in.setAxis(e.name, e.value, e.source); break;
    case Kind::Button: in.setButton(e.name, e.down, e.source); break;
    case Kind::PressButton: in.pressButton(e.name); break;
    case Kind::MousePosition: in.setMousePosition(e.at); break;
    case Kind::MouseButton: in.setMouseButton(e.number, e.down); break;
    case Kind::Touches: in.setTouchCount(e.number); break;
    case Kind::PointerDown: rt.service<engine::UiSystem>().pointerDown(e.number, e.at); break;
    case Kind::PointerMove: rt.service<engine::UiSystem>().pointerMove(e.number, e.at); break;
    case Kind::PointerUp: rt.service<engine::UiSystem>().pointerUp(e.number, e.at); break;
    case Kind::Scroll: in.addMouseScroll(e.at); break;
    case Kind::MouseDelta: in.addMouseDelta(e.at); break;
    case Kind::Device: in.noteDevice(static_cast<engine::InputDevice>(e.number)); break;
    case Kind::Focus: in.setFocused(e.down); break;
    }
}

bool Playback::next(float& dt)
{
    const auto& entries = rec_.entries;
    for (; pos_ < entries.size() && entries[pos_].frame == frame_ && entries[pos_].kind != Entry::Kind::End; ++pos_) {
        const Entry& e = entries[pos_];
        switch (e.kind) {
        case Entry::Kind::Input: apply(rt_, e.input); break;
        case Entry::Kind::FrameTime: dt_ = e.dt; break;
        case Entry::Kind::Screen: screen_ = e.screen; break;
        case Entry::Kind::Callback:
            if (e.posted)
                rt_.host().postCallback(e.callback);
            else
                rt_.deliverHostCallback(e.callback);
            break;
        case Entry::Kind::End: break;
        }
    }
    if (screen_)
        rt_.service<engine::UiSystem>().setScreenSize(*screen_);
    if (pos_ == entries.size() || (entries[pos_].kind == Entry::Kind::End && entries[pos_].frame == frame_))
        return false;
    dt = dt_;
    ++frame_;
    return true;
}

} // namespace app::replay
