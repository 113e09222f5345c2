#pragma once
// Records an online match's traffic with the room service: each event the service hands the game, by
// the scene's frame it is handed over in, and everything the game sends. Arguments of the server's calls
// named secret (a token for the player's place) are kept empty: a replay is no place for them.
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "match/replay/replay_room.h"

namespace bubbles {

class ReplayRoomRecorder : public platform::RoomTrafficTap {
  public:
    // Listens to `service` until destroyed; frameNow gives the scene's frame.
    ReplayRoomRecorder(platform::RoomService& service, std::function<std::uint64_t()> frameNow,
                       std::set<std::string> secretServerCalls);
    ~ReplayRoomRecorder() override;
    ReplayRoomRecorder(const ReplayRoomRecorder&) = delete;
    ReplayRoomRecorder& operator=(const ReplayRoomRecorder&) = delete;

    void Received(const platform::RoomLinkEvent& event) override;
    void Sent(const platform::RoomSend& send) override;

    std::vector<ReplayMessage> messages;
    std::vector<ReplaySend> sent;

  private:
    platform::RoomService& service_;
    std::function<std::uint64_t()> frameNow_;
    std::set<std::string> secret_;
};

}  // namespace bubbles
