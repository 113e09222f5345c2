#pragma once
// Reading plain records from JSON files (tunables, presets).
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

// Parses the whole file. False with a one-line reason ("cannot open PATH" or "PATH: what is wrong").
bool ReadJsonFile(const std::string& path, nlohmann::json& out, std::string& error);

// j as a T. A number that does not fit T throws like a value of the wrong type: the library
// would cast it (1e300 into an int is undefined, 4294967298 would become 2).
template <class T>
T JsonValue(const nlohmann::json& j) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        using Limits = std::numeric_limits<T>;
        bool fits = true;
        if (j.is_number_float()) {
            // [min, 2^digits) holds every double whose truncation T can take.
            const double v = j.get<double>();
            fits = v >= static_cast<double>(Limits::min()) && v < std::ldexp(1.0, Limits::digits);
        } else if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        } else if (j.is_number_integer()) {
            const std::int64_t v = j.get<std::int64_t>();
            fits = (Limits::is_signed ? v >= static_cast<std::int64_t>(Limits::min()) : v >= 0) &&
                   (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(Limits::max()));
        }
        if (!fits)
            throw nlohmann::json::out_of_range::create(406, "number " + j.dump() + " is out of range", &j);
    } else if constexpr (std::is_floating_point_v<T>) {
        // 1e39 read as a float is infinite, which no tunable means.
        const T v = j.get<T>();
        if (!std::isfinite(v))
            throw nlohmann::json::out_of_range::create(406, "number " + j.dump() + " is out of range", &j);
        return v;
    }
    return j.get<T>();
}

// Copies j[key] into value when the key is there; a value of the wrong type or out of range throws
// nlohmann::json::exception.
template <class T>
void TakeJson(const nlohmann::json& j, const char* key, T& value) {
    if (j.contains(key)) value = JsonValue<T>(j.at(key));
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
