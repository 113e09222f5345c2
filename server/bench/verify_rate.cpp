// bubbles-verify-rate: how many replays the server's verifier plays per second, through the same sandbox
// the server uses, on N threads (one verifier process each at a time).
//   bubbles-verify-rate --verifier PATH [--threads N] [--seconds S] REPLAY...
// One line per replay file: its mode, its verdict, replays per second in all, and the CPU time the
// verifier processes took per replay (so replays per CPU-second: the rate of one core kept busy).
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "accounts/replay_verifier.h"

namespace {

double ChildCpuSec() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

int main(int argc, char** argv) {
    server::accounts::VerifierOptions options;
    int threads = 1;
    double seconds = 5;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--verifier" && i + 1 < argc) {
            options.program = argv[++i];
        } else if (arg == "--threads" && i + 1 < argc) {
            threads = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
        } else {
            files.push_back(arg);
        }
    }
    if (options.program.empty()) options.program = server::accounts::FindVerifier();
    if (options.program.empty() || files.empty()) {
        std::fprintf(stderr,
                     "usage: bubbles-verify-rate --verifier PATH [--threads N] [--seconds S] REPLAY...\n");
        return 2;
    }
    for (const auto& file : files) {
        const std::string replay = ReadAll(file);
        const auto claim = nlohmann::json::parse(replay, nullptr, false);
        const std::string mode = claim.is_object() ? claim.value("mode", "?") : "?";
        const auto first = server::accounts::VerifyReplay(options, replay);
        const char* verdict =
            first.kind == server::accounts::Verdict::Kind::Accepted ? "accepted" : "refused";
        std::atomic<long> done{0};
        std::atomic<bool> stop{false};
        const double cpuBefore = ChildCpuSec();
        const auto start = std::chrono::steady_clock::now();
        std::vector<std::thread> pool;
        for (int t = 0; t < threads; ++t) {
            pool.emplace_back([&] {
                while (!stop.load()) {
                    server::accounts::VerifyReplay(options, replay);
                    ++done;
                }
            });
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        stop = true;
        for (auto& t : pool) t.join();
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double rate = static_cast<double>(done.load()) / elapsed;
        const double cpuPerReplay =
            (ChildCpuSec() - cpuBefore) / static_cast<double>(std::max(1L, done.load()));
        std::printf(
            "%-10s %-8s %6zu bytes  %7.2f replays/s on %d threads  %6.3f CPU s each: %6.2f per core  "
            "(%s%s)\n",
            mode.c_str(), verdict, replay.size(), rate, threads, cpuPerReplay, 1.0 / cpuPerReplay,
            file.c_str(), first.reason.empty() ? "" : (" " + first.reason).c_str());
    }
    return 0;
}
