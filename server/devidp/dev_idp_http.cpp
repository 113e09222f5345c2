/*
 * Translates between Beast's HTTP messages and the provider's plain structs, so the provider
 * itself needs no knowledge of Beast. The request is copied field by field, handled synchronously,
 * and the answer is dressed with the headers a client or cache has to see.
 */
#include "devidp/dev_idp_http.h"

namespace server::devidp {

namespace http = boost::beast::http;

http::response<http::string_body> AnswerDevIdp(DevIdentityProvider& provider,
                                               const http::request<http::string_body>& request) {
    DevIdpRequest r;
    r.method = std::string(request.method_string());
    r.target = std::string(request.target());
    r.authorization = std::string(request[http::field::authorization]);
    r.contentType = std::string(request[http::field::content_type]);
    r.body = request.body();
    DevIdpResponse answer = provider.Handle(r);
    http::response<http::string_body> res{static_cast<http::status>(answer.status), request.version()};
    res.set(http::field::content_type, answer.contentType);
    // Codes and tokens must not be kept by any cache on the way.
    res.set(http::field::cache_control, "no-store");
    res.set(http::field::pragma, "no-cache");
    if (!answer.location.empty()) res.set(http::field::location, answer.location);
    // A 401 must carry a challenge header in HTTP.
    if (answer.status == 401) res.set(http::field::www_authenticate, "Bearer error=\"invalid_token\"");
    res.body() = std::move(answer.body);
    // Follows the client's wish, which the caller also uses to decide on closing.
    res.keep_alive(request.keep_alive());
    return res;
}

}  // namespace server::devidp
