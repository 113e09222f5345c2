/*
 * Answers score submissions and leaderboard requests over a ScoreStore. A submission passes the
 * cheap checks first (account, size, shape, already filed, rules, day, rate limit), then the
 * costly replay, and is filed only if the verifier's result matches the claim. Known and Filed
 * answer for games already stored, so a retry is not played again. A leaderboard request is turned
 * into one BoardQuery, by day column or by acceptance time. Stop makes stopFd_ readable, which the
 * verifier options carry as their cancel descriptor.
 */
#include "accounts/score_service.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <limits>
#include <nlohmann/json.hpp>

#include "accounts/http_url.h"
#include "accounts/replay_claim.h"
#include "accounts/utc_calendar.h"

namespace server::accounts {

using nlohmann::json;

namespace {

constexpr std::int64_t kMinuteMs = 60 * 1000;
constexpr std::int64_t kEndOfTime = std::numeric_limits<std::int64_t>::max();
// Accounts with a submission window open (some MiB at most).
constexpr std::size_t kMaxLimitedAccounts = 65536;
// How long a client waits before it submits again when the verifier cannot run now.
constexpr int kVerifierRetrySec = 5;
constexpr int kBoardSize = 100;

AccountResponse Error(int status, const std::string& reason) {
    return {status, json{{"error", reason}}.dump(), 0};
}

// Without a '?' find gives npos, and substr then takes the whole target.
std::string PathOf(const std::string& target) { return target.substr(0, target.find('?')); }

// The board a filed score counts on: a daily score on its day's board, any other on its mode's all-time one.
BoardQuery BoardOf(const ScoreRecord& r) {
    BoardQuery q;
    q.mode = r.mode;
    q.day = r.day;
    q.fromMs = 0;
    q.toMs = kEndOfTime;
    q.me = r.userId;
    return q;
}

}  // namespace

// Members are initialised in the order the class declares them, so options_ must stay ahead of
// submissions_, which reads the limit from it. The cancel descriptor can be filled in only in the
// body, once stopFd_ exists.
ScoreService::ScoreService(std::unique_ptr<ScoreStore> store, ScoreOptions options)
    : store_(std::move(store)),
      options_(std::move(options)),
      submissions_(options_.submissionsPerMinute, kMinuteMs, kMaxLimitedAccounts),
      stopFd_(eventfd(0, EFD_CLOEXEC)) {
    options_.verifier.cancelFd = stopFd_;
}

ScoreService::~ScoreService() {
    if (stopFd_ >= 0) close(stopFd_);
}

void ScoreService::Stop() {
    // An eventfd takes exactly eight bytes per write. This class never reads the counter back, so
    // the descriptor stays readable and later verifications see the stop as well.
    const std::uint64_t one = 1;
    if (stopFd_ >= 0 && write(stopFd_, &one, sizeof one) < 0) Log("cannot signal the verifiers to stop");
}

bool ScoreService::Serves(const std::string& path) {
    const std::string p = PathOf(path);
    return p == "/v1/scores" || p == "/v1/leaderboards";
}

bool ScoreService::Verifies(const AccountRequest& r) {
    return r.method == "POST" && PathOf(r.target) == "/v1/scores";
}

std::int64_t ScoreService::Now() const {
    if (options_.nowMs) return options_.nowMs();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void ScoreService::Log(const std::string& line) const {
    if (options_.log) options_.log(line);
}

AccountResponse ScoreService::Handle(const AccountRequest& r, const std::optional<std::string>& userId) {
    const std::string path = PathOf(r.target);
    if (path == "/v1/scores" && r.method == "POST") return Submit(r.body, userId);
    if (path == "/v1/leaderboards" && r.method == "GET") return Leaderboard(r.target, userId);
    return Error(405, "method_not_allowed");
}

AccountResponse ScoreService::Submit(const std::string& body, const std::optional<std::string>& userId) {
    if (!userId) return Error(401, "invalid_token");
    // The size is checked before the body is parsed, so an oversized one costs no parsing.
    if (body.size() > kMaxReplayBodyBytes) return Error(413, "body_too_large");
    const auto claim = ReadReplayClaim(body);
    if (!claim) return Error(400, "malformed_request");
    const std::string who = "user " + *userId + " match " + claim->matchId + " mode " + claim->mode;
    // A guest's claim has no accountId, and an empty optional equals no string, so guest games are
    // refused here too.
    if (claim->accountId != *userId) {
        Log("score refused: " + who + ": wrong_account");
        return Error(403, "wrong_account");
    }
    // Comes before the day checks and the rate limit: a retry of a daily already filed would
    // otherwise get daily_closed or daily_already_played instead of its score.
    if (auto known = Known(*userId, *claim, who)) return *known;
    if (claim->ownRules) {
        // A start board of one's own or a bot plays honestly to its score, but not the game everyone plays.
        Log("score refused: " + who + ": options");
        return {422, json{{"error", "replay_rejected"}, {"reason", "options"}}.dump(), 0};
    }
    const std::int64_t now = Now();
    if (claim->day) {
        // Today's and yesterday's boards are open, so a game finished just before UTC midnight
        // still counts. At 00:05 on a Tuesday, Tuesday and Monday pass and Sunday is closed.
        if (*claim->day != UtcDay(now) && *claim->day != UtcDay(now - kDayMs)) {
            return Error(409, "daily_closed");
        }
        // Practice comes after the day's scored attempt by definition: it never takes its place.
        if (claim->practice || store_->FindDaily(*userId, *claim->day))
            return Error(409, "daily_already_played");
    }
    // Taken only once the cheap checks have passed, so retries of filed games and closed days use
    // up none of the account's allowance.
    if (const int wait = submissions_.Take(*userId, now); wait > 0) {
        AccountResponse limited = Error(429, "too_many_attempts");
        limited.retryAfterSec = wait;
        return limited;
    }

    Verdict v = VerifyReplay(options_.verifier, body);
    // The verifier's result must match the claim in mode and day, then score, then digest; the
    // first difference names the reason. A claim of 1200 points replayed to 1150 is refused as
    // score_mismatch.
    if (v.kind == Verdict::Kind::Accepted && (v.mode != claim->mode || v.day != claim->day)) {
        v.kind = Verdict::Kind::Refused;
        v.reason = "mode";
        v.detail = "the verifier played another mode or day";
    } else if (v.kind == Verdict::Kind::Accepted && v.score != claim->score) {
        v.kind = Verdict::Kind::Refused;
        v.reason = "score_mismatch";
        v.detail = "the verifier got another score";
    } else if (v.kind == Verdict::Kind::Accepted && v.digest != claim->digest) {
        v.kind = Verdict::Kind::Refused;
        v.reason = "digest_mismatch";
        v.detail = "the verifier got other events";
    }
    // A refusal is final for this replay (422), while Unavailable says nothing about the replay
    // and asks the client to come back.
    switch (v.kind) {
        case Verdict::Kind::Accepted:
            break;
        case Verdict::Kind::Refused: {
            Log("score refused: " + who + ": " + v.reason + (v.detail.empty() ? "" : " (" + v.detail + ")"));
            return {422, json{{"error", "replay_rejected"}, {"reason", v.reason}}.dump(), 0};
        }
        case Verdict::Kind::Unavailable: {
            Log("verifier unavailable: " + v.detail);
            return AccountService::Busy(kVerifierRetrySec);
        }
        case Verdict::Kind::Failed:
            Log("verifier failed on " + who + ": " + v.detail);
            return Error(500, "internal_error");
    }

    // Score and digest come from the verifier, but finishedAt is only the device's word. Now() is
    // read again because the replay took time: acceptedMs, which time-based boards and ties go by,
    // is the moment of filing.
    ScoreRecord record{*userId, claim->matchId,    claim->mode, claim->day,
                       v.score, claim->finishedAt, Now(),       v.digest};
    // The earlier lookups ran before the replay and hold nothing, so two submissions can both get
    // this far; the store's unique keys decide which one is filed.
    switch (store_->Insert(record)) {
        case ScoreInsert::Inserted:
            return Filed(record);
        case ScoreInsert::Duplicate:
            // Filed meanwhile by a submission running beside this one, else that day's daily is.
            if (auto known = Known(*userId, *claim, who)) return *known;
            return Error(409, "daily_already_played");
        case ScoreInsert::Failed:
            break;
    }
    return Error(500, "storage_failed");
}

// Compares only what the replay claims, before any verification. It stores nothing, and the score
// it answers with is the filed one, not the claimed one.
std::optional<AccountResponse> ScoreService::Known(const std::string& userId, const ReplayClaim& claim,
                                                   const std::string& who) {
    // A retried submission gets the answer it got the first time, and counts once.
    if (const auto filed = store_->FindMatch(userId, claim.matchId)) return Filed(*filed);
    // The same game under another match id is the same game; under another account it is a copy.
    if (const auto game = store_->FindGame(claim.mode, claim.digest)) {
        if (game->userId == userId) return Filed(*game);
        Log("score refused: " + who + ": wrong_account (the game is filed for another account)");
        return Error(403, "wrong_account");
    }
    return std::nullopt;
}

AccountResponse ScoreService::Filed(const ScoreRecord& record) {
    BoardQuery q = BoardOf(record);
    // No entries are wanted, only the account's own place, which the query asks for through `me`.
    q.limit = 0;
    const auto board = store_->Read(q);
    // The record is in the store by now, so a board without this account's entry can only mean the
    // store went wrong.
    if (!board || !board->me) return Error(500, "storage_failed");
    // "score" is this game's, while "rank" and "best" belong to the account's best on that board:
    // filing 900 after an earlier 1500 answers score 900, best 1500 and the rank of the 1500.
    const json body = {{"matchId", record.matchId},
                       {"mode", record.mode},
                       {"score", record.score},
                       {"rank", board->me->rank},
                       {"best", board->me->score}};
    return {200, body.dump(), 0};
}

AccountResponse ScoreService::Leaderboard(const std::string& target,
                                          const std::optional<std::string>& userId) {
    const auto question = target.find('?');
    const auto params = platform::net::ParseQuery(
        question == std::string::npos ? std::string_view() : std::string_view(target).substr(question + 1));
    auto param = [&](const char* name) -> std::optional<std::string> {
        const auto it = params.find(name);
        if (it == params.end()) return std::nullopt;
        return it->second;
    };
    const std::string mode = param("mode").value_or("");
    if (!KnownMode(mode)) return Error(400, "unknown_mode");
    const bool daily = mode == "daily";
    // The default depends on the mode: the daily mode has only day boards, so it starts at "day"
    // and refuses the other periods below.
    const std::string period = param("period").value_or(daily ? "day" : "all");
    if (period != "all" && period != "week" && period != "day") return Error(400, "unknown_period");
    if (daily && period != "day") return Error(400, "unknown_period");

    const std::int64_t now = Now();
    BoardQuery q;
    q.mode = mode;
    q.limit = kBoardSize;
    q.me = userId;
    // The window starts out as all time; the week and day branches narrow it.
    q.fromMs = 0;
    q.toMs = kEndOfTime;
    std::string day = UtcDay(now);
    if (period == "day") {
        if (const auto given = param("day")) {
            // A malformed day stops here, so `day` is either checked or made by UtcDay, and the
            // dereference of UtcDayStart(day) below has a value.
            if (!UtcDayStart(*given)) return Error(400, "invalid_day");
            day = *given;
        }
        // A daily board is chosen by its day and not by time, since yesterday's board may still be
        // accepted today. Other modes have no day of their own and use the 24 hours of acceptance
        // instead.
        if (daily) {
            q.day = day;
        } else {
            q.fromMs = *UtcDayStart(day);
            q.toMs = q.fromMs + kDayMs;
        }
    } else if (period == "week") {
        q.fromMs = UtcWeekStart(now);
        q.toMs = q.fromMs + 7 * kDayMs;
    }
    const auto board = store_->Read(q);
    if (!board) return Error(500, "storage_failed");

    json entries = json::array();
    for (const auto& e : board->entries) {
        entries.push_back(
            {{"rank", e.rank}, {"userId", e.userId}, {"displayName", e.displayName}, {"score", e.score}});
    }
    json body = {{"mode", mode}, {"period", period}, {"entries", std::move(entries)}};
    if (period == "day") body["day"] = day;
    // null both for a request without a valid token and for an account with no score on this
    // board.
    body["me"] = board->me ? json{{"rank", board->me->rank}, {"score", board->me->score}} : json(nullptr);
    return {200, body.dump(), 0};
}

}  // namespace server::accounts
