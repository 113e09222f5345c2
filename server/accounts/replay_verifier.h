#pragma once
// Plays a submitted replay again with the game's own verifier (bubbles-verify) in the sandbox and reads
// its one line of answer.
#include <cstdint>
#include <optional>
#include <string>

#include "accounts/verifier_sandbox.h"

namespace server::accounts {

struct VerifierOptions {
    std::string program;  // bubbles-verify's path
    SandboxLimits limits;
    int cancelFd = -1;  // readable: verifications under way end at once (the server is stopping)
};

struct Verdict {
    enum class Kind {
        Accepted,     // played again to the same score: the fields below are the verifier's
        Refused,      // `reason`: the verifier's reason, or "limits" when it ran out of time or memory
        Unavailable,  // could not be run, or ran out of wall-clock time: try again later
        Failed,       // answered outside its contract
    };
    Kind kind = Kind::Failed;
    std::string reason;
    std::string detail;  // one line, for the log
    std::string mode;
    std::optional<std::string> day;
    std::int64_t score = 0;
    std::string digest;
};

Verdict VerifyReplay(const VerifierOptions& options, const std::string& replay);

// bubbles-verify beside this executable, else in the folder above it (a build tree keeps the server in
// server/ below the game's programs); empty when neither exists.
std::string FindVerifier();

}  // namespace server::accounts
