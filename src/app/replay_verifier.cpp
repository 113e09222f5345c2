#include "app/replay_verifier.h"

#include <nlohmann/json.hpp>

#include "app/cell_lander.h"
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

std::string ScoreText(long long played, long long said) {
    return "the replay plays to " + std::to_string(played) + ", it says " + std::to_string(said);
}

// One headless run of the replay; false when its options are refused. played: what its match came to,
// unset when it did not end within the replay's frames.
bool PlayOnce(const bubbles::Replay& r, std::optional<bubbles::Replay>& played) {
    platform::Application::ResetQuit();
    RunHost host;
    host.replay = r;
    int code = 0;
    std::unique_ptr<GameRun> run = GameRun::Start({"--headless"}, code, host);
    if (!run) return false;
    while (run->Frame()) {
    }
    played = ReplaySession::PlayedResult();
    run->Finish();
    return true;
}

// The match again with each throw put on the file's cell at the file's frame (a landing that names no
// frame takes the one this build's flight landed at).
ReplayVerdict CheckCells(ReplayVerdict v, const std::optional<bubbles::Replay>& flown) {
    const bubbles::Replay& r = v.replay;
    std::vector<bubbles::ReplayLanding> landings = r.landings;
    std::vector<bool> timed(landings.size());
    for (std::size_t i = 0; i < landings.size(); ++i) {
        timed[i] = landings[i].frame > 0;
        if (landings[i].frame == 0 && flown && i < flown->landings.size())
            landings[i].frame = flown->landings[i].frame;
    }
    CellLanding::Begin(landings, timed, r.frames);
    std::optional<bubbles::Replay> played;
    const bool ran = PlayOnce(r, played);
    const std::string refusal = CellLanding::Refusal();
    const int throws = CellLanding::Throws();
    CellLanding::End();
    if (!ran) return Refuse(v, "rules", "the replay's options are refused");
    if (!refusal.empty()) return Refuse(v, "rules", refusal);
    if (throws < static_cast<int>(r.landings.size()))
        return Refuse(v, "rules",
                      "throw " + std::to_string(throws + 1) + " at " +
                          CellText(r.landings[static_cast<size_t>(throws)]) + " was never thrown");
    if (!played) return Refuse(v, "score_mismatch", "the match did not end within the replay's frames");
    if (std::string err = CompareLandings(r.landings, played->landings); !err.empty())
        return Refuse(v, "rules", err);
    if (played->score != r.score) return Refuse(v, "score_mismatch", ScoreText(played->score, r.score));
    v.played = *played;
    // The events of a match put on its cells are not those of the flights, so its digest says nothing:
    // the file's stands, unchecked ("checked":"cells").
    v.played.digest = r.digest;
    v.checked = "cells";
    v.ok = true;
    return v;
}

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
        if (!checked.empty()) j["checked"] = checked;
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

    std::optional<bubbles::Replay> played;
    if (!PlayOnce(r, played)) return Refuse(v, "rules", "the replay's options are refused");
    if (!IsShooter(r.mode)) {
        if (!played) return Refuse(v, "score_mismatch", "the match did not end within the replay's frames");
        v.played = *played;
        if (played->score != r.score) return Refuse(v, "score_mismatch", ScoreText(played->score, r.score));
        if (played->digest != r.digest)
            return Refuse(v, "digest_mismatch", "the replay's events differ from the recorded ones");
        v.ok = true;
        return v;
    }
    if (played && CompareLandings(r.landings, played->landings).empty() && played->score == r.score &&
        played->digest == r.digest) {
        v.played = *played;
        v.checked = "physics";
        v.ok = true;
        return v;
    }
    return CheckCells(v, played);
}

}  // namespace app
