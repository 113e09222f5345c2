#include "platform/system.h"

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <string>

// A browser page: an address opens in a new tab of the same browser, and only the player ends the page.
namespace platform {
namespace {

// clang-format off: JavaScript, which the C++ formatter would break
EM_JS(int, OpenInNewTab, (const char* address), {
    const opened = window.open(UTF8ToString(address), "_blank", "noopener");
    return opened ? 1 : 0;
});
// The same page, in a new tab, with the given query ("replay=...").
EM_JS(void, OpenPageInNewTab, (const char* query),
      { window.open(window.location.pathname + "?" + UTF8ToString(query), "_blank", "noopener"); });
// clang-format on

// "--replay FILE --seed 3" as "replay=FILE&seed=3", percent-encoded: the page reads its options back
// from its address.
std::string QueryOf(const std::vector<std::string>& options) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string query;
    auto encode = [&](const std::string& text) {
        for (const unsigned char c : text) {
            if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '/') {
                query += static_cast<char>(c);
            } else {
                query += '%';
                query += kHex[c >> 4];
                query += kHex[c & 15];
            }
        }
    };
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i].rfind("--", 0) != 0) continue;
        if (!query.empty()) query += '&';
        encode(options[i].substr(2));
        if (i + 1 < options.size() && options[i + 1].rfind("--", 0) != 0) {
            query += '=';
            encode(options[++i]);
        }
    }
    return query;
}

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

// Another run is the same page in a new tab; it reads the stored files (a replay among them) from the
// browser's storage, which this page has written through.
bool Application::StartAnotherRun(const std::vector<std::string>& options) {
    OpenPageInNewTab(QueryOf(options).c_str());
    return true;
}

bool Application::OpenURL(const std::string& address) {
    // noopener makes window.open answer null even when the tab opened; only a refused address fails.
    if (!IsAcceptableAddress(address)) return false;
    OpenInNewTab(address.c_str());
    return true;
}

}  // namespace platform
