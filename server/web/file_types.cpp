/*
 * Maps a file name to its content type and to whether gzip is worth trying, by looking up the last
 * extension in a fixed table.
 */
#include "web/file_types.h"

#include <array>

namespace server::web {

namespace {

struct Known {
    std::string_view extension;
    std::string_view contentType;
    bool compressible;
};

// application/wasm is what lets the browser compile the code while it streams in.
constexpr std::array<Known, 13> kKnown{{
    {"html", "text/html; charset=utf-8", true},
    {"htm", "text/html; charset=utf-8", true},
    {"js", "text/javascript", true},
    {"mjs", "text/javascript", true},
    {"wasm", "application/wasm", true},
    {"data", "application/octet-stream", true},
    {"json", "application/json", true},
    {"webmanifest", "application/manifest+json", true},
    {"css", "text/css; charset=utf-8", true},
    {"svg", "image/svg+xml", true},
    {"txt", "text/plain; charset=utf-8", true},
    {"png", "image/png", false},
    {"ico", "image/x-icon", false},
}};

}  // namespace

// For "a/B.min.JS" the folder is cut off, the last dot gives "JS", lowering gives "js", and the
// table answers text/javascript. Only the name is lowered, so table entries must be in lower case.
FileType FileTypeOf(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    // A leading dot does not start an extension: ".html" falls through to the default.
    if (dot != std::string_view::npos && dot > 0) {
        std::string extension(name.substr(dot + 1));
        for (char& c : extension) {
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        for (const Known& k : kKnown) {
            if (k.extension == extension) return {std::string(k.contentType), k.compressible};
        }
    }
    return {"application/octet-stream", false};
}

}  // namespace server::web
