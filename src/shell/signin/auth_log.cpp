/*
 * Keeps one list of numbered lines and its counter for the whole process, both behind a single
 * mutex, so a reader on another thread gets them in step. The mutex isn't recursive, so no method
 * may call another while holding it.
 */
#include "shell/signin/auth_log.h"

namespace bubbles {

int AuthLog::cntLog = 0;
std::vector<std::string> AuthLog::lstLog;

std::mutex& AuthLog::Mutex() {
    static std::mutex m;
    return m;
}

void AuthLog::Write(const std::string& operation, const std::string& message) {
    std::lock_guard lock(Mutex());
    ++cntLog;
    lstLog.push_back(std::to_string(cntLog) + ". [" + operation + "] " + message + "\n");
}

std::string AuthLog::Text() {
    std::lock_guard lock(Mutex());
    std::string all;
    for (const auto& l : lstLog) all += l;
    return all;
}

int AuthLog::Count() {
    std::lock_guard lock(Mutex());
    return cntLog;
}

bool AuthLog::ChangedSince(int& seen) {
    std::lock_guard lock(Mutex());
    // Tests for difference, not order, so a caller starting at -1 gets true even while the log is
    // empty.
    if (seen == cntLog) return false;
    seen = cntLog;
    return true;
}

void AuthLog::ResetForTesting() {
    std::lock_guard lock(Mutex());
    cntLog = 0;
    lstLog.clear();
}

}  // namespace bubbles
