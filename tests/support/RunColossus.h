// The real colossus binary run once to its end with the given arguments (its exit code and standard output),
// and a fresh folder for it to keep its data in.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "tests/support/BuildPaths.h"

namespace testing_support {

struct Exit {
    int code = -1;
    std::string out;
};

// A shell command's exit code and standard output.
inline Exit runCommand(const std::string& cmd)
{
    Exit r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
        r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

inline Exit colossus(const std::string& args)
{
    return runCommand(std::string(colossusBinary()) + " " + args + " 2>/dev/null");
}

// A fresh folder under the system's temporary one, named after `name`.
inline std::filesystem::path freshDir(const char* name)
{
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string("colossus-") + name + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    return pattern;
}

} // namespace testing_support
