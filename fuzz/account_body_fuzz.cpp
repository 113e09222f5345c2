// The account service's request bodies, through the real routing, validation and store. The first byte
// picks the route (its top bit: no bearer token instead of the fixture account's); in the rest "$A",
// "$R", "$E" and "$P" stand for the fixture's access token, refresh token, address and password, so
// inputs reach the paths behind a valid token. Beyond the checks every answer passes, what an answer
// promises must hold: a new account signs in, a token opens /v1/me, a changed name reads back, a
// signed-out token stays out.
#include "account_fuzz.h"

namespace {

struct Route {
    const char* method;
    const char* target;
};
constexpr Route kRoutes[] = {{"POST", "/v1/signup"}, {"POST", "/v1/signin"}, {"POST", "/v1/signin/idp"},
                             {"GET", "/v1/me"},      {"PATCH", "/v1/me"},    {"POST", "/v1/token"},
                             {"POST", "/v1/signout"}};

std::string Expand(std::string body, const fuzz::AccountFixture& f) {
    const std::pair<const char*, std::string> names[] = {{"$A", f.access()},
                                                         {"$R", f.refresh()},
                                                         {"$E", fuzz::AccountFixture::kEmail},
                                                         {"$P", fuzz::AccountFixture::kPassword}};
    for (const auto& [name, value] : names) {
        for (size_t at = body.find(name); at != std::string::npos; at = body.find(name, at + value.size()))
            body.replace(at, 2, value);
    }
    return body;
}

std::string StringMember(const fuzz::json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzz::json;
    if (size == 0) return 0;
    fuzz::AccountFixture& f = fuzz::Accounts();
    f.Prepare();
    const Route route = kRoutes[(data[0] & 0x7f) % std::size(kRoutes)];
    const std::string bearer = (data[0] & 0x80) ? std::string() : "Bearer " + f.access();
    const std::string body = Expand(std::string(fuzz::Text(data + 1, size - 1)), f);
    const std::string path = route.target;
    const auto answer = f.Call(route.method, path, bearer, body);
    const json out = fuzz::AccountFixture::CheckAnswer(answer);
    const json in = json::parse(body, nullptr, false);

    FUZZ_CHECK(answer.status != 404 && answer.status != 405 && answer.status != 413);
    FUZZ_CHECK((answer.status == 201) == (path == "/v1/signup" && answer.status < 300));
    if (answer.status >= 300) return 0;
    FUZZ_CHECK(in.is_object() || std::string(route.method) == "GET");
    auto me = [&](const std::string& access) {
        const auto r = f.Call("GET", "/v1/me", "Bearer " + access, "");
        FUZZ_CHECK(r.status == 200);
        return json::parse(r.body);
    };

    if (path == "/v1/signup" || path == "/v1/signin") {
        // The tokens of a new or signed-in account open its profile; a new account signs in.
        const std::string access = StringMember(out, "accessToken");
        FUZZ_CHECK(!access.empty() && !StringMember(out, "refreshToken").empty());
        const json profile = me(access);
        FUZZ_CHECK(profile["userId"] == out["userId"]);
        if (path == "/v1/signup") {
            FUZZ_CHECK(profile["displayName"] == in["displayName"]);
            const auto again = f.Call("POST", "/v1/signin", "",
                                      json{{"email", in["email"]}, {"password", in["password"]}}.dump());
            FUZZ_CHECK(again.status == 200 || again.status == 429);
            if (again.status == 200) FUZZ_CHECK(json::parse(again.body)["userId"] == out["userId"]);
        }
    } else if (path == "/v1/me" && std::string(route.method) == "PATCH") {
        const json profile = me(f.access());
        for (const char* field : {"displayName", "photoUrl"}) {
            if (in.contains(field)) FUZZ_CHECK(profile[field] == in[field] && out[field] == in[field]);
        }
    } else if (path == "/v1/token") {
        me(StringMember(out, "accessToken"));
    } else if (path == "/v1/signout") {
        // A signed-out token refreshes nothing, now or later.
        const std::string token = StringMember(in, "refreshToken");
        FUZZ_CHECK(f.Call("POST", "/v1/token", "", json{{"refreshToken", token}}.dump()).status == 401);
        if (token == f.refresh()) {
            FUZZ_CHECK(f.Call("GET", "/v1/me", "Bearer " + f.access(), "").status == 401);
            f.FixtureRevoked();
        }
    } else if (path == "/v1/signin/idp") {
        FUZZ_CHECK(!StringMember(out, "accessToken").empty());
    }
    return 0;
}
