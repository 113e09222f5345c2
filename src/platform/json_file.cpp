/*
 * Does the file access and parsing behind the templates of json_file.h, reporting failure as a
 * false return with a reason rather than as an exception.
 */
#include "platform/json_file.h"

#include <fstream>

#include "platform/log.h"
#include "platform/system.h"

namespace platform {

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    try {
        // Malformed or empty input throws before the assignment, so out keeps its old value.
        out = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

namespace detail {

std::string AssetPath(const std::string& file) { return Application::AssetDir() + "/" + file; }

void LogBuiltInValuesUsed(const std::string& what, const std::string& error) {
    LogError(what + " not loaded, built-in values used: " + error);
}

}  // namespace detail

}  // namespace platform
