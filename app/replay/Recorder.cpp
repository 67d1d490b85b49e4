// Replay recording.
#include "app/replay/Recorder.h"

#include "engine/input/Input.h"
#include "engine/platform/Settings.h"
#include "engine/runtime/Runtime.h"
#include "engine/ui/Canvas.h"
#include "game/level/StateHash.h"

namespace app::replay {

// Writes a run to a replay file as it happens. begin stores the start line and registers this
// object with the runtime's input; from then on input and frameStarted append lines stamped with
// the shared frame counter. finish must come while the runtime still exists, because it hashes the
// final state into the End line.
bool Recorder::begin(engine::Runtime& runtime, const std::string& file, Start start, std::string& error)
{
    out_ = std::fopen(file.c_str(), "w");
    if (!out_) {
        error = "cannot write the replay " + file;
        return false;
    }
    rt_ = &runtime;
    start.settings = runtime.settings().all();
    write(startLine(start));
    frames_ = runtime.time().frameCount();
    runtime.input().setRecorder(this);
    return true;
}

Recorder::~Recorder()
{
    // Detaches only itself; another recorder may have been registered since.
    if (rt_ && rt_->input().recorder() == this)
        rt_->input().setRecorder(nullptr);
    if (out_)
        std::fclose(out_);
}

void Recorder::write(const std::string& line)
{
    if (!out_ || failed_)
        return;
    if (std::fputs(line.c_str(), out_) < 0 || std::fputc('\n', out_) == EOF)
        failed_ = true;
}

void Recorder::input(const engine::InputEvent& event)
{
    Entry e;
    e.kind = Entry::Kind::Input;
    e.frame = frames_;
    e.input = event;
    write(entryLine(e));
}

void Recorder::frameStarted(float dt)
{
    // The interface lays out by screen size, so pointer positions only mean the same on the same size.
    if (const auto& ui = rt_->service<engine::UiSystem>(); ui.screenSize() != screen_) {
        screen_ = ui.screenSize();
        Entry e;
        e.kind = Entry::Kind::Screen;
        e.frame = frames_;
        e.screen = screen_;
        write(entryLine(e));
    }
    // dt_ starts at -1, so the first frame's time is written too; later ones only when they
    // differ.
    if (dt != dt_) {
        dt_ = dt;
        Entry e;
        e.kind = Entry::Kind::FrameTime;
        e.frame = frames_;
        e.dt = dt;
        write(entryLine(e));
    }
    // Raised last, so the lines above carry the count of frames run before this one.
    ++frames_;
}

std::string Recorder::finish()
{
    if (!out_)
        return {};
    rt_->input().setRecorder(nullptr);
    Entry e;
    e.kind = Entry::Kind::End;
    e.frame = frames_;
    e.hash = game::hashText(game::stateHash(*rt_));
    write(entryLine(e));
    bool ok = !failed_ && std::fflush(out_) == 0;
    // fclose stands on the left so that it runs even after a failed write.
    ok = std::fclose(out_) == 0 && ok;
    out_ = nullptr;
    return ok ? e.hash : std::string();
}

} // namespace app::replay
