#pragma once
// The room service's frames, as one end reads them: what Decode accepts must encode again, and the
// encoding must read back to the same frame (so a relayed message cannot change on the way).
#include "fuzz_support.h"
#include "net/wire/room_protocol.h"

namespace fuzz {

inline void CheckRoomFrame(std::string_view frame, platform::net::Direction direction) {
    namespace net = platform::net;
    const net::DecodeResult decoded = net::Decode(frame, direction);
    if (!decoded.message) {
        FUZZ_CHECK(!decoded.error.empty());
        return;
    }
    FUZZ_CHECK(frame.size() <= (direction == net::Direction::FromClient ? net::kMaxClientFrameBytes
                                                                        : net::kMaxServerFrameBytes));
    FUZZ_CHECK(net::IsClientKind(net::KindOf(*decoded.message)) == (direction == net::Direction::FromClient));
    const std::optional<std::string> encoded = net::Encode(*decoded.message);
    FUZZ_CHECK(encoded.has_value());
    const net::DecodeResult again = net::Decode(*encoded, direction);
    FUZZ_CHECK(again.message.has_value());
    const std::optional<std::string> reencoded = net::Encode(*again.message);
    FUZZ_CHECK(reencoded.has_value() && *reencoded == *encoded);
}

}  // namespace fuzz
