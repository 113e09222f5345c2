#pragma once
// A process's CPU time and resident memory from /proc, for the room service's load and soak tools.
#include <cstdint>

namespace bench {

struct ProcStat {
    double cpuSec = 0;  // user + system
    long rssKb = 0;     // VmRSS
    bool alive = false;
};

ProcStat ReadProc(int pid);

// Steady-clock nanoseconds, for latencies measured within one process.
std::int64_t NowNs();

// Raises the soft open-file limit to the hard one; returns the limit now in force.
long RaiseOpenFileLimit();

}  // namespace bench
