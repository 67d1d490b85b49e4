// The game's log: information and error lines, to standard error, a file, and memory for tests.
#pragma once

#include <chrono>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    Log();
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void setEcho(bool toStderr) noexcept { echo_ = toStderr; }
    // Repeats of one line go to standard error and the file folded: the line once, then
    // "<line> (xN)" for the N repeats after it when the run ends or every foldWindow of a long run.
    // A cycle of up to kMaxCycle lines coming round again (several objects failing in turn each frame)
    // folds the same way, as "(last K lines repeated xN)".
    // Memory keeps every line, so count() still sees each occurrence.
    static constexpr size_t kMaxCycle = 16;
    void setFoldWindow(std::chrono::steady_clock::duration window) noexcept { foldWindow_ = window; }
    // Writes out a run of repeats still being folded.
    void flush();
    // Appends every line to this file as well; false when it cannot be opened. Past `maxBytes` the file
    // rotates (colossus.log -> colossus.1.log -> colossus.2.log ...), keeping `maxFiles` old ones, so hours of play cannot
    // fill a disk.
    bool openFile(const std::filesystem::path& file, size_t maxBytes = kFileBytes, size_t maxFiles = kOldFiles);
    static constexpr size_t kFileBytes = size_t{4} << 20;
    static constexpr size_t kOldFiles = 3;

    // The lines written so far, newest last; memory keeps the last kMemoryLines (the file keeps all).
    const std::deque<LogLine>& lines() const noexcept { return lines_; }
    static constexpr size_t kMemoryLines = 20000;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    // Lines written since the last call (automation's "log").
    std::vector<LogLine> drain();
    void clear();

private:
    void emit(LogLevel level, std::string_view text);
    void remember(const LogLine& line);
    // Writes the whole cycles held so far; with `end`, also the part of a cycle held and ends the fold.
    void writeHeld(bool end);

    std::deque<LogLine> lines_;
    std::deque<LogLine> recent_;  // the last kMaxCycle lines, written or held
    std::vector<LogLine> cycle_;  // the lines being folded, in order; empty when none
    size_t next_ = 0;             // where in the cycle the next repeat would be
    size_t held_ = 0;             // lines held back since the fold began or was last written
    std::chrono::steady_clock::time_point foldStart_{};
    std::chrono::steady_clock::duration foldWindow_ = std::chrono::seconds(5);
    size_t drained_ = 0;
    bool echo_ = true;
    struct FileSink;
    std::unique_ptr<FileSink> file_;
};

} // namespace engine
