#include "platform/log.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;  // owned; nullptr means standard error
    bool enabled = true;
    int nextListenerId = 1;
    std::vector<std::pair<int, LogListener>> listeners;
};

LogState& State() {
    static LogState state;
    return state;
}

// The run's start: taken when the program's statics are set up, before main.
const std::chrono::steady_clock::time_point kStart = std::chrono::steady_clock::now();

// "  12.345 " — seconds since start, fixed width so the levels and texts line up in a file.
std::string TimeStamp() {
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - kStart).count();
    char text[32];
    std::snprintf(text, sizeof text, "%9.3f ", seconds);
    return text;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "[warning] ";
        case LogLevel::Error:
            return "[error] ";
        case LogLevel::Info:
            break;
    }
    return "[info] ";
}

}  // namespace

void Write(LogLevel level, std::string_view text) {
    LogState& state = State();
    std::vector<std::pair<int, LogListener>> listeners;
    {
        std::lock_guard lock(state.mutex);
        if (state.enabled) {
            // One fwrite per line so lines from different threads never interleave. A file also gets the
            // time of each line; the console stays short.
            std::string line = state.file ? TimeStamp() : std::string();
            line += LevelTag(level);
            line.append(text);
            line.push_back('\n');
            std::FILE* sink = state.file ? state.file : stderr;
            std::fwrite(line.data(), 1, line.size(), sink);
            std::fflush(sink);
        }
        listeners = state.listeners;
    }
    // Called outside the lock so a listener may log or unsubscribe itself.
    const std::string raw(text);
    for (auto& entry : listeners) entry.second(level, raw);
}

void Log(std::string_view text) { Write(LogLevel::Info, text); }
void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { Write(LogLevel::Error, text); }

bool SetLogFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    if (!file) return false;
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = file;
    return true;
}

void SetLogToStderr() {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file) std::fclose(state.file);
    state.file = nullptr;
}

void SetLogEnabled(bool enabled) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.enabled = enabled;
}

int AddLogListener(LogListener listener) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    const int id = state.nextListenerId++;
    state.listeners.emplace_back(id, std::move(listener));
    return id;
}

void RemoveLogListener(int id) {
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.listeners, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
