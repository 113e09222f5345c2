/*
 * Copies what the account service needs out of the Beast request, and leaves any target that does
 * not start with /v1/ to the caller.
 */
#include "accounts/account_http.h"

namespace server::accounts {

std::optional<AccountRequest> ToAccountRequest(const HttpRequest& request) {
    std::string target(request.target());
    if (target.rfind("/v1/", 0) != 0) return std::nullopt;
    AccountRequest r;
    r.method = std::string(request.method_string());
    r.target = std::move(target);
    r.authorization = std::string(request[boost::beast::http::field::authorization]);
    r.body = request.body();
    return r;
}

}  // namespace server::accounts
