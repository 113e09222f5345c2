#include "web/web_target.h"

namespace server::web {

namespace {

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

WebTarget Bad() { return {WebTarget::Kind::BadRequest, {}, {}, false}; }

}  // namespace

WebTarget ParseWebTarget(std::string_view target) {
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/") return {WebTarget::Kind::Redirect, {}, std::string(kWebPrefix), false};
    if (path == kWebPrefix.substr(0, kWebPrefix.size() - 1)) {
        return {WebTarget::Kind::Redirect, {}, std::string(kWebPrefix), true};
    }
    if (path.substr(0, kWebPrefix.size()) != kWebPrefix) return {};
    const std::string_view rest = path.substr(kWebPrefix.size());
    if (rest.empty()) return {WebTarget::Kind::File, std::string(kWebIndex), {}, false};

    // Escapes of the characters that structure a path ('/', '\', '.') and of control characters are
    // refused rather than decoded: no file of a build needs them, and decoding them is how paths escape.
    std::string decoded;
    decoded.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        char c = rest[i];
        if (c == '%') {
            if (i + 2 >= rest.size()) return Bad();
            const int hi = HexValue(rest[i + 1]);
            const int lo = HexValue(rest[i + 2]);
            if (hi < 0 || lo < 0) return Bad();
            c = static_cast<char>(hi * 16 + lo);
            i += 2;
            if (c == '/' || c == '\\' || c == '.') return Bad();
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f || c == '\\') return Bad();
        decoded += c;
    }

    // Every name must be a plain one; an empty name (a trailing '/', or "//") names a folder at best.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = decoded.find('/', start);
        const std::string_view name = std::string_view(decoded).substr(
            start, end == std::string::npos ? std::string::npos : end - start);
        if (name == "." || name == "..") return Bad();
        if (name.empty()) return {WebTarget::Kind::NotFound, {}, {}, false};
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return {WebTarget::Kind::File, std::move(decoded), {}, false};
}

}  // namespace server::web
