// flock: a lock on the open file, not the process, so a second runtime in the same process is a second copy too.
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

namespace engine {

DataFolderLock::DataFolderLock(const std::filesystem::path& folder)
{
#ifndef __EMSCRIPTEN__ // one tab, one copy: the browser's storage has no second process to keep out
    const std::filesystem::path file = folder / kFileName;
    const int flags = O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    int fd = ::open(file.c_str(), flags);
    if (fd < 0 && errno == ENOENT) {
        // A new lock file is locked under a name of its own and only then linked in, so that nobody who finds
        // it can take it for a dead copy's; link never replaces a file another copy made meanwhile.
        const std::filesystem::path fresh = folder / (std::string(kFileName) + "." + std::to_string(::getpid()));
        fd = ::open(fresh.c_str(), flags | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0 && (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::link(fresh.c_str(), file.c_str()) != 0)) {
            ::close(fd);
            fd = ::open(file.c_str(), flags);
        }
        ::unlink(fresh.c_str());
    }
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        otherCopy_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
#else
    (void)folder;
#endif
}

DataFolderLock::~DataFolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace engine
