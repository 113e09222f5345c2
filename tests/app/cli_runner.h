#pragma once
// Runs the bubbles executable as tools do, with a private settings file; standard error is discarded.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

#include "../platform/temp_dir.h"

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

inline RunResult RunBubbles(const std::string& args, const TempDir& dir) {
    const std::string cmd =
        std::string(BUBBLES_EXE) + " --prefs " + (dir / "prefs.db") + " " + args + " 2>/dev/null";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace testing_support
