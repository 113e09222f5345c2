#include "accounts/userinfo_checker.h"

#include <nlohmann/json.hpp>

namespace server::accounts {

using nlohmann::json;

UserinfoChecker::UserinfoChecker(std::string userinfoUrl, HttpFetch fetch)
    : url_(std::move(userinfoUrl)), fetch_(std::move(fetch)) {}

ProviderCheck UserinfoChecker::Check(const std::string& accessToken) {
    // A token that could not be a header value is no token; it never reaches the provider.
    for (unsigned char c : accessToken) {
        if (c <= ' ' || c >= 0x7f)
            return {CheckStatus::Invalid, {}, "token has blanks or control characters"};
    }
    const auto answer = FetchUrl(fetch_, url_, accessToken);
    if (answer.status == 400 || answer.status == 401 || answer.status == 403) {
        return {
            CheckStatus::Invalid, {}, "provider refused the token (" + std::to_string(answer.status) + ")"};
    }
    if (answer.status != 200) {
        return {CheckStatus::Unreachable,
                {},
                "user info: " + (answer.status ? std::to_string(answer.status) : answer.error)};
    }
    const json info = json::parse(answer.body, nullptr, false);
    if (!info.is_object()) return {CheckStatus::Unreachable, {}, "user info unusable"};
    auto text = [&](const char* name) {
        const auto it = info.find(name);
        if (it == info.end()) return std::string();
        if (it->is_string()) return it->get<std::string>();
        if (it->is_number_integer()) return std::to_string(it->get<long long>());
        return std::string();
    };
    ProviderCheck check;
    // OpenID's user info names the user `sub`; the Graph API's /me names it `id`.
    check.identity.subject = text("sub").empty() ? text("id") : text("sub");
    if (check.identity.subject.empty()) return {CheckStatus::Unreachable, {}, "user info without a user id"};
    check.status = CheckStatus::Verified;
    check.identity.email = text("email");
    const auto verified = info.find("email_verified");
    check.identity.emailVerified = verified != info.end() && verified->is_boolean() && verified->get<bool>();
    check.identity.name = text("name");
    const auto picture = info.find("picture");
    if (picture != info.end() && picture->is_string()) check.identity.picture = picture->get<std::string>();
    return check;
}

}  // namespace server::accounts
