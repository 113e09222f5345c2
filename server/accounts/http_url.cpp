#include "accounts/http_url.h"

#include <algorithm>
#include <cctype>

namespace server::accounts {

std::optional<HttpUrl> ParseHttpUrl(const std::string& url) {
    const auto schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    HttpUrl out;
    out.scheme = url.substr(0, schemeEnd);
    std::transform(out.scheme.begin(), out.scheme.end(), out.scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (out.scheme != "http" && out.scheme != "https") return std::nullopt;
    if (url.find('#') != std::string::npos) return std::nullopt;
    const std::size_t hostStart = schemeEnd + 3;
    const std::size_t pathStart = url.find_first_of("/?", hostStart);
    const std::string authority =
        url.substr(hostStart, pathStart == std::string::npos ? std::string::npos : pathStart - hostStart);
    out.target = pathStart == std::string::npos ? "/" : url.substr(pathStart);
    if (out.target[0] == '?') out.target = "/" + out.target;
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    if (authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        out.host = authority.substr(1, close - 1);
        const std::string rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') return std::nullopt;
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        out.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (out.host.empty()) return std::nullopt;
    out.port = out.scheme == "https" ? 443 : 80;
    if (!portText.empty()) {
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); })) {
            return std::nullopt;
        }
        out.port = std::stoi(portText);
        if (out.port < 1 || out.port > 65535) return std::nullopt;
    }
    for (unsigned char c : url) {
        if (c <= ' ' || c >= 0x7f) return std::nullopt;
    }
    return out;
}

std::string UrlEncode(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> UrlDecode(const std::string& text) {
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[i + 1]);
            const int lo = hexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::map<std::string, std::string>> ParseForm(const std::string& text) {
    std::map<std::string, std::string> out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const auto end = std::min(text.find('&', start), text.size());
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            const auto name = UrlDecode(pair.substr(0, eq));
            const auto value = UrlDecode(eq == std::string::npos ? std::string() : pair.substr(eq + 1));
            if (!name || !value) return std::nullopt;
            if (!out.emplace(*name, *value).second) return std::nullopt;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace server::accounts
