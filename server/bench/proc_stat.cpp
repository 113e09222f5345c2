/*
 * Samples a process from its /proc text files, reads the steady clock and lifts the open-file
 * limit for the bench tools. CPU time is cumulative, so a caller takes two samples and subtracts.
 */
#include "proc_stat.h"

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace bench {

ProcStat ReadProc(int pid) {
    ProcStat s;
    if (pid <= 0) return s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return s;
    s.alive = true;
    // The name in parentheses may itself hold spaces or ")", so the last ")" is the reliable end.
    // Fields after it start at 3, hence field 14 is f[11].
    const auto close = line.rfind(')');
    if (close != std::string::npos && close + 2 < line.size()) {
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        std::vector<std::string> f;
        while (rest >> field) f.push_back(field);
        // After the name: state is field 3 of the whole line, utime 14 and stime 15.
        if (f.size() > 13)
            s.cpuSec = (std::stod(f[11]) + std::stod(f[12])) / static_cast<double>(sysconf(_SC_CLK_TCK));
        // A zombie has exited and only waits for its parent.
        if (!f.empty() && f[0] == "Z") s.alive = false;
    }
    // A process without a VmRSS line keeps rssKb at 0.
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) s.rssKb = std::atol(line.c_str() + 6);
    }
    return s;
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

long RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return -1;
    if (limit.rlim_cur < limit.rlim_max) {
        // An unprivileged process may raise its soft limit up to the hard one. The second
        // getrlimit reports what really applies, even if setrlimit failed.
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    return static_cast<long>(limit.rlim_cur);
}

}  // namespace bench
