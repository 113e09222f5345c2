#pragma once
// Which file of the web build a request target names, read strictly: nothing outside the build's folder
// can be named, whatever the escapes.
#include <string>
#include <string_view>

namespace server::web {

struct WebTarget {
    enum class Kind {
        NotWeb,      // another service's target
        Redirect,    // to `location`
        File,        // `path`, relative to the build's folder, '/' between names
        BadRequest,  // a malformed or forbidden escape, a "." or ".." name, a backslash
        NotFound,    // a folder
    };
    Kind kind = Kind::NotWeb;
    std::string path;
    std::string location;
    bool permanent = false;  // for a redirect: 301 rather than 302
};

inline constexpr std::string_view kWebPrefix = "/play/";
inline constexpr std::string_view kWebIndex = "bubbles.html";

// `/` and `/play` redirect to `/play/`, which is `bubbles.html`; `/play/NAME...` is that file. The
// query is ignored.
WebTarget ParseWebTarget(std::string_view target);

}  // namespace server::web
