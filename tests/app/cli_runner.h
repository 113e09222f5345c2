#pragma once
// Runs the bubbles executable as tools do, with a private settings file.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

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

// Runs exe (a copy of the game, say) with the settings file in dir. Standard error goes to err (a file
// in dir). envPrefix comes before the command, e.g. "env -u DISPLAY".
inline RunResult RunGameProgram(const std::string& exe, const std::string& args, const TempDir& dir,
                                const std::string& envPrefix = "", std::string* err = nullptr) {
    const std::string errPath = dir / "stderr.txt";
    const std::string cmd =
        envPrefix + " " + exe + " --prefs " + (dir / "prefs.db") + " " + args + " 2>" + errPath;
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

inline RunResult RunBubbles(const std::string& args, const TempDir& dir, const std::string& envPrefix = "",
                            std::string* err = nullptr) {
    return RunGameProgram(BUBBLES_EXE, args, dir, envPrefix, err);
}

// A headless run with --print-state: its state lines in order, its exit code and standard error.
struct ScriptedRun {
    int exitCode = -1;
    std::vector<nlohmann::json> events;
    std::string err;

    std::vector<nlohmann::json> Of(const std::string& kind) const {
        std::vector<nlohmann::json> out;
        for (const auto& e : events)
            if (e.value("event", "") == kind) out.push_back(e);
        return out;
    }
    // The names of the scene (or window) events, in order.
    std::vector<std::string> Names(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& e : Of(kind)) out.push_back(e.value("name", ""));
        return out;
    }
    std::vector<std::string> Scenes() const { return Names("scene"); }
};

// Plays `script` as an --input file for `seconds` on the settings file of dir.
inline ScriptedRun RunScript(const std::string& script, const TempDir& dir, float seconds,
                             const std::string& extra = "", const std::string& envPrefix = "") {
    const std::string scriptPath = dir / "script.txt";
    std::ofstream(scriptPath) << script;
    std::string err;
    const RunResult r = RunBubbles("--headless --print-state --seconds " + std::to_string(seconds) +
                                       " --input " + scriptPath + " " + extra,
                                   dir, envPrefix, &err);
    ScriptedRun run;
    run.exitCode = r.exitCode;
    run.err = std::move(err);
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object()) run.events.push_back(std::move(j));
    }
    return run;
}

}  // namespace testing_support
