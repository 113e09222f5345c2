// The account service's HTTP requests as bubbles-server reads them: Beast's request parser with the
// connection's body limit, the connection's hand-over to the account service (ToAccountRequest), the
// bearer reading of the Authorization header, and the service's answer. The input is the raw request,
// head and body; "$A" in it stands for the fixture account's access token.
#include <boost/beast/core.hpp>

#include "account_fuzz.h"
#include "accounts/account_http.h"

namespace {

namespace http = boost::beast::http;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

void CheckBearer(const std::string& authorization) {
    namespace accounts = server::accounts;
    const auto token = accounts::BearerToken(authorization);
    const bool scheme = authorization.size() > 7 && Lower(authorization.substr(0, 7)) == "bearer ";
    if (!token) {
        // Refused only for another scheme or a token of nothing but blanks.
        FUZZ_CHECK(!scheme || std::all_of(authorization.begin() + 7, authorization.end(), IsBlank));
        return;
    }
    FUZZ_CHECK(scheme);
    FUZZ_CHECK(!token->empty() && !IsBlank(token->front()) && !IsBlank(token->back()));
    FUZZ_CHECK(authorization.find(*token, 7) != std::string::npos);
    FUZZ_CHECK(accounts::BearerToken("Bearer " + *token) == token);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::AccountFixture& f = fuzz::Accounts();
    f.Prepare();
    std::string raw(fuzz::Text(data, size));
    for (size_t at = raw.find("$A"); at != std::string::npos; at = raw.find("$A", at + f.access().size()))
        raw.replace(at, 2, f.access());

    http::request_parser<http::string_body> parser;
    parser.body_limit(server::accounts::kMaxAccountBodyBytes);
    boost::beast::error_code ec;
    size_t used = 0;
    while (used < raw.size() && !parser.is_done()) {
        const size_t n = parser.put(boost::asio::buffer(raw.data() + used, raw.size() - used), ec);
        if (ec == http::error::need_more) ec = {};
        if (ec || n == 0) break;
        used += n;
    }
    if (!ec && !parser.is_done() && used == raw.size()) {
        parser.put_eof(ec);
        if (ec == http::error::partial_message) return 0;  // the connection waits for the rest
    }
    if (ec == http::error::body_limit) {
        // The connection answers this one itself, before the service.
        FUZZ_CHECK(
            fuzz::AccountFixture::CheckAnswer(server::accounts::AccountService::TooLarge()).is_object());
        return 0;
    }
    if (ec || !parser.is_done()) return 0;

    const bool hasLength = parser.content_length().has_value();
    const std::uint64_t length = hasLength ? *parser.content_length() : 0;
    const server::accounts::HttpRequest request = parser.release();
    FUZZ_CHECK(request.body().size() <= server::accounts::kMaxAccountBodyBytes);
    FUZZ_CHECK(!hasLength || request.body().size() == length);

    const auto r = server::accounts::ToAccountRequest(request);
    const std::string target(request.target());
    FUZZ_CHECK(r.has_value() == (target.rfind("/v1/", 0) == 0));
    if (!r) return 0;
    FUZZ_CHECK(r->target == target && r->body == request.body());
    FUZZ_CHECK(r->method == std::string(request.method_string()));
    FUZZ_CHECK(r->authorization == std::string(request[http::field::authorization]));
    CheckBearer(r->authorization);

    const auto answer = f.Call(r->method, r->target, r->authorization, r->body);
    // The query string never changes the route.
    const std::string path = target.substr(0, target.find('?'));
    if (path == "/v1/me" && r->method == "GET") {
        const auto token = server::accounts::BearerToken(r->authorization);
        FUZZ_CHECK((answer.status == 200) == (token && *token == f.access()));
    }
    if (answer.status == 404) {
        for (const char* known :
             {"/v1/signup", "/v1/signin", "/v1/signin/idp", "/v1/me", "/v1/token", "/v1/signout"})
            FUZZ_CHECK(path != known);
    }
    return 0;
}
