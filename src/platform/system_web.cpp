#include "platform/system.h"

#include <emscripten.h>

#include <algorithm>

// A browser page: an address opens in a new tab of the same browser, and only the player ends the page.
namespace platform {
namespace {

// clang-format off: JavaScript, which the C++ formatter would break
EM_JS(int, OpenInNewTab, (const char* address), {
    const opened = window.open(UTF8ToString(address), "_blank", "noopener");
    return opened ? 1 : 0;
});
// clang-format on

// Only web and mail addresses: a "javascript:" address would run in the game's own page.
bool IsAcceptableAddress(const std::string& address) {
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0 ||
                     address.rfind("mailto:", 0) == 0;
    return web && std::none_of(address.begin(), address.end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

// The player leaves a page by closing its tab.
bool Application::CanQuit() { return false; }

bool Application::StartAnotherRun(const std::vector<std::string>&) { return false; }

bool Application::OpenURL(const std::string& address) {
    // noopener makes window.open answer null even when the tab opened; only a refused address fails.
    if (!IsAcceptableAddress(address)) return false;
    OpenInNewTab(address.c_str());
    return true;
}

}  // namespace platform
