#pragma once
// The two request headers a static file answer depends on, read by their grammar (RFC 9110).
#include <string_view>

namespace server::web {

// True when `Accept-Encoding` allows gzip: named (or "x-gzip") with a weight above 0, or not named while
// "*" has one. An empty or missing header, a malformed weight, or "gzip;q=0" mean no.
bool AcceptsGzip(std::string_view acceptEncoding);

// True when `If-None-Match` is "*" or lists `etag` (a quoted strong tag), compared weakly as the header
// requires (a W/ prefix does not matter).
bool NoneMatchLists(std::string_view ifNoneMatch, std::string_view etag);

}  // namespace server::web
