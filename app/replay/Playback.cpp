// Replay playback.
#include "app/replay/Playback.h"

#include "engine/platform/BoundedFile.h"

#include "engine/input/Input.h"
#include "engine/platform/HostBridge.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"

namespace app::replay {

// Loads a replay file and feeds it back into a runtime. readRecording checks the whole file before
// handing over a list of entries whose frame numbers never go down and whose last one is the End.
// Playback::next relies on that order: it walks the list with one cursor and matches frame numbers
// by equality, so an entry out of order would stall it. Its caller runs one frame for each true it
// returns, and apply passes each input to the input or interface service.
bool readRecording(const std::string& file, Recording& out, std::string& error)
{
    std::string text;
    switch (engine::readDataFile(file, kMaxRecordingBytes, text, error)) {
    case engine::DataFileRead::Absent: error = "cannot read the replay " + file + " (there is no such file)"; return false;
    case engine::DataFileRead::Refused: return false;
    case engine::DataFileRead::Read: break;
    }
    // `why` may be `error` itself: the new text is fully built before it is assigned.
    auto fail = [&](size_t number, const std::string& why) {
        error = file + ": line " + std::to_string(number) + ": " + why;
        return false;
    };
    // The recorder ends every line: a last one without its newline is where a write was cut off.
    const bool cut = !text.empty() && text.back() != '\n';
    size_t at = 0, number = 0;
    auto nextLine = [&](std::string& line) {
        if (at >= text.size())
            return false;
        size_t nl = text.find('\n', at);
        if (nl == std::string::npos)
            nl = text.size();
        line.assign(text, at, nl - at);
        // For a last line without a newline this lands one past the size ("a\nb" has 3 bytes, and
        // `at` becomes 4), which the check at the top also takes as the end.
        at = nl + 1;
        ++number;
        return true;
    };
    std::string line;
    if (!nextLine(line)) {
        error = file + ": empty file";
        return false;
    }
    if (!parseStart(line, out.start, error)) {
        error = file + ": " + error;
        return false;
    }
    out.entries.clear();
    bool ended = false;
    // `ended` is tested first, so the line after the End stays unread for the loop that refuses
    // trailing text.
    while (!ended && nextLine(line)) {
        if (line.empty())
            continue;
        // Checked before parsing, since a cut line can still be valid JSON, such as a number that
        // lost its last digits.
        if (cut && at >= text.size())
            return fail(number, "cut short in its last line: the recording did not finish, so it checks nothing");
        Entry e;
        if (!parseEntry(line, e, error))
            return fail(number, error);
        // In order, so nothing is later than the end, which bounds every frame the replay runs.
        if (!out.entries.empty() && e.frame < out.entries.back().frame)
            return fail(number, e.kind == Entry::Kind::End
                                    ? "an input at frame " + std::to_string(out.entries.back().frame) +
                                          ", after the recording's end at frame " + std::to_string(e.frame)
                                    : std::string("frames out of order"));
        out.entries.push_back(e);
        if (e.kind == Entry::Kind::End) {
            out.hash = e.hash;
            out.frames = e.frame;
            ended = true;
        }
    }
    if (!ended)
        return fail(number, file + " has no end line: the recorded run did not finish, so the replay would check nothing");
    for (; nextLine(line);)
        if (!line.empty())
            return fail(number, "a line after the recording's end");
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
    // The device travels in `number`, as focus travels in `down`: InputEvent's fields are shared
    // between kinds.
    case Kind::Device: in.noteDevice(static_cast<engine::InputDevice>(e.number)); break;
    case Kind::Focus: in.setFocused(e.down); break;
    }
}

// Applies the entries stamped with the current frame, then counts that frame. With a key at frame
// 3 and the End at 5, five calls return true, the fourth having applied the key; the sixth returns
// false. Inputs stamped 5 are still applied by that sixth call.
bool Playback::next(float& dt)
{
    const auto& entries = rec_.entries;
    // The cursor stops on the End and never passes it, so further calls keep returning false.
    for (; pos_ < entries.size() && entries[pos_].frame == frame_ && entries[pos_].kind != Entry::Kind::End; ++pos_) {
        const Entry& e = entries[pos_];
        switch (e.kind) {
        case Entry::Kind::Input: apply(rt_, e.input); break;
        // Stays in force until another entry changes it, as the recorder writes only changes.
        case Entry::Kind::FrameTime: dt_ = e.dt; break;
        case Entry::Kind::Screen: screen_ = e.screen; break;
        case Entry::Kind::Request:
            if (request_)
                request_(e.request);
            break;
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
