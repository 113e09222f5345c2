/*
 * Writes JSON objects to standard output while a process-wide switch, initially off, is on;
 * otherwise nothing is serialized.
 */
#include "platform/state_output.h"

#include <cstdio>

namespace platform {
namespace {
bool enabled = false;
}  // namespace

void StateOutput::SetEnabled(bool value) { enabled = value; }
bool StateOutput::Enabled() { return enabled; }

namespace {
void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Piped output is normally block-buffered, so without this a reading tool would get lines
    // late.
    std::fflush(stdout);
}
}  // namespace

void StateOutput::Emit(const nlohmann::json& line) {
    if (enabled) WriteLine(line.dump());
}

void StateOutput::EmitOrdered(const nlohmann::ordered_json& line) {
    if (enabled) WriteLine(line.dump());
}

}  // namespace platform
