/*
 * Sends each JSON value as one line of text to the observer, to standard output, or to both.
 */
#include "platform/state_output.h"

#include <cstdio>

namespace platform {
namespace {
bool enabled = false;
StateOutput::Observer& TheObserver() {
    static StateOutput::Observer observer;
    return observer;
}
}  // namespace

void StateOutput::SetEnabled(bool value) { enabled = value; }
bool StateOutput::Enabled() { return enabled; }

namespace {
void WriteLine(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    // Flushed per line, so a reader on a pipe sees each state at once.
    std::fflush(stdout);
}
}  // namespace

namespace {
template <class Json>
void Send(const Json& line) {
    // With no observer and printing off, the JSON is not even turned into text.
    if (!enabled && !TheObserver()) return;
    const std::string text = line.dump();
    if (TheObserver()) TheObserver()(text);
    if (enabled) WriteLine(text);
}
}  // namespace

void StateOutput::Emit(const nlohmann::json& line) { Send(line); }

void StateOutput::EmitOrdered(const nlohmann::ordered_json& line) { Send(line); }

void StateOutput::SetObserver(Observer observer) { TheObserver() = std::move(observer); }

}  // namespace platform
