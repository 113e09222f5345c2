#include "web/web_http.h"

namespace server::web {

namespace http = boost::beast::http;

WebRequest ToWebRequest(const http::request<http::string_body>& request) {
    WebRequest r;
    r.method = std::string(request.method_string());
    r.target = std::string(request.target());
    r.acceptEncoding = std::string(request[http::field::accept_encoding]);
    r.ifNoneMatch = std::string(request[http::field::if_none_match]);
    return r;
}

WebResponse ToWebResponse(WebAnswer answer, unsigned version, bool keepAlive) {
    WebResponse res{static_cast<http::status>(answer.status), version};
    res.set(http::field::server, "bubbles-server");
    if (!answer.contentType.empty()) res.set(http::field::content_type, answer.contentType);
    // Browsers must take the types as given (a .data file is never a script).
    res.set("X-Content-Type-Options", "nosniff");
    if (!answer.cacheControl.empty()) res.set(http::field::cache_control, answer.cacheControl);
    if (!answer.etag.empty()) res.set(http::field::etag, answer.etag);
    if (answer.varyOnEncoding) res.set(http::field::vary, "Accept-Encoding");
    if (!answer.contentEncoding.empty()) res.set(http::field::content_encoding, answer.contentEncoding);
    if (!answer.location.empty()) res.set(http::field::location, answer.location);
    if (!answer.allow.empty()) res.set(http::field::allow, answer.allow);
    // A 304 has no body and names no length; a HEAD answer names the length it would have sent.
    if (answer.status != 304) res.content_length(answer.body ? answer.body->size() : 0);
    if (!answer.headOnly) res.body().bytes = std::move(answer.body);
    res.keep_alive(keepAlive);
    return res;
}

}  // namespace server::web
