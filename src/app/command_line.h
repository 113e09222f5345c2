#pragma once
// The options of the bubbles executable. Parse errors are one line, for a one-line message and exit code 2.
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::string scene;
    std::optional<int> frames;
    std::optional<float> seconds;
    std::optional<unsigned long long> seed;
    std::string screenshot;
    std::string logFile;
    std::string prefsFile;
    std::string inputFile;
    // Plays a replay file back; writes the replay of the run's match to a file.
    std::string replayFile;
    std::string recordFile;
    bool printState = false;
    bool help = false;
    bool version = false;
    // Shows the developer window's entry in the menu.
    bool developer = false;
    // Writes the application icon as a PNG and exits.
    std::string iconFile;
    // Not an option: the game scenes print their event lines' drivers even in a window, for the replay
    // recorder's digest (the game sets it for its own runs).
    bool matchEvents = false;
    // Not an option: how often the game scenes were built before this run (a replay of a later match).
    int sceneBuildsBefore = 0;
    // The options named on the command line, as "--name", in order (values left out).
    std::vector<std::string> given;

    // Tap game scripting.
    std::string mode;    // "upper" | "left"
    std::string motion;  // "all" | "rows"
    std::optional<std::string> board;
    std::optional<std::string> taps;
    std::string refill;  // "on" | "off"
    bool unlimitedTime = false;
    std::string autoplay;  // "best" | "random"

    // Online matches: the room server to use (unset: the stored settings, else an embedded one) and how
    // long matchmaking waits for an opponent before the computer match.
    std::string serverHost;
    int serverPort = 0;
    bool serverTls = false;  // given as wss://HOST:PORT
    std::optional<float> waitSec;
    // Shooter scripting: release points in world coordinates, "x,y x,y ...".
    std::optional<std::string> aims;
    std::string descent;  // "on" | "off"
    // Arcade scripting.
    std::optional<std::string> field;  // the starting field's text
    std::string periodic;              // "on" | "off"
};

struct ParseResult {
    CommandLine options;
    std::string error;  // empty on success
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
std::string UsageText();
// Options that every scene honours (running, files, output); the others belong to the scenes that
// declare them (scene_registry.cpp).
bool IsCommonOption(const std::string& name);
// Options that take no value.
bool IsFlagOption(const std::string& name);

}  // namespace app
