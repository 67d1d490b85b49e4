// The automation session: request lines from a stream, one reply line each, until the end.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "app/automation/AutomationDriver.h"

namespace app {

// Longest request line read; a longer one is answered with an error and skipped, never buffered.
inline constexpr size_t kMaxRequestLine = size_t{1} << 20;

// Splits a stream into lines ("\n", with an optional "\r" before it), holding at most `maxLine` bytes.
class LineReader {
public:
    enum class Status { Line, TooLong, End };
    LineReader(std::FILE* in, size_t maxLine) : in_(in), max_(maxLine) {}
    Status next(std::string& line);

private:
    std::FILE* in_;
    size_t max_;
};

// Serves requests from `in` until end of input, "quit", or the game ending itself. Returns the exit
// code: 0 for a clean end, 1 when the replies could not be written.
int runSession(AutomationDriver& driver, std::FILE* in, std::FILE* out, size_t maxLine = kMaxRequestLine);

} // namespace app
