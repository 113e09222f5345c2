#include "platform/system.h"

#include <SDL.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <thread>

#ifndef BUBBLES_VERSION
#error "BUBBLES_VERSION must be defined by the build"
#endif
#ifndef BUBBLES_ASSET_DIR
#error "BUBBLES_ASSET_DIR must be defined by the build"
#endif

extern char** environ;

namespace platform {

namespace {

std::atomic<bool> quitRequested{false};

bool IsAcceptableAddress(const std::string& address) {
    if (address.empty()) return false;
    // A leading dash would reach xdg-open as an option.
    if (address.front() == '-') return false;
    return std::none_of(address.begin(), address.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

std::string Application::Version() { return BUBBLES_VERSION; }

void Application::Quit() { quitRequested = true; }

bool Application::QuitRequested() { return quitRequested; }

void Application::ResetQuit() { quitRequested = false; }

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
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return true;
}

std::string Application::AssetDir() {
    if (const char* dir = std::getenv("BUBBLES_ASSETS"); dir && *dir) return dir;
    // An installed game keeps its assets in share/bubbles beside its bin folder.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const auto installed = exe.parent_path().parent_path() / "share" / "bubbles" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return BUBBLES_ASSET_DIR;
}

void Application::ReleaseMediaLibrary() { SDL_Quit(); }

}  // namespace platform
