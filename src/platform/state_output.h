#pragma once
// Machine-readable state lines for tools driving headless runs (--print-state): one JSON object per line
// on standard output.
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

class StateOutput {
  public:
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Writes the object as one line and flushes, when enabled.
    static void Emit(const nlohmann::json& line);
    // The same, keeping the keys in the order they were written.
    static void EmitOrdered(const nlohmann::ordered_json& line);
    // Hears every line as it would be printed, printed or not (a recording's digest).
    using Observer = std::function<void(const std::string& line)>;
    static void SetObserver(Observer observer);
};

}  // namespace platform
