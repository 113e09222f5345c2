// bubbles-verify FILE: plays a replay again headless (no window, sound or network) and prints one JSON
// line: the verdict. Exit 0 accepted, 1 refused, 2 usage (no file, unreadable file).
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "app/replay_verifier.h"
#include "match/replay/replay_file.h"
#include "platform/log.h"

namespace {

bool ReadAll(std::istream& in, std::string& out) {
    // One byte beyond the limit tells a too-large replay without reading all of it.
    out.assign(bubbles::kMaxReplayBytes + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    if (in.bad()) return false;
    out.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bubbles-verify FILE   (FILE - reads standard input)\n");
        return 2;
    }
    const std::string path = argv[1];
    std::string text;
    if (path == "-") {
        if (!ReadAll(std::cin, text)) {
            std::fprintf(stderr, "bubbles-verify: cannot read standard input\n");
            return 2;
        }
    } else {
        std::ifstream in(path, std::ios::binary);
        if (!in || !ReadAll(in, text)) {
            std::fprintf(stderr, "bubbles-verify: cannot read '%s'\n", path.c_str());
            return 2;
        }
    }
    // The game's own log lines are no concern of a verifier's caller; its errors are.
    platform::SetLogEnabled(false);
    platform::AddLogListener([](platform::LogLevel level, const std::string& line) {
        if (level == platform::LogLevel::Error) std::fprintf(stderr, "bubbles-verify: %s\n", line.c_str());
    });
    const app::ReplayVerdict verdict = app::VerifyReplay(text);
    std::fputs((verdict.Line() + "\n").c_str(), stdout);
    std::fflush(stdout);
    return verdict.ok ? 0 : 1;
}
