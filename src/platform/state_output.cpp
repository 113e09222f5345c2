#include "platform/state_output.h"

#include <cstdio>

namespace platform {
namespace {
bool enabled = false;
}

void StateOutput::SetEnabled(bool value) { enabled = value; }
bool StateOutput::Enabled() { return enabled; }

void StateOutput::Emit(const nlohmann::json& line) {
    if (!enabled) return;
    const std::string text = line.dump();
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace platform
