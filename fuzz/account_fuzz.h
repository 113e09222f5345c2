#pragma once
// The account service on an in-memory SQLite store with the password hash at libsodium's floor (so a
// fuzz run reaches its sign-ups and sign-ins by the million; the server keeps its own cost), plus one
// signed-up account whose tokens an input may name, and the checks every answer must pass.
#include <nlohmann/json.hpp>
#include <set>

#include "accounts/account_service.h"
#include "accounts/sqlite_account_store.h"
#include "fuzz_support.h"

namespace fuzz {

using nlohmann::json;
using server::accounts::AccountRequest;
using server::accounts::AccountResponse;

class AccountFixture {
  public:
    static constexpr const char* kEmail = "fixture@example.org";
    static constexpr const char* kPassword = "correct horse";

    AccountFixture() { Reset(); }

    AccountResponse Call(const std::string& method, const std::string& target,
                         const std::string& authorization, const std::string& body) {
        AccountResponse r =
            service_->Handle(AccountRequest{method, target, authorization, body, "127.0.0.1"});
        CheckAnswer(r);
        return r;
    }

    // The fixture account's tokens, good at the start of every input.
    const std::string& access() const { return access_; }
    const std::string& refresh() const { return refresh_; }

    // Between inputs: a fresh store now and then, so the users an input signs up do not pile up, and
    // after an input revoked the fixture's tokens.
    void Prepare() {
        if (++calls_ >= kResetEvery || stale_) Reset();
    }
    void FixtureRevoked() { stale_ = true; }

    // Every answer: a known status, a JSON object, an error reason when it refuses.
    static json CheckAnswer(const AccountResponse& r) {
        static const std::set<int> statuses = {200, 201, 400, 401, 404, 405, 409, 413, 429};
        if (!statuses.count(r.status)) std::fprintf(stderr, "status %d: %s\n", r.status, r.body.c_str());
        FUZZ_CHECK(statuses.count(r.status));
        const json body = json::parse(r.body, nullptr, false);
        FUZZ_CHECK(body.is_object());
        if (r.status >= 400) FUZZ_CHECK(body.contains("error") && body["error"].is_string());
        FUZZ_CHECK((r.status == 429) == (r.retryAfterSec > 0));
        return body;
    }

  private:
    static constexpr int kResetEvery = 20000;

    void Reset() {
        calls_ = 0;
        stale_ = false;
        std::string error;
        auto store = server::accounts::SqliteAccountStore::Open(":memory:", error);
        FUZZ_CHECK(store);
        server::accounts::AccountOptions options;
        options.hashCost = {1, 8 * 1024};
        service_ = std::make_unique<server::accounts::AccountService>(std::move(store), options);
        const AccountResponse up =
            Call("POST", "/v1/signup", "",
                 json{{"email", kEmail}, {"password", kPassword}, {"displayName", "Fixture"}}.dump());
        FUZZ_CHECK(up.status == 201);
        TakeTokens(up);
    }

    void TakeTokens(const AccountResponse& r) {
        const json j = json::parse(r.body);
        access_ = j["accessToken"];
        refresh_ = j["refreshToken"];
    }

    std::unique_ptr<server::accounts::AccountService> service_;
    std::string access_, refresh_;
    int calls_ = 0;
    bool stale_ = false;
};

inline AccountFixture& Accounts() {
    static AccountFixture* fixture = [] {
        QuietLog();
        FUZZ_CHECK(server::accounts::InitCrypto());
        return new AccountFixture();
    }();
    return *fixture;
}

}  // namespace fuzz
