/*
 * Reads the page's location and session storage, and changes its address, through small JavaScript
 * functions. Reads share one path: a part number goes to a single JavaScript function, which
 * writes the text into a buffer owned by the caller, and Text turns the result into an optional
 * string. Location getters turn a missing value into an empty string, while SessionGet passes the
 * difference on.
 */
#include "net/browser_page.h"

#include <emscripten/emscripten.h>

#include <cstdlib>

// Strings cross as UTF-8: the part is copied into the buffer when it fits, and its length is returned
// either way (-1 when there is none).
// clang-format off
EM_JS(int, bubbles_page_text, (int which, const char* key, char* out, int size), {
    var text = null;
    switch (which) {
        case 0: text = location.hostname; break;
        case 1: text = location.port; break;
        case 2: text = location.protocol; break;
        case 3: text = location.origin + location.pathname; break;
        case 4: text = location.search.length > 0 ? location.search.substring(1) : ""; break;
        // Session storage can throw when the browser blocks it; text then stays null and the key
        // reads as missing.
        case 5: try { text = sessionStorage.getItem(UTF8ToString(key)); } catch (e) {} break;
    }
    if (text === null) return -1;
    var length = lengthBytesUTF8(text);
    if (length < size) stringToUTF8(text, out, size);
    return length;
});

EM_JS(void, bubbles_page_replace_address, (const char* address), {
    history.replaceState(history.state, "", UTF8ToString(address));
});

EM_JS(void, bubbles_page_navigate, (const char* address), {
    location.assign(UTF8ToString(address));
});

// A full or blocked storage throws too; the value is then not kept and the caller isn't told.
EM_JS(void, bubbles_page_session_set, (const char* key, const char* value), {
    try { sessionStorage.setItem(UTF8ToString(key), UTF8ToString(value)); } catch (e) {}
});

EM_JS(void, bubbles_page_session_remove, (const char* key), {
    try { sessionStorage.removeItem(UTF8ToString(key)); } catch (e) {}
});
// clang-format on

namespace platform::page {
namespace {

// These numbers must match the switch in bubbles_page_text. Only kSession uses the key.
enum Part { kHost = 0, kPort = 1, kProtocol = 2, kAddress = 3, kQuery = 4, kSession = 5 };

std::optional<std::string> Text(Part part, const std::string& key = {}) {
    std::string out(256, '\0');
    int length = bubbles_page_text(part, key.c_str(), out.data(), static_cast<int>(out.size()));
    if (length < 0) return std::nullopt;
    // Equality counts as too long because the closing null needs a byte: 255 bytes fit at once,
    // 256 are fetched again into 257.
    if (static_cast<std::size_t>(length) >= out.size()) {
        out.assign(static_cast<std::size_t>(length) + 1, '\0');
        length = bubbles_page_text(part, key.c_str(), out.data(), static_cast<int>(out.size()));
    }
    out.resize(static_cast<std::size_t>(length));
    return out;
}

}  // namespace

Origin CurrentOrigin() {
    Origin o;
    o.host = Text(kHost).value_or("");
    o.secure = Text(kProtocol).value_or("") == "https:";
    const std::string port = Text(kPort).value_or("");
    // The browser leaves location.port empty for the scheme's default port, so a plain https page
    // gives 443.
    o.port = port.empty() ? (o.secure ? 443 : 80) : std::atoi(port.c_str());
    return o;
}

std::string Address() { return Text(kAddress).value_or(""); }

std::string Query() { return Text(kQuery).value_or(""); }

void ReplaceAddress(const std::string& address) { bubbles_page_replace_address(address.c_str()); }

void Navigate(const std::string& address) { bubbles_page_navigate(address.c_str()); }

std::optional<std::string> SessionGet(const std::string& key) { return Text(kSession, key); }

void SessionSet(const std::string& key, const std::string& value) {
    bubbles_page_session_set(key.c_str(), value.c_str());
}

void SessionRemove(const std::string& key) { bubbles_page_session_remove(key.c_str()); }

}  // namespace platform::page
