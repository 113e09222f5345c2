#pragma once
// The opponent as a call target: Others from the master client, MasterClient from the other player.
#include "net/room_service.h"

namespace bubbles {

inline platform::RpcTarget OpponentTarget(const platform::RoomService& service) {
    return service.IsMasterClient() ? platform::RpcTarget::Others : platform::RpcTarget::MasterClient;
}

}  // namespace bubbles
