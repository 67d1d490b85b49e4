// What can go wrong around a settings store, made real for tests: a small disk that fills up or turns
// read-only, and another program (the sqlite3 shell) holding or editing the store.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace testing_support {

// A tmpfs of a few pages; mounting needs root, so `mounted()` says whether the test can go on.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& name, int kilobytes = 256)
        : dir_(std::filesystem::temp_directory_path() / ("colossus-disk-" + name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(dir_);
        const std::string options = "size=" + std::to_string(kilobytes) + "k";
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            ::umount2(dir_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const noexcept { return mounted_; }
    const std::filesystem::path& dir() const noexcept { return dir_; }
    // Writes until the disk refuses a byte more.
    void fill()
    {
        int fd = ::open((dir_ / "filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        std::vector<char> block(4096, 'x');
        for (size_t size = block.size(); fd >= 0 && size > 0;)
            if (::write(fd, block.data(), size) <= 0)
                size /= 2;
        if (fd >= 0)
            ::close(fd);
    }
    void makeRoom() { std::filesystem::remove(dir_ / "filler"); }
    bool remount(bool readOnly)
    {
        unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
        return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, nullptr) == 0;
    }

private:
    std::filesystem::path dir_;
    bool mounted_ = false;
};

inline bool haveSqliteShell() { return std::system("sqlite3 -version >/dev/null 2>&1") == 0; }

// The sqlite3 shell on `file` as another program: each statement has run when run() returns, and a
// transaction it opens holds its lock until the shell ends.
class SqliteShell {
public:
    explicit SqliteShell(const std::filesystem::path& file)
    {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            for (int fd : {in[0], in[1], out[0], out[1]})
                ::close(fd);
            ::execlp("sqlite3", "sqlite3", "-batch", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toShell_ = ::fdopen(in[1], "w");
        fromShell_ = ::fdopen(out[0], "r");
    }
    ~SqliteShell()
    {
        if (toShell_)
            std::fclose(toShell_);
        if (fromShell_)
            std::fclose(fromShell_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }
    SqliteShell(const SqliteShell&) = delete;
    SqliteShell& operator=(const SqliteShell&) = delete;

    // Runs `sql` and returns what the shell printed for it.
    std::string run(const std::string& sql)
    {
        if (!toShell_ || !fromShell_)
            return "no shell";
        std::fprintf(toShell_, "%s\n.print @done@\n", sql.c_str());
        std::fflush(toShell_);
        std::string out;
        char line[512];
        while (std::fgets(line, sizeof line, fromShell_)) {
            if (std::string(line) == "@done@\n")
                break;
            out += line;
        }
        return out;
    }

private:
    pid_t pid_ = -1;
    std::FILE* toShell_ = nullptr;
    std::FILE* fromShell_ = nullptr;
};

} // namespace testing_support
