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

void Log::write(LogLevel level, std::string_view text)
{
    lines_.push_back({level, std::string(text)});
    if (lines_.size() > kMemoryLines) {
        lines_.pop_front(); // a line never drained is lost to drain() too, but stays in the file
        if (drained_ > 0)
            --drained_;
    }
    const auto now = std::chrono::steady_clock::now();
    if (last_ && last_->level == level && last_->text == text) {
        ++repeats_;
        if (now - foldStart_ >= foldWindow_) {
            flush();
            foldStart_ = now;
        }
        return;
    }
    flush();
    emit(level, text);
    last_ = LogLine{level, std::string(text)};
    foldStart_ = now;
}

void Log::flush()
{
    if (!last_ || repeats_ == 0)
        return;
    emit(last_->level, last_->text + " (x" + std::to_string(repeats_) + ")");
    repeats_ = 0;
}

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
