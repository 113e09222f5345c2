/*
 * Turns the JSON room types file into RoomTypes and checks remote calls against the result.
 * LoadRoomTypes builds everything in a local value and stops at the first bad entry with a message
 * giving the path. CheckCall then compares a call's method name, argument count and argument types
 * with the loaded signature.
 */
#include "room_types.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace server {

using platform::net::ArgType;

// Returns null for an unknown name. The pointer refers into the map, so it is good only while that
// entry stays in place.
const RoomType* RoomTypes::Find(std::string_view name) const {
    auto it = types.find(name);
    return it == types.end() ? nullptr : &it->second;
}

bool LoadRoomTypes(const std::string& path, RoomTypes& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open room types file " + path;
        return false;
    }
    // With exceptions off, a syntax error yields a discarded value, which the next test turns into
    // an ordinary load error.
    const auto doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("roomTypes") ||
        !doc["roomTypes"].is_object()) {
        error = path + ": expected an object with \"roomTypes\"";
        return false;
    }
    RoomTypes result;
    for (const auto& [typeName, entry] : doc["roomTypes"].items()) {
        if (typeName.empty() || typeName.size() > platform::net::kMaxNameBytes || !entry.is_object()) {
            error = path + ": bad room type \"" + typeName + "\"";
            return false;
        }
        RoomType type;
        const auto maxPlayers = entry.value("maxPlayers", 2);
        if (maxPlayers < 1 || maxPlayers > static_cast<int>(platform::net::kMaxPlayersPerMessage)) {
            error = path + ": " + typeName + ".maxPlayers out of range";
            return false;
        }
        type.maxPlayers = maxPlayers;
        if (!entry.contains("methods") || !entry["methods"].is_object()) {
            error = path + ": " + typeName + " has no \"methods\"";
            return false;
        }
        for (const auto& [method, sig] : entry["methods"].items()) {
            // Sizes are in bytes. An empty array is accepted and declares a method without
            // arguments.
            if (method.empty() || method.size() > platform::net::kMaxNameBytes || !sig.is_array() ||
                sig.size() > platform::net::kMaxRpcArgs) {
                error = path + ": bad method \"" + method + "\" in " + typeName;
                return false;
            }
            std::vector<ArgType> types;
            for (const auto& t : sig) {
                // A non-string entry becomes an empty name, so it ends in the same error as an
                // unknown type name.
                const std::string name = t.is_string() ? t.get<std::string>() : "";
                if (name == "string") {
                    types.push_back(ArgType::String);
                } else if (name == "int") {
                    types.push_back(ArgType::Int);
                } else if (name == "float") {
                    types.push_back(ArgType::Float);
                } else {
                    error = path + ": unknown argument type in " + typeName + "." + method;
                    return false;
                }
            }
            type.methods.emplace(method, std::move(types));
        }
        type.keepPlaceSec = entry.value("keepPlaceSec", 0);
        if (type.keepPlaceSec < 0 || type.keepPlaceSec > 600) {
            error = path + ": " + typeName + ".keepPlaceSec must be 0 ... 600";
            return false;
        }
        // Has to follow the methods loop, because each turn call is looked up among the methods
        // read there. Without "turns" the set stays empty and IsTurnCall is false for every
        // method.
        if (entry.contains("turns")) {
            const auto& turns = entry["turns"];
            if (!turns.is_object() || !turns.contains("calls") || !turns["calls"].is_array() ||
                !turns.contains("flip") || !turns["flip"].is_string()) {
                error = path + ": " + typeName + ".turns needs \"calls\" (a list) and \"flip\" (a name)";
                return false;
            }
            for (const auto& c : turns["calls"]) {
                if (!c.is_string() || !type.methods.count(c.get<std::string>())) {
                    error = path + ": " + typeName + ".turns names a call that is not in \"methods\"";
                    return false;
                }
                type.turnCalls.insert(c.get<std::string>());
            }
            type.turnFlip = turns["flip"].get<std::string>();
            // Also refuses an empty "calls" list, since no flip can be found in it.
            if (!type.IsTurnCall(type.turnFlip)) {
                error = path + ": " + typeName + ".turns.flip must be one of its calls";
                return false;
            }
        }
        result.types.emplace(typeName, std::move(type));
    }
    if (result.types.empty()) {
        error = path + ": no room types";
        return false;
    }
    // Assigned only after every entry passed, so a failed load leaves the caller's value as it
    // was.
    out = std::move(result);
    return true;
}

// Reports the first mismatch only. Types are compared exactly with no conversion: for a signature
// of string and float, a call with a string and an int is refused, naming argument 1, as positions
// count from 0.
std::string CheckCall(const RoomType& type, std::string_view method,
                      const std::vector<platform::net::RpcArg>& args) {
    auto it = type.methods.find(method);
    if (it == type.methods.end()) return "method not allowed: " + std::string(method);
    const auto& sig = it->second;
    // Must precede the loop, which indexes args by the signature's length.
    if (sig.size() != args.size()) {
        return std::string(method) + " takes " + std::to_string(sig.size()) + " arguments, got " +
               std::to_string(args.size());
    }
    for (std::size_t i = 0; i < sig.size(); ++i) {
        if (platform::net::TypeOf(args[i]) != sig[i]) {
            return std::string(method) + " argument " + std::to_string(i) + " must be " +
                   platform::net::ArgTypeName(sig[i]);
        }
    }
    return {};
}

}  // namespace server
