// The game's log: information and error lines, to standard error, a file, and memory for tests.
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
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
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void setEcho(bool toStderr) noexcept { echo_ = toStderr; }
    // Appends every line to this file as well; false when it cannot be opened.
    bool openFile(const std::filesystem::path& file);

    // The lines written so far, newest last; memory keeps the last kMemoryLines (the file keeps all).
    const std::deque<LogLine>& lines() const noexcept { return lines_; }
    static constexpr size_t kMemoryLines = 20000;
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    // Lines written since the last call (automation's "log").
    std::vector<LogLine> drain();
    void clear();

private:
    std::deque<LogLine> lines_;
    size_t drained_ = 0;
    bool echo_ = true;
    std::FILE* file_ = nullptr;
};

} // namespace engine
