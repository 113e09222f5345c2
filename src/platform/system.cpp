/*
 * Holds the quit flag and works out the version, message locale and asset folder from build
 * definitions, the environment and the running program's own path.
 */
#include "platform/system.h"

#include <SDL.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#ifndef BUBBLES_VERSION
#error "BUBBLES_VERSION must be defined by the build"
#endif
#ifndef BUBBLES_ASSET_DIR
#error "BUBBLES_ASSET_DIR must be defined by the build"
#endif

namespace platform {

namespace {

// Atomic, so a request made on one thread is seen by another without a lock.
std::atomic<bool> quitRequested{false};

}  // namespace

std::string Application::Version() { return BUBBLES_VERSION; }

void Application::Quit() { quitRequested = true; }

bool Application::QuitRequested() { return quitRequested; }

void Application::ResetQuit() { quitRequested = false; }

std::string Application::MessagesLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // An empty variable counts as unset, so the next name is tried.
        if (const char* value = std::getenv(name); value && *value) return value;
    }
    return {};
}

std::string Application::AssetDir() {
    if (const char* dir = std::getenv("BUBBLES_ASSETS"); dir && *dir) return dir;
    // An installed game keeps its assets in share/bubbles beside its bin folder.
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // A program at /opt/game/bin/bubbles goes up twice to /opt/game and looks in
        // /opt/game/share/bubbles/assets.
        const auto installed = exe.parent_path().parent_path() / "share" / "bubbles" / "assets";
        if (std::filesystem::is_directory(installed, ec)) return installed.string();
    }
    return BUBBLES_ASSET_DIR;
}

void Application::ReleaseMediaLibrary() { SDL_Quit(); }

}  // namespace platform
