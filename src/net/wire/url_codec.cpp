/*
 * Splits http(s) addresses into parts and converts query and form text to and from name/value
 * pairs. Reading goes through EachPair, which cuts the text at '&' and '=' first and decodes each
 * piece afterwards, so an encoded separator inside a value survives. ParseQuery and ParseForm
 * differ only in the callback they hand it: one skips bad pairs, the other stops at the first.
 * Writing goes from AppendQuery through EncodeParams to UrlEncode. The functions keep no state
 * between calls.
 */
#include "net/wire/url_codec.h"

#include <cctype>
#include <cstdlib>

namespace platform::net {

namespace {

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Gives 0 to 15, or -1 for a character that is no hex digit, which UrlDecode turns into a refusal.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Calls `take(name, value)` for each non-empty "name=value" pair, each decoded (nullopt for a broken
// escape); false as soon as `take` answers false.
template <typename Take>
bool EachPair(std::string_view text, Take&& take) {
    // For "a=1&&b" this takes ("a", "1"), skips the empty part, then takes ("b", ""): a name
    // without '=' gets an empty value. A part such as "=x" still reaches `take`, with an empty
    // name.
    while (!text.empty()) {
        const auto amp = text.find('&');
        const std::string_view part = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (part.empty()) continue;
        const auto eq = part.find('=');
        if (!take(UrlDecode(part.substr(0, eq)),
                  UrlDecode(eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1)))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<Url> ParseUrl(const std::string& address) {
    const auto schemeEnd = address.find("://");
    if (schemeEnd == std::string::npos) return std::nullopt;
    Url url;
    url.scheme = Lower(address.substr(0, schemeEnd));
    if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
    std::string rest = address.substr(schemeEnd + 3);
    // The fragment goes first, so a '/', '?' or '@' inside it cannot affect the splitting below.
    if (const auto hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
    const auto pathStart = rest.find_first_of("/?");
    std::string authority = rest.substr(0, pathStart);
    url.target = pathStart == std::string::npos ? "/" : rest.substr(pathStart);
    if (url.target.front() == '?') url.target.insert(0, "/");
    // Credentials in an address are never used.
    if (authority.find('@') != std::string::npos) return std::nullopt;
    std::string portText;
    // An IPv6 literal holds colons itself, so the port is looked for only after the closing
    // bracket: "[::1]:8080" gives host "::1" and port 8080.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) return std::nullopt;
        url.host = authority.substr(1, close - 1);
        const std::string after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return std::nullopt;
            portText = after.substr(1);
        }
    } else {
        // An unbracketed host holds no colon: "a:b:80" is no address.
        const auto colon = authority.find(':');
        url.host = authority.substr(0, colon);
        if (colon != std::string::npos) portText = authority.substr(colon + 1);
    }
    if (url.host.empty()) return std::nullopt;
    url.host = Lower(url.host);
    if (portText.empty()) {
        url.port = url.scheme == "https" ? 443 : 80;
    } else {
        // At most five digits keeps the number within int for atoi; the range check then refuses 0
        // and values such as 65536. A bare trailing colon leaves portText empty and gets the
        // scheme's default port.
        if (portText.size() > 5 || portText.find_first_not_of("0123456789") != std::string::npos)
            return std::nullopt;
        url.port = std::atoi(portText.c_str());
        if (url.port <= 0 || url.port > 65535) return std::nullopt;
    }
    const auto q = url.target.find('?');
    url.path = url.target.substr(0, q);
    url.query = q == std::string::npos ? std::string() : url.target.substr(q + 1);
    return url;
}

std::string UrlEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() * 3);
    for (const char ch : text) {
        // The unsigned value matters twice: isalnum is undefined for negative arguments, and a
        // negative char would index outside `hex`. Byte 0x2F ('/') becomes "%2F", from 2 and 15.
        const auto c = static_cast<unsigned char>(ch);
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

std::optional<std::string> UrlDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the text: in "%41" i + 2 is 2 and the size 3, so it
            // passes, while "%4" is refused.
            if (i + 2 >= text.size()) return std::nullopt;
            const int hi = HexValue(text[i + 1]);
            const int lo = HexValue(text[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string EncodeParams(const Params& params) {
    std::string out;
    for (const auto& [name, value] : params) {
        // Even a pair with an empty name and value writes "=", so `out` is empty only before the
        // first pair.
        if (!out.empty()) out += '&';
        out += UrlEncode(name) + "=" + UrlEncode(value);
    }
    return out;
}

std::map<std::string, std::string> ParseQuery(std::string_view query) {
    std::map<std::string, std::string> out;
    EachPair(query, [&out](const std::optional<std::string>& name, const std::optional<std::string>& value) {
        // emplace leaves an existing entry alone, which is what keeps the first value of a
        // repeated name.
        if (name && value && !name->empty()) out.emplace(*name, *value);
        return true;
    });
    return out;
}

std::optional<std::map<std::string, std::string>> ParseForm(std::string_view text) {
    std::map<std::string, std::string> out;
    const bool whole = EachPair(
        text, [&out](const std::optional<std::string>& name, const std::optional<std::string>& value) {
            // False for a broken escape or for a name already in the map, which ends EachPair:
            // "a=1&a=2" fails at its second pair. Unlike ParseQuery, an empty name is accepted.
            return name && value && out.emplace(*name, *value).second;
        });
    if (!whole) return std::nullopt;
    return out;
}

std::string AppendQuery(const std::string& base, const Params& params) {
    // No pairs means no dangling '?' or '&' after the base.
    if (params.empty()) return base;
    const char joint = base.find('?') == std::string::npos ? '?' : '&';
    return base + joint + EncodeParams(params);
}

}  // namespace platform::net
