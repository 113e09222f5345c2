/*
 * Decides whether an access token is good by asking the provider over HTTP, and turns the answer
 * into an identity. When an app check is configured it runs first, and its failure ends the check
 * before the user info is fetched. Refusals become Invalid, while answers that settle nothing
 * become Unreachable, so callers can tell a bad token from a provider problem.
 */
#include "accounts/userinfo_checker.h"

#include <nlohmann/json.hpp>

#include "accounts/http_url.h"

namespace server::accounts {

using nlohmann::json;

UserinfoChecker::UserinfoChecker(std::string userinfoUrl, HttpFetch fetch,
                                 std::optional<AppTokenCheck> appCheck)
    : url_(std::move(userinfoUrl)), fetch_(std::move(fetch)), appCheck_(std::move(appCheck)) {}

// Needs appCheck_ to be set, which Check tests before calling.
ProviderCheck UserinfoChecker::CheckApp(const std::string& accessToken, std::string& userId) {
    // A configured address may already carry a query: "/check" continues with "?input_token=",
    // "/check?v=1" with "&input_token=".
    const std::string joiner = appCheck_->url.find('?') == std::string::npos ? "?" : "&";
    const auto answer = FetchUrl(fetch_, appCheck_->url + joiner + "input_token=" + UrlEncode(accessToken) +
                                             "&access_token=" + UrlEncode(appCheck_->appToken));
    // A 400 goes on to the body, which may still hold a usable "data" object. Status 0 means no
    // HTTP answer, so the fetch error is reported instead.
    if (answer.status != 200 && answer.status != 400) {
        return {CheckStatus::Unreachable,
                {},
                "token check: " + (answer.status ? std::to_string(answer.status) : answer.error)};
    }
    // With exceptions off, malformed JSON gives a discarded value that fails the object tests
    // below.
    const json doc = json::parse(answer.body, nullptr, false);
    const json data = doc.is_object() && doc.contains("data") ? doc["data"] : json();
    if (!data.is_object()) {
        return {answer.status == 400 ? CheckStatus::Invalid : CheckStatus::Unreachable,
                {},
                "token check unusable"};
    }
    // A missing or non-boolean flag counts as not valid.
    const auto valid = data.find("is_valid");
    if (valid == data.end() || !valid->is_boolean() || !valid->get<bool>())
        return {CheckStatus::Invalid, {}, "token not valid"};
    // The id is accepted as a string or an integer, so 123 and "123" compare equal. Any other type
    // becomes empty and differs from every non-empty configured id.
    const auto app = data.find("app_id");
    const std::string appId = app == data.end()          ? std::string()
                              : app->is_string()         ? app->get<std::string>()
                              : app->is_number_integer() ? std::to_string(app->get<long long>())
                                                         : std::string();
    if (appId != appCheck_->appId) return {CheckStatus::Invalid, {}, "token issued to another app"};
    // The user id is optional here; without one, userId stays empty and Check skips its
    // comparison.
    const auto user = data.find("user_id");
    if (user != data.end() && user->is_string()) userId = user->get<std::string>();
    if (user != data.end() && user->is_number_integer()) userId = std::to_string(user->get<long long>());
    return {CheckStatus::Verified, {}, {}};
}

ProviderCheck UserinfoChecker::Check(const std::string& accessToken) {
    // A token that could not be a header value is no token; it never reaches the provider.
    for (unsigned char c : accessToken) {
        if (c <= ' ' || c >= 0x7f)
            return {CheckStatus::Invalid, {}, "token has blanks or control characters"};
    }
    std::string appUser;
    if (appCheck_) {
        ProviderCheck app = CheckApp(accessToken, appUser);
        if (app.status != CheckStatus::Verified) return app;
    }
    const auto answer = FetchUrl(fetch_, url_, accessToken);
    if (answer.status == 400 || answer.status == 401 || answer.status == 403) {
        return {
            CheckStatus::Invalid, {}, "provider refused the token (" + std::to_string(answer.status) + ")"};
    }
    // Other statuses, such as 500, say nothing about the token itself, so they are not reported as
    // Invalid.
    if (answer.status != 200) {
        return {CheckStatus::Unreachable,
                {},
                "user info: " + (answer.status ? std::to_string(answer.status) : answer.error)};
    }
    const json info = json::parse(answer.body, nullptr, false);
    if (!info.is_object()) return {CheckStatus::Unreachable, {}, "user info unusable"};
    // Reads a field as text, turning an integer id such as 42 into "42"; missing fields and other
    // types give an empty string.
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
    // Both answers must describe one user, or the app check would vouch for somebody else.
    if (!appUser.empty() && appUser != check.identity.subject) {
        return {CheckStatus::Invalid, {}, "token check and user info name different users"};
    }
    check.status = CheckStatus::Verified;
    check.identity.email = text("email");
    // Only a JSON true counts; the string "true" leaves the email unverified.
    const auto verified = info.find("email_verified");
    check.identity.emailVerified = verified != info.end() && verified->is_boolean() && verified->get<bool>();
    check.identity.name = text("name");
    // The picture is taken only as a plain string; an object in its place is ignored.
    const auto picture = info.find("picture");
    if (picture != info.end() && picture->is_string()) check.identity.picture = picture->get<std::string>();
    return check;
}

}  // namespace server::accounts
