/*
 * Turns log entries into single lines and appends them to standard output or an open file. Write
 * takes the clock time, then formats and writes under one mutex, which also guards the node name,
 * path and file handle that SetNode and OpenFile change. Format masks e-mail addresses through
 * Redact before it builds either the plain or the JSON form.
 */
#include "server_log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace server {

namespace {

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warn:
            return "warn";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

// 2027-01-02T08:30:00.123Z
std::string IsoTime(std::int64_t unixMs) {
    const std::time_t sec = static_cast<std::time_t>(unixMs / 1000);
    std::tm tm{};
    gmtime_r(&sec, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMs % 1000));
    return buf;
}

// Bytes from 0x80 up count, so a UTF-8 letter outside ASCII is never cut in half.
bool AddressChar(unsigned char c) {
    return std::isalnum(c) || c == '.' || c == '_' || c == '-' || c == '+' || c == '%' || c >= 0x80;
}

}  // namespace

ServerLog::~ServerLog() {
    if (file_) std::fclose(file_);
}

void ServerLog::SetNode(const std::string& node) {
    std::lock_guard lock(mutex_);
    node_ = node;
}

bool ServerLog::OpenFile(const std::string& path, std::string& error) {
    // Opened before the old file is closed: on failure the old handle and path stay in use.
    std::FILE* f = std::fopen(path.c_str(), "a");
    if (!f) {
        error = "cannot open log file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = f;
    path_ = path;
    return true;
}

bool ServerLog::Reopen(std::string& error) {
    std::string path;
    {
        // Held only for the copy, because OpenFile locks the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        path = path_;
    }
    if (path.empty()) return true;  // standard output: nothing to reopen
    return OpenFile(path, error);
}

std::string ServerLog::Redact(const std::string& text) {
    std::size_t at = text.find('@');
    if (at == std::string::npos) return text;
    std::string out;
    std::size_t done = 0;
    while (at != std::string::npos) {
        std::size_t start = at;
        while (start > done && AddressChar(static_cast<unsigned char>(text[start - 1]))) --start;
        std::size_t end = at + 1;
        while (end < text.size() && AddressChar(static_cast<unsigned char>(text[end]))) ++end;
        // Needs a character before the '@' and a dot within the part after it, so "a@b" stays as
        // it is.
        const bool address = start < at && text.find('.', at + 1) < end;
        if (address) {
            out.append(text, done, start - done);
            out += "<e-mail>";
            done = end;
        }
        // Text that was no address is not lost: done stays put, so a later append copies it.
        at = text.find('@', std::max(at + 1, done));
    }
    out.append(text, done, std::string::npos);
    return out;
}

std::string ServerLog::Format(LogFormat format, const std::string& node, const LogEntry& entry,
                              std::int64_t unixMs) {
    const std::string text = Redact(entry.text);
    // The plain form carries only the text; level, event, connection, room and account appear in
    // JSON alone.
    if (format == LogFormat::Plain) return "bubbles-server[" + node + "]: " + text;
    nlohmann::ordered_json j;
    j["time"] = IsoTime(unixMs);
    j["level"] = LevelName(entry.level);
    j["node"] = node;
    j["event"] = entry.event;
    if (entry.connection) j["connection"] = entry.connection;
    if (!entry.room.empty()) j["room"] = Redact(entry.room);
    if (!entry.account.empty()) j["account"] = entry.account;
    j["message"] = text;
    // Names come from clients: bytes that are no UTF-8 are replaced, never a reason to lose the line.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void ServerLog::Write(const LogEntry& entry) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    // Held through the flush, so lines from different threads cannot mix.
    std::lock_guard lock(mutex_);
    const std::string line = Format(format_, node_, entry, ms) + "\n";
    std::FILE* out = file_ ? file_ : stdout;
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
}

}  // namespace server
