#include "platform/json_file.h"

#include <fstream>

namespace platform {

bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error) {
    std::ifstream file(path);
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    try {
        out = nlohmann::json::parse(file);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

}  // namespace platform
