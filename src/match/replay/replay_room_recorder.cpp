/*
 * Taps the room service from construction to destruction and appends every event and send to two
 * public lists, stamped with the scene's frame. The service has to outlive the recorder, whose
 * destructor detaches it.
 */
#include "match/replay/replay_room_recorder.h"

#include "platform/world.h"

namespace bubbles {

ReplayRoomRecorder::ReplayRoomRecorder(platform::RoomService& service,
                                       std::function<std::uint64_t()> frameNow,
                                       std::set<std::string> secretServerCalls)
    : service_(service), frameNow_(std::move(frameNow)), secret_(std::move(secretServerCalls)) {
    service_.SetTrafficTap(this);
}

ReplayRoomRecorder::~ReplayRoomRecorder() { service_.SetTrafficTap(nullptr); }

void ReplayRoomRecorder::Received(const platform::RoomLinkEvent& event) {
    ReplayMessage m{frameNow_(), event};
    if (m.event.message) {
        // Only calls from sender 0 with a listed name are blanked; the argument count and the
        // non-string arguments stay, so the recorded call keeps its shape.
        if (auto* rpc = std::get_if<platform::net::RpcDelivery>(&*m.event.message);
            rpc && rpc->sender == 0 && secret_.contains(rpc->method)) {
            for (auto& arg : rpc->args)
                if (std::holds_alternative<std::string>(arg)) arg = std::string();
        }
    }
    messages.push_back(std::move(m));
}

void ReplayRoomRecorder::Sent(const platform::RoomSend& send) {
    // Sent between frames (a scene being built), it belongs to the next frame, as input queued then does.
    const bool betweenFrames = platform::World::Get().phase() == platform::FramePhase::Idle;
    sent.push_back({frameNow_() + (betweenFrames ? 1 : 0), send});
}

}  // namespace bubbles
