#pragma once
// Runs the bubbles executable as tools do, with a private settings file.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "../platform/temp_dir.h"

namespace testing_support {

struct RunResult {
    int exitCode = -1;
    std::string out;
};

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Standard error goes to err (a file in dir). envPrefix comes before the command, e.g. "env -u DISPLAY".
inline RunResult RunBubbles(const std::string& args, const TempDir& dir, const std::string& envPrefix = "",
                            std::string* err = nullptr) {
    const std::string errPath = dir / "stderr.txt";
    const std::string cmd = envPrefix + " " + std::string(BUBBLES_EXE) + " --prefs " + (dir / "prefs.db") +
                            " " + args + " 2>" + errPath;
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (err) *err = ReadAll(errPath);
    return r;
}

}  // namespace testing_support
