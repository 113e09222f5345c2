#include "app/replay_verifier.h"

#include <nlohmann/json.hpp>

#include "app/game_app.h"
#include "app/replay_session.h"
#include "match/replay/daily_seed.h"
#include "platform/system.h"

namespace app {
namespace {

ReplayVerdict Refuse(ReplayVerdict v, std::string reason, std::string detail) {
    v.ok = false;
    v.reason = std::move(reason);
    v.detail = std::move(detail);
    return v;
}

std::string CellText(const bubbles::ReplayLanding& l) {
    return std::to_string(l.column) + "," + std::to_string(l.row) + " (kind " + std::to_string(l.kind) + ")";
}

// Each throw must have landed where this run's throw lands, in the same order.
std::string CompareLandings(const std::vector<bubbles::ReplayLanding>& file,
                            const std::vector<bubbles::ReplayLanding>& played) {
    for (std::size_t i = 0; i < file.size() || i < played.size(); ++i) {
        if (i >= file.size())
            return "shot " + std::to_string(i + 1) + " is missing from the replay's landings";
        if (i >= played.size())
            return "shot " + std::to_string(i + 1) + " at " + CellText(file[i]) + " was never thrown";
        const auto& a = file[i];
        const auto& b = played[i];
        if (a.column != b.column || a.row != b.row || a.kind != b.kind)
            return "shot " + std::to_string(i + 1) + " landed at " + CellText(b) + ", the replay says " +
                   CellText(a);
    }
    return {};
}

bool IsShooter(const std::string& mode) { return mode == "gun" || mode == "arcade"; }

}  // namespace

std::string ReplayVerdict::Line() const {
    nlohmann::ordered_json j;
    j["ok"] = ok;
    if (ok) {
        j["mode"] = replay.mode;
        j["seed"] = replay.seed;
        j["score"] = played.score;
        j["digest"] = played.digest;
        j["frames"] = played.frames;
        if (replay.day) j["day"] = *replay.day;
    } else {
        j["reason"] = reason;
        j["detail"] = detail;
    }
    return j.dump();
}

ReplayVerdict VerifyReplay(const std::string& text) {
    ReplayVerdict v;
    if (text.size() > bubbles::kMaxReplayBytes)
        return Refuse(v, "malformed", "the replay is larger than 256 KiB");
    // The version is judged first, so a replay of another version is told as such even when its other
    // fields changed with it.
    const nlohmann::json raw = nlohmann::json::parse(text, nullptr, false);
    if (raw.is_object() && raw.contains("gameVersion") && raw["gameVersion"].is_string() &&
        raw["gameVersion"].get<std::string>() != platform::Application::Version())
        return Refuse(v, "version",
                      "a replay of bubbles " + raw["gameVersion"].get<std::string>() + ", this is bubbles " +
                          platform::Application::Version());
    if (std::string err = bubbles::ParseReplay(text, v.replay); !err.empty())
        return Refuse(v, "malformed", err);
    const bubbles::Replay& r = v.replay;
    if (r.mode == "online") return Refuse(v, "mode", "online matches are not verified here");
    if (r.day && r.seed != bubbles::DailySeed(*r.day))
        return Refuse(v, "daily_seed", "seed " + std::to_string(r.seed) + " is not the seed of " + *r.day);

    RunHost host;
    host.replay = r;
    int code = 0;
    std::unique_ptr<GameRun> run = GameRun::Start({"--headless"}, code, host);
    if (!run) return Refuse(v, "rules", "the replay's options are refused");
    while (run->Frame()) {
    }
    const std::optional<bubbles::Replay> played = ReplaySession::PlayedResult();
    run->Finish();
    if (!played) return Refuse(v, "score_mismatch", "the match did not end within the replay's frames");
    v.played = *played;
    if (IsShooter(r.mode))
        if (std::string err = CompareLandings(r.landings, played->landings); !err.empty())
            return Refuse(v, "rules", err);
    if (played->score != r.score)
        return Refuse(
            v, "score_mismatch",
            "the replay plays to " + std::to_string(played->score) + ", it says " + std::to_string(r.score));
    if (played->digest != r.digest)
        return Refuse(v, "digest_mismatch", "the replay's events differ from the recorded ones");
    v.ok = true;
    return v;
}

}  // namespace app
