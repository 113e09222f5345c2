#pragma once
// The page the browser build runs in: where it came from, its address, moving it elsewhere and its
// session storage (kept across navigations of the same tab, gone with the tab). Browser build only
// (browser_page_web.cpp); the desktop has no page.
#include <optional>
#include <string>

namespace platform::page {

// The server that served the page: the game's own bubbles-server.
struct Origin {
    std::string host;
    int port = 0;
    bool secure = false;  // https, so the sockets are wss and requests https
};
Origin CurrentOrigin();

// scheme://host[:port]/path of the page, without query and fragment.
std::string Address();
// The query without its '?', as the address bar has it.
std::string Query();
// Swaps the address in the history for `address` (same origin) without loading anything.
void ReplaceAddress(const std::string& address);
// Leaves the page for `address`; the game ends with it.
void Navigate(const std::string& address);

std::optional<std::string> SessionGet(const std::string& key);
void SessionSet(const std::string& key, const std::string& value);
void SessionRemove(const std::string& key);

}  // namespace platform::page
