/*
 * Sends finished matches and board queries to the account service and turns the raw HTTP answers
 * into results the game can act on. Both request methods fill an HttpRequest from the settings,
 * hand it to the client's own HttpClient and translate the answer in the callback, which runs from
 * Dispatch(). Status 0 stands for no answer at all and gets the reason "unreachable". A single
 * shared instance is made on demand and can be waited for.
 */
#include "net/leaderboard_client.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "net/http_client.h"
#include "net/wire/url_codec.h"

namespace platform {

using nlohmann::json;

namespace {

std::string Member(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// An absent or non-integer member counts as 0, which for a rank means none, since ranks start at
// 1.
long long Number(const json& j, const char* name) {
    const auto it = j.find(name);
    return it != j.end() && it->is_number_integer() ? it->get<long long>() : 0;
}

}  // namespace

SubmitResult ClassifySubmitAnswer(int status, const std::string& body, int retryAfterSec) {
    SubmitResult r;
    r.status = status;
    r.retryAfterSec = retryAfterSec;
    const json j = json::parse(body, nullptr, false);
    // A body that is no JSON object, such as a proxy's HTML page, is read as an empty object, so
    // the status alone decides.
    const json answer = j.is_object() ? j : json::object();
    if (status == 0) {
        r.outcome = SubmitOutcome::Retry;
        r.reason = "unreachable";
        return r;
    }
    // The names shift by one here: the service's "error" becomes our reason, and its "reason"
    // becomes our detail.
    r.reason = Member(answer, "error");
    r.detail = Member(answer, "reason");
    if (status >= 200 && status < 300) {
        r.outcome = SubmitOutcome::Recorded;
        r.rank = static_cast<int>(Number(answer, "rank"));
        r.best = Number(answer, "best");
        return r;
    }
    // A 404 without a readable error gives "http_404", so a failure always has a reason to log.
    if (r.reason.empty()) r.reason = "http_" + std::to_string(status);
    if (status == 401) {
        r.outcome = SubmitOutcome::SignIn;
    } else if (status == 429 || status >= 500) {
        r.outcome = SubmitOutcome::Retry;
    } else {
        // Takes every status left over, so a redirect such as 302 is refused as well.
        r.outcome = SubmitOutcome::Refused;
    }
    return r;
}

LeaderboardClient::LeaderboardClient() : http_(std::make_unique<HttpClient>()) {}

LeaderboardClient::LeaderboardClient(AuthServiceSettings settings)
    : settings_(std::move(settings)), http_(std::make_unique<HttpClient>()) {}

// Without fixed settings the stored ones are read again for each request, so a changed server
// address counts from the next request on.
AuthServiceSettings LeaderboardClient::Settings() const {
    return settings_ ? *settings_ : AuthServiceSettings::FromPrefs();
}

// Defined here because the header just declares HttpClient, and unique_ptr needs the complete type
// to delete it.
LeaderboardClient::~LeaderboardClient() = default;

void LeaderboardClient::Submit(const std::string& replayText, const std::string& bearer,
                               std::function<void(SubmitResult)> done) {
    const AuthServiceSettings settings = Settings();
    HttpRequest r;
    r.method = "POST";
    r.host = settings.host;
    r.port = settings.port;
    r.target = "/v1/scores";
    r.body = replayText;
    r.bearer = bearer;
    r.tls = settings.tls;
    r.caFile = settings.caFile;
    // The server plays the whole match again before it answers.
    r.timeoutSec = 30;
    // Has to come before Send, which takes the request over by move.
    AuthService::StartEmbeddedWhenRefused(settings, r);
    http_->Send(std::move(r), [done = std::move(done)](HttpResponse res) {
        done(ClassifySubmitAnswer(res.status, res.body, res.retryAfterSec));
    });
}

void LeaderboardClient::Fetch(const LeaderboardQuery& query, const std::string& bearer,
                              std::function<void(FetchResult)> done) {
    net::Params params = {{"mode", query.mode}, {"period", query.period}};
    if (!query.day.empty()) params.emplace_back("day", query.day);
    const AuthServiceSettings settings = Settings();
    HttpRequest r;
    r.method = "GET";
    r.host = settings.host;
    r.port = settings.port;
    r.target = net::AppendQuery("/v1/leaderboards", params);
    r.bearer = bearer;
    r.tls = settings.tls;
    r.caFile = settings.caFile;
    AuthService::StartEmbeddedWhenRefused(settings, r);
    http_->Send(std::move(r), [done = std::move(done)](HttpResponse res) {
        FetchResult f;
        f.status = res.status;
        if (res.status == 200) {
            // An unreadable board keeps status 200, so a caller must look at `board` and not at
            // the status to know whether it worked.
            f.board = ParseLeaderboard(res.body);
            if (!f.board) f.reason = "bad_answer";
        } else if (res.status == 0) {
            f.reason = "unreachable";
        } else {
            const json j = json::parse(res.body, nullptr, false);
            f.reason = j.is_object() ? Member(j, "error") : std::string();
            if (f.reason.empty()) f.reason = "http_" + std::to_string(res.status);
        }
        done(std::move(f));
    });
}

void LeaderboardClient::Dispatch() { http_->Dispatch(); }

bool LeaderboardClient::Idle() { return http_->Idle(); }

bool LeaderboardClient::InFlight() { return http_->InFlight(); }

namespace {
// Null until a board is first asked for through Shared(), so WaitForShared returns at once in a
// run that never did.
LeaderboardClient* sharedClient = nullptr;
}

LeaderboardClient& LeaderboardClient::Shared() {
    if (!sharedClient) sharedClient = new LeaderboardClient();
    return *sharedClient;
}

void LeaderboardClient::WaitForShared(double maxSec) {
    if (!sharedClient) return;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(maxSec);
    // Waits on InFlight() and not on Idle(): answers already received need Dispatch(), which
    // cannot run on a thread blocked here.
    while (sharedClient->InFlight() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

}  // namespace platform
