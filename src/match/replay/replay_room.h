#pragma once
// An online match's part of a replay: the room service's state as the match scene found it, every event
// of the room service handed to the game, by the frame it was handed over at, and everything the game
// sent. Entries are JSON arrays, [frame, kind, ...]; docs/REPLAYS.md lists them.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "net/room_service.h"

namespace bubbles {

struct ReplayRoom {
    platform::RoomServiceState state;
    bool rejoining = false;  // the match scene was built to take a kept place back
};

// One event of the socket (opened, a message from the server, closed), handed to the game at `frame`.
struct ReplayMessage {
    std::uint64_t frame = 0;
    platform::RoomLinkEvent event;
};

// One thing the game sent (a connection's hello, a message, a close) in `frame`.
struct ReplaySend {
    std::uint64_t frame = 0;
    platform::RoomSend send;
};

nlohmann::ordered_json RoomToJson(const ReplayRoom& room);
// An empty result, or what is wrong.
std::string JsonToRoom(const nlohmann::json& j, ReplayRoom& out);

nlohmann::ordered_json MessageToJson(const ReplayMessage& message);
bool JsonToMessage(const nlohmann::json& j, ReplayMessage& out);

nlohmann::ordered_json SendToJson(const ReplaySend& send);
bool JsonToSend(const nlohmann::json& j, ReplaySend& out);

}  // namespace bubbles
