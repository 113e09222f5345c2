#pragma once
// Reading plain records from JSON files (tunables, presets).
#include <nlohmann/json.hpp>
#include <string>

namespace platform {

// Parses the whole file. False with a one-line reason ("cannot open PATH" or "PATH: what is wrong").
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// Copies j[key] into value when the key is there; a value of the wrong type throws nlohmann::json::exception.
template <class T>
void TakeJson(const nlohmann::json& j, const char* key, T& value) {
    if (j.contains(key)) value = j.at(key).get<T>();
}

}  // namespace platform
