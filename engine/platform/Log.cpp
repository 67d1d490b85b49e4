// Log sinks.
#include "engine/platform/Log.h"

namespace engine {

Log::~Log()
{
    flush();
    if (file_)
        std::fclose(file_);
}

bool Log::openFile(const std::filesystem::path& file)
{
    flush();
    if (file_)
        std::fclose(file_);
    file_ = std::fopen(file.string().c_str(), "a");
    return file_ != nullptr;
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
        std::fprintf(file_, "[%s] %.*s\n", tag, static_cast<int>(text.size()), text.data());
        std::fflush(file_);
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
