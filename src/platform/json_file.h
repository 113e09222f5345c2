#pragma once
// Reading plain records from JSON files (tunables, presets).
#include <exception>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

namespace platform {

// Parses the whole file. False with a one-line reason ("cannot open PATH" or "PATH: what is wrong").
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// Copies j[key] into value when the key is there; a value of the wrong type throws nlohmann::json::exception.
template <class T>
void TakeJson(const nlohmann::json& j, const char* key, T& value) {
    if (j.contains(key)) value = j.at(key).get<T>();
}

// Parses path and hands the document to take, which copies what it needs and throws on a value it
// cannot use; a throw becomes the reason "PATH: what".
template <class Take>
bool ReadJsonWith(const std::string& path, std::string& error, Take&& take) {
    nlohmann::json j;
    if (!ReadJsonFile(path, j, error)) return false;
    try {
        std::forward<Take>(take)(j);
    } catch (const std::exception& e) {
        error = path + ": " + e.what();
        return false;
    }
    return true;
}

// A settings record: starts from out's values, take(j, record) copies the keys present, check(record)
// names what is out of range ("" when all is well). out changes only when the whole file is good, so a
// bad file never leaves a half-read record behind.
template <class T, class Take, class Check>
bool ReadJsonRecord(const std::string& path, T& out, std::string& error, Take&& take, Check&& check) {
    T record = out;
    if (!ReadJsonWith(path, error, [&](const nlohmann::json& j) { take(j, record); })) return false;
    if (std::string why = check(record); !why.empty()) {
        error = path + ": " + why;
        return false;
    }
    out = std::move(record);
    return true;
}

namespace detail {
std::string AssetPath(const std::string& file);
void LogBuiltInValuesUsed(const std::string& what, const std::string& error);
}  // namespace detail

// Reads an asset file with read (one of the Read...Config functions); when it cannot, logs
// "WHAT not loaded, built-in values used: REASON" and returns the built-in values.
template <class T>
T LoadJsonAsset(const std::string& file, bool (*read)(const std::string&, T&, std::string&),
                const std::string& what) {
    T record;
    std::string error;
    if (!read(detail::AssetPath(file), record, error)) detail::LogBuiltInValuesUsed(what, error);
    return record;
}

}  // namespace platform
