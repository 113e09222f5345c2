/*
 * Launches child processes for the application: xdg-open for an address, or a second copy of the
 * running executable. Both calls return once the child is spawned and leave its pid to a detached
 * thread that collects the exit status. True therefore means that the child started, not that it
 * succeeded.
 */
#include "platform/system.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <thread>

extern char** environ;

namespace platform {
namespace {

bool IsAcceptableAddress(const std::string& address) {
    if (address.empty()) return false;
    // A leading dash would reach xdg-open as an option.
    if (address.front() == '-') return false;
    // Without the cast, a UTF-8 byte such as 0xC3 would be -61 where char is signed and be
    // rejected as a control character.
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

bool Application::CanQuit() { return true; }

bool Application::OpenURL(const std::string& address) {
    if (!IsAcceptableAddress(address)) return false;
    std::string program = "xdg-open";
    std::string argument = address;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    // xdg-open may wait for the browser, so reap it off the frame loop instead of leaving a zombie.
    std::thread([pid] {
        int status = 0;
        // Retries only when a signal interrupts the wait; the exit status is discarded.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

bool Application::StartAnotherRun(const std::vector<std::string>& options) {
    std::string program = "/proc/self/exe";
    std::vector<std::string> args = {"bubbles"};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // Pointers are taken only once args is complete, since growing it could move the strings. args
    // must outlive the spawn call.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return false;
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

}  // namespace platform
