/*
 * Builds a replay from two observers, one on the input queue and one on the event lines, which add
 * to it until the line that ends the match. That line fixes the score, takes over the room
 * traffic, closes the running SHA-256 and hands the replay to onFinished. From then on finished_
 * makes further input, landings and lines count for nothing. Frames are the world's frame less the
 * one at construction, so the recorder has to exist before the scene's first frame.
 */
#include "match/replay/replay_recorder.h"

#include <sodium.h>

#include <array>
#include <nlohmann/json.hpp>

#include "match/replay/replay_room_recorder.h"
#include "platform/input.h"
#include "platform/state_output.h"
#include "platform/world.h"

namespace bubbles {

struct ReplayRecorder::Hash {
    crypto_hash_sha256_state state{};
};

ReplayRecorder::ReplayRecorder(Replay replay) : replay_(std::move(replay)), hash_(std::make_unique<Hash>()) {
    baseFrame_ = platform::World::Get().frame();
    crypto_hash_sha256_init(&hash_->state);
    platform::Input::SetQueueObserver(
        [this](const platform::InputEvent& e, bool afterPoll) { OnInput(e, afterPoll); });
    platform::StateOutput::SetObserver([this](const std::string& line) { OnLine(line); });
}

// The observers capture this recorder's address, so they are cleared before the members they write
// to go away.
ReplayRecorder::~ReplayRecorder() {
    platform::Input::SetQueueObserver(nullptr);
    platform::StateOutput::SetObserver(nullptr);
}

void ReplayRecorder::RecordRoom(platform::RoomService& service, std::set<std::string> secretServerCalls) {
    // The room recorder asks for the frame through FrameNow, so its entries share the numbering of
    // the input.
    room_ = std::make_unique<ReplayRoomRecorder>(
        service, [this] { return FrameNow(); }, std::move(secretServerCalls));
}

std::uint64_t ReplayRecorder::FrameNow() const { return platform::World::Get().frame() - baseFrame_; }

void ReplayRecorder::OnInput(const platform::InputEvent& event, bool afterPoll) {
    if (finished_) return;
    const platform::World& world = platform::World::Get();
    // Between frames (a test, a tool) an event is queued for the next frame's pass.
    const bool betweenFrames = world.phase() == platform::FramePhase::Idle;
    if (afterPoll && !betweenFrames) return;
    // With a base of 100, an event queued during world frame 103 gets frame 3, and one queued in
    // the idle time after it gets 4.
    const std::uint64_t frame = FrameNow() + (betweenFrames ? 1 : 0);
    // Mouse moves that follow each other in one frame leave only the last position behind (a move sets
    // the position and nothing else), so a window's stream of motion keeps one a frame.
    using Kind = platform::InputEvent::Kind;
    // Only the entry directly before is merged: move, press, move in one frame stay three entries,
    // so the press keeps the position it was made at.
    if (event.kind == Kind::MouseMove && !replay_.input.empty() && replay_.input.back().frame == frame &&
        replay_.input.back().event.kind == Kind::MouseMove) {
        replay_.input.back().event.pos = event.pos;
        return;
    }
    replay_.input.push_back({frame, event});
}

void ReplayRecorder::AddLanding(ReplayLanding landing, std::uint64_t worldFrame) {
    if (finished_) return;
    // With a base of 100, world frame 130 becomes 30; a world frame not after the base falls back
    // to the current one.
    landing.frame = worldFrame > baseFrame_ ? worldFrame - baseFrame_ : FrameNow();
    replay_.landings.push_back(landing);
}

void ReplayRecorder::OnLine(const std::string& line) {
    if (finished_) return;
    // Each line counts for the digest, the last one and those that are not JSON included. The
    // newline keeps "ab" apart from "a" followed by "b".
    crypto_hash_sha256_update(&hash_->state, reinterpret_cast<const unsigned char*>(line.data()),
                              line.size());
    const unsigned char newline = '\n';
    crypto_hash_sha256_update(&hash_->state, &newline, 1);
    // Without exceptions a line that does not parse gives a discarded value, which the object test
    // below turns away.
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) return;
    const std::string event = j["event"].get<std::string>();
    if (event == "landed" || event == "attached") {
        const auto& cell = j.value("cell", nlohmann::json::array());
        if (landingLines && cell.is_array() && cell.size() == 2)
            replay_.landings.push_back(
                {cell[0].get<int>(), cell[1].get<int>(), j.value("kind", 0), FrameNow()});
        return;
    }
    const bool end = event == "end" && j.contains("score");
    const bool result = (event == "result" || event == "opponent_left") && j.contains("my");
    // An online match whose opponent left in its course ends with the notice, at the score shown last.
    const bool left = replay_.mode == "online" && event == "window" && j.value("name", "") == "OpponentLeft";
    if (!end && !result && !left) {
        // "score" comes second, so it wins over "my" when a line has both.
        for (const char* key : {"my", "score"})
            if (j.contains(key) && j[key].is_number_integer()) lastScore_ = j[key].get<long long>();
        return;
    }
    replay_.score = left ? lastScore_ : end ? j["score"].get<long long>() : j["my"].get<long long>();
    if (room_) {
        replay_.messages = std::move(room_->messages);
        replay_.sent = std::move(room_->sent);
        room_.reset();
    }
    replay_.frames = FrameNow();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256_final(&hash_->state, digest.data());
    static const char* const kHex = "0123456789abcdef";
    replay_.digest.clear();
    for (unsigned char b : digest) {
        // High half first: the byte 0x3f becomes "3f".
        replay_.digest += kHex[b >> 4];
        replay_.digest += kHex[b & 15];
    }
    replay_.finishedAt = UtcTimestampNow();
    finished_ = true;
    // finished_ is already set, so an event line written by the callback cannot end the match a
    // second time.
    if (onFinished) onFinished(replay_);
}

}  // namespace bubbles
