// The real colossus binary as a child process in automation mode, driven over its pipes.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/BuildPaths.h"

namespace testing_support {

class GameProcess {
public:
    // A reply that does not come in this long means the game hangs: the test fails instead of waiting.
    static constexpr int kReplyTimeoutMs = 30'000;

    explicit GameProcess(std::vector<std::string> extraArgs = {})
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "colossus-scenario-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        dataDir_ = pattern;
        int in[2];  // a socket, so that a write to a dead game fails instead of raising SIGPIPE
        int out[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, in) != 0 || pipe(out) != 0)
            throw std::runtime_error("cannot make the pipes");
        const std::string errFile = (dataDir_ / "stderr.txt").string();
        std::vector<std::string> args = {testing_support::colossusBinary(), "--automation", "--headless", "--data-dir", dataDir_.string()};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[1], 0);
            dup2(out[1], 1);
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err, 2);
            for (int fd : {in[0], in[1], out[0], out[1], err})
                close(fd);
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(in[1]);
        close(out[1]);
        toGame_ = in[0];
        fromGame_ = out[0];
    }
    ~GameProcess()
    {
        closeInput();
        if (pid_ > 0 && !exitCode_)
            waitExit();
        if (fromGame_ >= 0)
            close(fromGame_);
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Sends one line and returns its reply (an empty object, with a test failure, when none comes).
    nlohmann::json request(const std::string& line)
    {
        std::string data = line + "\n";
        if (send(toGame_, data.data(), data.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(data.size())) {
            ADD_FAILURE() << "the game no longer reads its input: " << line << "\n" << stderrText();
            return nlohmann::json::object();
        }
        std::string reply;
        if (!readLine(reply)) {
            ADD_FAILURE() << "no reply to " << line << "\n" << stderrText();
            return nlohmann::json::object();
        }
        transcript_.push_back({line, reply});
        nlohmann::json parsed = nlohmann::json::parse(reply, nullptr, false);
        EXPECT_TRUE(parsed.is_object()) << "not a reply on standard output: " << reply;
        return parsed.is_object() ? parsed : nlohmann::json::object();
    }
    // Sends and expects "ok": true.
    nlohmann::json ok(const std::string& line)
    {
        nlohmann::json r = request(line);
        EXPECT_EQ(r.value("ok", false), true) << line << " -> " << r.dump();
        return r;
    }

    // Sends a line without waiting for its reply; false when the game no longer reads.
    bool post(const std::string& line)
    {
        std::string data = line + "\n";
        return send(toGame_, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
    }
    // The whole reply lines that have come so far, without waiting.
    std::vector<std::string> repliesSoFar()
    {
        char buf[4096];
        for (pollfd p{fromGame_, POLLIN, 0}; poll(&p, 1, 0) > 0 && (p.revents & POLLIN);) {
            ssize_t n = read(fromGame_, buf, sizeof buf);
            if (n <= 0)
                break;
            buffer_.append(buf, static_cast<size_t>(n));
        }
        std::vector<std::string> lines;
        for (size_t nl; (nl = buffer_.find('\n')) != std::string::npos; buffer_.erase(0, nl + 1))
            lines.push_back(buffer_.substr(0, nl));
        return lines;
    }
    // A crash or a power cut, as far as the game can tell.
    void killNow()
    {
        if (pid_ <= 0 || exitCode_)
            return;
        kill(pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        exitCode_ = 128 + SIGKILL;
    }

    void closeInput()
    {
        if (toGame_ >= 0)
            close(toGame_);
        toGame_ = -1;
    }
    // The exit code, or -1 (with a test failure) when the game did not end in time and was killed.
    int waitExit()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the game did not end; killing it";
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                exitCode_ = -1;
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return *exitCode_;
    }
    // Whatever the game wrote on standard output after the last reply, up to its end.
    std::string restOfOutput()
    {
        std::string rest = std::exchange(buffer_, {});
        char buf[4096];
        for (;;) {
            pollfd p{fromGame_, POLLIN, 0};
            if (poll(&p, 1, kReplyTimeoutMs) <= 0)
                break;
            ssize_t n = read(fromGame_, buf, sizeof buf);
            if (n <= 0)
                break;
            rest.append(buf, static_cast<size_t>(n));
        }
        return rest;
    }
    std::string stderrText() const
    {
        std::ifstream in(dataDir_ / "stderr.txt");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    const std::filesystem::path& dataDir() const noexcept { return dataDir_; }
    const std::vector<std::pair<std::string, std::string>>& transcript() const noexcept { return transcript_; }

private:
    bool readLine(std::string& line)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReplyTimeoutMs);
        for (;;) {
            if (size_t nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            pollfd p{fromGame_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
                return false;
            char buf[4096];
            ssize_t n = read(fromGame_, buf, sizeof buf);
            if (n <= 0)
                return false;
            buffer_.append(buf, static_cast<size_t>(n));
        }
    }

    std::filesystem::path dataDir_;
    pid_t pid_ = -1;
    int toGame_ = -1;
    int fromGame_ = -1;
    std::string buffer_;
    std::optional<int> exitCode_;
    std::vector<std::pair<std::string, std::string>> transcript_;
};

} // namespace testing_support
