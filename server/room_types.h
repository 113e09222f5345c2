#pragma once
// The room types this server hosts and the remote calls each allows: the allow-list is the server's own,
// never taken from clients. Read from a JSON file (server/rooms.json by default).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "net/wire/room_protocol.h"

namespace server {

struct RoomType {
    int maxPlayers = 2;
    // Method name -> argument types, in order. A call must match its signature exactly.
    std::map<std::string, std::vector<platform::net::ArgType>, std::less<>> methods;
    // Calls only the member whose turn it is may make (relayed from nobody else), and the one of them
    // that hands the turn to the next member. The master client has the first turn. Empty: no turns.
    std::set<std::string, std::less<>> turnCalls;
    std::string turnFlip;
    // Seconds a member whose connection dropped keeps its place (0: it leaves at once).
    int keepPlaceSec = 0;

    bool IsTurnCall(std::string_view method) const { return turnCalls.find(method) != turnCalls.end(); }
};

struct RoomTypes {
    std::map<std::string, RoomType, std::less<>> types;
    const RoomType* Find(std::string_view name) const;
};

// Returns false with a message for a missing file or a malformed entry.
bool LoadRoomTypes(const std::string& path, RoomTypes& out, std::string& error);

// Empty when the call fits the type; otherwise why it does not.
std::string CheckCall(const RoomType& type, std::string_view method,
                      const std::vector<platform::net::RpcArg>& args);

}  // namespace server
