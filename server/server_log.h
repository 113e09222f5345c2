#pragma once
// bubbles-server's log: plain lines ("bubbles-server[NODE]: text") or one JSON object a line, on standard
// output or appended to a file that SIGHUP reopens (for log rotation). Any thread may write.
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

namespace server {

enum class LogLevel { Info, Warn, Error };

struct LogEntry {
    LogLevel level = LogLevel::Info;
    std::string event{};           // a short name an operator can filter by: "conn_open", "violation", ...
    std::uint64_t connection = 0;  // 0: none
    std::string room{};
    std::string account{};  // an account's id, never its address
    std::string text{};     // the plain line
};

enum class LogFormat { Plain, Json };

class ServerLog {
  public:
    ServerLog() = default;
    ~ServerLog();
    ServerLog(const ServerLog&) = delete;
    ServerLog& operator=(const ServerLog&) = delete;

    void SetFormat(LogFormat format) { format_ = format; }
    void SetNode(const std::string& node);
    // Appends to `path` from now on; false with the reason when it cannot be opened.
    bool OpenFile(const std::string& path, std::string& error);
    // Opens the file again under its name (after a rotation moved it away); false when it cannot, and the
    // old one stays in use.
    bool Reopen(std::string& error);
    void Write(const LogEntry& entry);

    // One entry as its line, without the newline (for tests).
    static std::string Format(LogFormat format, const std::string& node, const LogEntry& entry,
                              std::int64_t unixMs);
    // `text` with every e-mail address replaced by "<e-mail>": a nickname or a message may carry one.
    static std::string Redact(const std::string& text);

  private:
    std::mutex mutex_;
    LogFormat format_ = LogFormat::Plain;
    std::string node_;
    std::string path_;
    std::FILE* file_ = nullptr;  // null: standard output
};

}  // namespace server
