/*
 * Decides from two request headers whether an answer may be gzipped and whether the client already
 * holds the current version. Both parsers walk string_views over the caller's text from left to
 * right, cutting off what they have read, and build no strings.
 */
#include "web/request_headers.h"

#include <optional>

namespace server::web {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// A qvalue in thousandths: "0", "0.5", "1.000"; nullopt when it is not one.
std::optional<int> ParseQValue(std::string_view q) {
    if (q.empty() || (q[0] != '0' && q[0] != '1')) return std::nullopt;
    int value = (q[0] - '0') * 1000;
    if (q.size() == 1) return value;
    // Five characters allow three decimals, as in "0.125". A bare "1." passes too, as the loop
    // then has no digits to read.
    if (q[1] != '.' || q.size() > 5) return std::nullopt;
    int scale = 100;
    for (const char c : q.substr(2)) {
        if (c < '0' || c > '9') return std::nullopt;
        // "0.25" gives 0 + 2 * 100 + 5 * 10 = 250.
        value += (c - '0') * scale;
        scale /= 10;
    }
    // Catches values such as "1.001", which adds up to 1001.
    if (value > 1000) return std::nullopt;
    return value;
}

// The weight of one list element's parameters (";q=0.5"); 1000 without one, 0 when malformed.
int Weight(std::string_view params) {
    int weight = 1000;
    while (!params.empty()) {
        // params begins with its own semicolon, so the search for the next starts at 1. For
        // ";q=0.5;x=1" the first turn sets 500 and the second skips x.
        const std::size_t semi = params.find(';', 1);
        std::string_view param = Trim(params.substr(1, semi == std::string_view::npos ? semi : semi - 1));
        params = semi == std::string_view::npos ? std::string_view() : params.substr(semi);
        const std::size_t eq = param.find('=');
        if (eq == std::string_view::npos) return 0;
        if (!SameLetters(Trim(param.substr(0, eq)), "q")) continue;
        const auto q = ParseQValue(Trim(param.substr(eq + 1)));
        if (!q) return 0;
        weight = *q;
    }
    return weight;
}

}  // namespace

// A weight for gzip itself outranks the one for "*", whatever their order: "gzip;q=0, *" ends with
// 0 and 1000 and the answer is no. When a coding is repeated, the last weight counts.
bool AcceptsGzip(std::string_view acceptEncoding) {
    std::optional<int> gzip;
    std::optional<int> any;
    while (!acceptEncoding.empty()) {
        const std::size_t comma = acceptEncoding.find(',');
        const std::string_view element = acceptEncoding.substr(0, comma);
        acceptEncoding =
            comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
        const std::size_t semi = element.find(';');
        const std::string_view coding = Trim(element.substr(0, semi));
        const int weight = semi == std::string_view::npos ? 1000 : Weight(element.substr(semi));
        if (SameLetters(coding, "gzip") || SameLetters(coding, "x-gzip")) {
            gzip = weight;
        } else if (coding == "*") {
            any = weight;
        }
    }
    if (gzip) return *gzip > 0;
    return any && *any > 0;
}

// For W/"a", "b" and the tag "b", the prefix is dropped, "a" differs and is cut off, then the
// comma and blank are skipped and "b" matches. The quotes are part of the comparison, so etag must
// include them.
bool NoneMatchLists(std::string_view ifNoneMatch, std::string_view etag) {
    std::string_view rest = Trim(ifNoneMatch);
    if (rest == "*") return true;
    while (!rest.empty()) {
        while (!rest.empty() && (IsBlank(rest.front()) || rest.front() == ',')) rest.remove_prefix(1);
        if (rest.empty()) break;
        if (rest.substr(0, 2) == "W/") rest.remove_prefix(2);
        // An element without quotes ends the search, as there is no telling where the next one
        // starts.
        if (rest.empty() || rest.front() != '"') return false;
        // Looking for the closing quote rather than a comma keeps tags that contain commas whole.
        const std::size_t close = rest.find('"', 1);
        if (close == std::string_view::npos) return false;
        if (rest.substr(0, close + 1) == etag) return true;
        rest.remove_prefix(close + 1);
    }
    return false;
}

}  // namespace server::web
