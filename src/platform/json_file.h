#pragma once
// Reading plain records from JSON files (tunables, presets).
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>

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

}  // namespace platform
