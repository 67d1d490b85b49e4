// Opened without blocking, then checked by what was opened: a pipe cannot stall the open, and a name swapped
// after a check cannot slip past it.
#include "engine/platform/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <system_error>

namespace engine {

namespace {

// Reads a whole file into memory under a size limit, and renames an unusable one out of the way.
// Both readDataFile overloads go through one template that opens, checks, reads and closes in that
// order, so bytes and text follow the same rules. Failures come back as a value plus a reason in
// the caller's string.
const char* kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "not a plain file";
}

std::string refusal(const std::filesystem::path& file, mode_t mode)
{
    return file.string() + " is not a regular file (" + kindOf(mode) + ")";
}

template <class Bytes>
DataFileRead readInto(const std::filesystem::path& file, size_t maxBytes, Bytes& out, std::string& why)
{
    out.clear();
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // Absence is an ordinary outcome with its own result, so why stays untouched; ENOENT also
        // covers a missing parent folder or a link to nothing.
        if (errno == ENOENT)
            return DataFileRead::Absent;
        why = "cannot open " + file.string() + " (" + std::strerror(errno) + ")";
        return DataFileRead::Refused;
    }
    struct stat st {};
    DataFileRead result = DataFileRead::Refused;
    if (::fstat(fd, &st) != 0) {
        why = "cannot read " + file.string() + " (" + std::strerror(errno) + ")";
    } else if (!S_ISREG(st.st_mode)) {
        why = refusal(file, st.st_mode);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        why = file.string() + " is " + std::to_string(st.st_size) + " bytes, more than the " +
              std::to_string(maxBytes) + " it may be";
    } else {
        out.resize(static_cast<size_t>(st.st_size) + 1); // one more: a file that grew shows it
        size_t got = 0;
        for (;;) {
            // A full buffer means the file outgrew its stat size. With 10 bytes expected and a
            // limit of 100 the buffer goes 11, 22, 44, 88, 101; once 101 is full the limit is
            // proven broken and reading stops.
            if (got == out.size()) {
                if (out.size() > maxBytes)
                    break;
                out.resize(std::min(maxBytes + 1, out.size() * 2));
            }
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                if (n < 0)
                    why = "cannot read " + file.string() + " (" + std::strerror(errno) + ")";
                break;
            }
            got += static_cast<size_t>(n);
        }
        // why doubles as the failure flag here, so it has to be empty on entry: leftover text
        // would turn a complete read into Refused.
        if (got > maxBytes)
            why = file.string() + " grew past the " + std::to_string(maxBytes) + " bytes it may be";
        else if (why.empty())
            result = DataFileRead::Read;
        // Drops the spare tail after a good read; after a refusal no partial bytes reach the
        // caller.
        out.resize(result == DataFileRead::Read ? got : 0);
    }
    ::close(fd);
    return result;
}

} // namespace

// stat follows links, so a link to a plain file passes; a failed stat of whatever cause gives the
// empty string.
std::string notARegularFile(const std::filesystem::path& file)
{
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0)
        return {};
    return S_ISREG(st.st_mode) ? std::string() : refusal(file, st.st_mode);
}

DataFileRead readDataFile(const std::filesystem::path& file, size_t maxBytes, std::vector<unsigned char>& out,
                          std::string& why)
{
    return readInto(file, maxBytes, out, why);
}

DataFileRead readDataFile(const std::filesystem::path& file, size_t maxBytes, std::string& out, std::string& why)
{
    return readInto(file, maxBytes, out, why);
}

std::filesystem::path setDataFileAside(const std::filesystem::path& file, std::string& why)
{
    const auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    std::filesystem::path aside = file;
    aside += ".damaged-" + std::to_string(stamp);
    // symlink_status counts a dangling link as a taken name, which rename would otherwise replace.
    // For a stamp of 100 the endings tried are .damaged-100, .damaged-100-1, .damaged-100-2.
    for (int n = 1; std::filesystem::exists(std::filesystem::symlink_status(aside, ec)); ++n) {
        aside = file;
        aside += ".damaged-" + std::to_string(stamp) + "-" + std::to_string(n);
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        why = "cannot move " + file.string() + " aside (" + ec.message() + ")";
        return {};
    }
    return aside;
}

} // namespace engine
