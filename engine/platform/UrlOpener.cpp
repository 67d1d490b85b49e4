// Browser hand-over for web pages.
#include "engine/platform/UrlOpener.h"
#include "engine/runtime/Runtime.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

// Filters web addresses, records the ones that pass and hands them to an optional launcher
// callback. open() asks acceptable() first, so a refused address reaches neither opened_ nor the
// launcher. The launcher from systemBrowser() starts a child process and keeps its id in
// children_, which reapChildren() thins out at frame end and on destruction without waiting.
extern char** environ;

namespace engine {

UrlOpener::~UrlOpener() { reapChildren(); }

bool UrlOpener::acceptable(std::string_view url) noexcept
{
    std::string_view rest;
    if (url.starts_with("https://"))
        rest = url.substr(8);
    else if (url.starts_with("http://"))
        rest = url.substr(7);
    else
        return false;
    if (rest.empty() || rest.front() == '/')
        return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        // Where char is signed, UTF-8 bytes would be negative and pass for control characters
        // without the unsigned cast.
        return u <= 0x20 || u == 0x7f;
    });
}

bool UrlOpener::open(std::string_view url)
{
    if (!acceptable(url)) {
        runtime_->log().error("refused to open a web page that is not an http or https address: " + std::string(url));
        return false;
    }
    std::string address(url);
    // Recorded before the launch, so an address stays in opened() even when the launcher fails.
    opened_.push_back(address);
    runtime_->log().info("opening " + address);
    if (!launcher_)
        return true;
    if (launcher_(address))
        return true;
    runtime_->log().error("could not start a browser for " + address);
    return false;
}

UrlOpener::Launcher UrlOpener::systemBrowser()
{
    // Captures this, so the launcher must not be called after the opener is destroyed.
    return [this](const std::string& url) {
        std::string program = "xdg-open";
        std::string arg = url;
        char* argv[] = {program.data(), arg.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0)
            return false;
        children_.push_back(static_cast<int>(pid));
        return true;
    };
}

void UrlOpener::reapChildren() noexcept
{
    std::erase_if(children_, [](int pid) {
        int status = 0;
        pid_t r = waitpid(static_cast<pid_t>(pid), &status, WNOHANG);
        return r != 0; // finished, or no longer ours
    });
}

} // namespace engine
