#pragma once
// Debug log with three levels. The game's log lines are part of its behaviour, so texts are written as given.
#include <functional>
#include <string>
#include <string_view>

namespace platform {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

// Writes one line: "[level] text" on standard error (the default sink), or, once SetLogFile redirected
// it to a file (appending), "seconds-since-start [level] text", e.g. "    1.250 [info] End Game!".
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
void Write(LogLevel level, std::string_view text);

// Returns false when the file cannot be opened; the previous sink stays.
bool SetLogFile(const std::string& path);
void SetLogToStderr();
// When false, nothing is written to the sink (listeners still hear every line).
void SetLogEnabled(bool enabled);

// Listeners hear every line, in subscription order; used by tests to assert on exact texts.
using LogListener = std::function<void(LogLevel, const std::string&)>;
int AddLogListener(LogListener listener);
void RemoveLogListener(int id);

}  // namespace platform
