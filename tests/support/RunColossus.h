// The real colossus binary run once to its end with the given arguments: its exit code and standard output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/support/BuildPaths.h"

namespace testing_support {

struct Exit {
    int code = -1;
    std::string out;
};

inline Exit colossus(const std::string& args)
{
    Exit r;
    std::string cmd = std::string(colossusBinary()) + " " + args + " 2>/dev/null";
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

} // namespace testing_support
