// Log sinks.
#include "engine/platform/Log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

namespace engine {

struct Log::FileSink {
    std::shared_ptr<spdlog::logger> logger;
};

Log::Log() = default;
Log::~Log() { flush(); }

bool Log::openFile(const std::filesystem::path& file, size_t maxBytes, size_t maxFiles)
{
    flush();
    file_.reset();
    try {
        auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_st>(file.string(), maxBytes, maxFiles);
        auto logger = std::make_shared<spdlog::logger>("colossus", std::move(sink));
        logger->set_pattern("[%l] %v"); // the game's own texts, as on standard error
        logger->set_level(spdlog::level::info);
        logger->flush_on(spdlog::level::info); // a crash keeps every line written before it
        file_ = std::make_unique<FileSink>(FileSink{std::move(logger)});
    } catch (const spdlog::spdlog_ex&) {
        return false;
    }
    return true;
}

namespace {
bool same(const LogLine& a, const LogLine& b) { return a.level == b.level && a.text == b.text; }
} // namespace

void Log::write(LogLevel level, std::string_view text)
{
    lines_.push_back({level, std::string(text)});
    if (lines_.size() > kMemoryLines) {
        lines_.pop_front(); // a line never drained is lost to drain() too, but stays in the file
        if (drained_ > 0)
            --drained_;
    }
    const LogLine& line = lines_.back();
    const auto now = std::chrono::steady_clock::now();
    if (!cycle_.empty() && !same(cycle_[next_], line))
        writeHeld(true);
    if (cycle_.empty()) {
        // The shortest cycle this line would close: the same line that many lines back.
        for (size_t k = 1; k <= recent_.size(); ++k)
            if (same(recent_[recent_.size() - k], line)) {
                cycle_.assign(recent_.end() - static_cast<std::ptrdiff_t>(k), recent_.end());
                next_ = 0;
                break;
            }
        if (cycle_.empty()) {
            emit(level, text);
            remember(line);
            foldStart_ = now;
            return;
        }
    }
    ++held_;
    next_ = (next_ + 1) % cycle_.size();
    remember(line);
    if (next_ == 0 && now - foldStart_ >= foldWindow_) {
        writeHeld(false);
        foldStart_ = now;
    }
}

void Log::remember(const LogLine& line)
{
    recent_.push_back(line);
    if (recent_.size() > kMaxCycle)
        recent_.pop_front();
}

void Log::writeHeld(bool end)
{
    const size_t k = cycle_.size();
    if (k > 0 && held_ >= k) {
        const size_t times = held_ / k;
        if (k == 1) {
            emit(cycle_[0].level, cycle_[0].text + " (x" + std::to_string(times) + ")");
        } else {
            LogLevel level = LogLevel::Info;
            for (const auto& l : cycle_)
                if (l.level == LogLevel::Error)
                    level = LogLevel::Error;
            emit(level, "(last " + std::to_string(k) + " lines repeated x" + std::to_string(times) + ")");
        }
        held_ -= times * k;
    }
    if (!end)
        return;
    // A cycle cut short: what it held of its last round is written as it came.
    for (size_t i = 0; i < held_; ++i)
        emit(cycle_[i].level, cycle_[i].text);
    held_ = 0;
    cycle_.clear();
    next_ = 0;
}

void Log::flush() { writeHeld(true); }

void Log::emit(LogLevel level, std::string_view text)
{
    const char* tag = level == LogLevel::Info ? "info" : "error";
    if (echo_) {
        std::fprintf(stderr, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
    }
    if (file_) {
        try {
            file_->logger->log(level == LogLevel::Info ? spdlog::level::info : spdlog::level::err, "{}", text);
        } catch (const spdlog::spdlog_ex&) {
            // A full disk or a vanished folder: the log must not take the game down with it.
        }
    }
}

bool Log::contains(std::string_view text) const { return count(text) > 0; }

size_t Log::count(std::string_view text) const
{
    size_t n = 0;
    for (const auto& l : lines_)
        if (l.text == text)
            ++n;
    return n;
}

std::vector<LogLine> Log::drain()
{
    std::vector<LogLine> out(lines_.begin() + static_cast<std::ptrdiff_t>(drained_), lines_.end());
    drained_ = lines_.size();
    return out;
}

void Log::clear()
{
    lines_.clear();
    drained_ = 0;
}

} // namespace engine
