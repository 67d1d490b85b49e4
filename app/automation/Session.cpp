// The automation session loop.
#include "app/automation/Session.h"

namespace app {

LineReader::Status LineReader::next(std::string& line)
{
    line.clear();
    // Tells end of input from an empty line: a lone "\n" is a Line with no text, and a last line
    // without "\n" is still returned.
    bool any = false;
    bool tooLong = false;
    for (;;) {
        int ch = std::getc(in_);
        if (ch == EOF)
            break;
        any = true;
        if (ch == '\n')
            break;
        if (tooLong)
            continue; // drop the rest of an overlong line as it streams past
        // A line of exactly max_ bytes fits. A trailing "\r" counts towards the limit, since it is
        // removed only afterwards.
        if (line.size() >= max_) {
            tooLong = true;
            line.clear();
            line.shrink_to_fit();
            continue;
        }
        line.push_back(static_cast<char>(ch));
    }
    if (!any)
        return Status::End;
    if (tooLong)
        return Status::TooLong;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return Status::Line;
}

int runSession(AutomationDriver& driver, std::FILE* in, std::FILE* out, size_t maxLine)
{
    LineReader reader(in, maxLine);
    std::string line;
    while (!driver.finished()) {
        auto status = reader.next(line);
        if (status == LineReader::Status::End)
            break;
        // An overlong line gets a reply too, so replies stay matched one to one with request
        // lines.
        std::string reply =
            status == LineReader::Status::TooLong ? AutomationDriver::overlongReply(maxLine) : driver.handle(line);
        reply.push_back('\n');
        // Flushed after each reply, because the other side may wait for it before sending its next
        // request.
        if (std::fwrite(reply.data(), 1, reply.size(), out) != reply.size() || std::fflush(out) != 0)
            return 1;
    }
    return 0;
}

} // namespace app
