/*
 * Feeds a match its recorded room events frame by frame and checks what it sends against the
 * recording. Begin() starts the clock; before it Take() gives nothing and Sent() compares nothing.
 * Two cursors, next_ and nextSent_, walk the two lists independently.
 */
#include "match/replay/replay_room_player.h"

#include "platform/log.h"
#include "platform/world.h"

namespace bubbles {

ReplayRoomPlayer::ReplayRoomPlayer(std::vector<ReplayMessage> messages, std::vector<ReplaySend> sent,
                                   std::uint64_t lastFrame)
    : messages_(std::move(messages)), sent_(std::move(sent)), lastFrame_(lastFrame) {}

void ReplayRoomPlayer::Begin() {
    baseFrame_ = platform::World::Get().frame();
    started_ = true;
}

std::uint64_t ReplayRoomPlayer::FrameNow() const { return platform::World::Get().frame() - baseFrame_; }

std::deque<platform::RoomLinkEvent> ReplayRoomPlayer::Take() {
    std::deque<platform::RoomLinkEvent> due;
    if (!started_) return due;
    const std::uint64_t frame = FrameNow();
    // Events of earlier frames still waiting are handed over too, in recorded order.
    while (next_ < messages_.size() && messages_[next_].frame <= frame)
        due.push_back(messages_[next_++].event);
    return due;
}

void ReplayRoomPlayer::Sent(const platform::RoomSend& send) {
    if (!checkSends || !started_ || !divergence_.empty()) return;
    const bool betweenFrames = platform::World::Get().phase() == platform::FramePhase::Idle;
    const std::uint64_t frame = FrameNow() + (betweenFrames ? 1 : 0);
    // Once the recorded sends run out, an extra send in the last frame is let pass, while in an
    // earlier frame it is compared with "nothing".
    if (frame > lastFrame_ || (frame == lastFrame_ && nextSent_ >= sent_.size())) return;
    const std::string now = SendToJson({frame, send}).dump();
    const std::string recorded = nextSent_ < sent_.size() ? SendToJson(sent_[nextSent_]).dump() : "nothing";
    ++nextSent_;
    if (now == recorded) return;
    divergence_ = "sent " + now + ", recorded " + recorded;
    platform::LogError("Replay: the match left its recorded course: " + divergence_);
}

}  // namespace bubbles
