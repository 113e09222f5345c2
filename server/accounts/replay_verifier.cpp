/*
 * Turns the outcome of one sandboxed verifier run into a Verdict, and finds the verifier program
 * on disk. VerifyReplay first sorts out the ways a run can end without an exit code, then reads
 * the single JSON line of a normal exit. An acceptance or refusal counts only when exit code and
 * JSON agree; what fits neither becomes Failed. Text meant for the log goes through OneLine on its
 * way into the Verdict.
 */
#include "accounts/replay_verifier.h"

#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>

namespace server::accounts {

using nlohmann::json;

namespace {

constexpr std::size_t kDetailChars = 200;

// One printable line of at most kDetailChars: what a program says goes to the log only so.
std::string OneLine(const std::string& text) {
    std::string line;
    // Line breaks before the first kept character are skipped, later ones end the line: "\n\nbad
    // input\nmore" gives "bad input". Bytes from 0x80 up are kept, hence the cast, since char may
    // be signed.
    for (const char c : text) {
        if (c == '\n' && !line.empty()) break;
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) continue;
        line += c;
        if (line.size() >= kDetailChars) break;
    }
    return line;
}

Verdict Make(Verdict::Kind kind, std::string reason, std::string detail) {
    Verdict v;
    v.kind = kind;
    v.reason = std::move(reason);
    v.detail = OneLine(detail);
    return v;
}

// The single JSON object the verifier prints; nullopt for anything else.
std::optional<json> AnswerLine(const std::string& out) {
    std::string line = out;
    // One final newline belongs to the line; a second one, or one in the middle, means more than
    // one line and is refused.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (line.empty() || line.find('\n') != std::string::npos) return std::nullopt;
    // With exceptions off, a parse error yields a discarded value, which is no object and so ends
    // as nullopt below.
    json j = json::parse(line, nullptr, false);
    if (!j.is_object()) return std::nullopt;
    return j;
}

Verdict Accepted(const json& j) {
    const auto mode = j.find("mode");
    const auto score = j.find("score");
    const auto digest = j.find("digest");
    if (mode == j.end() || !mode->is_string() || score == j.end() || !score->is_number_integer() ||
        digest == j.end() || !digest->is_string()) {
        return Make(Verdict::Kind::Failed, {}, "accepted without mode, score or digest");
    }
    Verdict v;
    v.kind = Verdict::Kind::Accepted;
    v.mode = mode->get<std::string>();
    v.score = score->get<std::int64_t>();
    v.digest = digest->get<std::string>();
    // The day is optional: absent or null leaves v.day empty, which is what Submit compares with a
    // claim that has none.
    if (const auto day = j.find("day"); day != j.end() && day->is_string()) v.day = day->get<std::string>();
    return v;
}

}  // namespace

Verdict VerifyReplay(const VerifierOptions& options, const std::string& replay) {
    if (options.program.empty()) return Make(Verdict::Kind::Unavailable, {}, "no verifier configured");
    const SandboxRun run = RunSandboxed({options.program, "-"}, replay, options.limits, options.cancelFd);
    switch (run.end) {
        case SandboxRun::End::NotStarted:
            return Make(Verdict::Kind::Unavailable, {}, run.error);
        case SandboxRun::End::Cancelled:
            return Make(Verdict::Kind::Unavailable, {}, "the server is stopping");
        case SandboxRun::End::TimedOut:
            return Make(Verdict::Kind::Unavailable, {},
                        "no answer within " + std::to_string(options.limits.wall.count()) + " ms");
        case SandboxRun::End::TooMuchOutput:
            return Make(Verdict::Kind::Failed, {}, "more output than a verdict");
        case SandboxRun::End::Signalled:
            // Out of CPU time, or out of memory (an allocation that fails ends it by abort).
            return Make(
                Verdict::Kind::Refused, "limits",
                run.cpuExceeded ? "out of CPU time" : "ended by signal " + std::to_string(run.signal));
        case SandboxRun::End::Exited:
            break;
    }
    const auto answer = AnswerLine(run.out);
    // Exit code and "ok" have to say the same: exit 0 with "ok" false, or exit 1 with "ok" true,
    // falls through to Failed.
    if (run.exitCode == 0 && answer && answer->value("ok", false)) return Accepted(*answer);
    if (run.exitCode == 1 && answer && answer->contains("ok") && !answer->value("ok", true)) {
        const auto reason = answer->find("reason");
        // A refusal has to name its reason, because the reason is passed on to the client; without
        // one the answer counts as Failed.
        if (reason != answer->end() && reason->is_string() && !reason->get<std::string>().empty()) {
            const auto detail = answer->find("detail");
            return Make(Verdict::Kind::Refused, OneLine(reason->get<std::string>()),
                        detail != answer->end() && detail->is_string() ? detail->get<std::string>() : "");
        }
    }
    return Make(Verdict::Kind::Failed, {},
                "exit " + std::to_string(run.exitCode) + ": " + OneLine(run.err.empty() ? run.out : run.err));
}

std::string FindVerifier() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    // Beside the server, one folder up (a build tree), or in the games folder of an installed game.
    const auto bin = self.parent_path();
    // The first match wins. For a server at /opt/game/server/app the folders tried are
    // /opt/game/server, /opt/game and /opt/game/games.
    for (const auto& dir : {bin, bin.parent_path(), bin.parent_path() / "games"}) {
        const auto candidate = dir / "bubbles-verify";
        if (std::filesystem::is_regular_file(candidate, ec) && access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

}  // namespace server::accounts
