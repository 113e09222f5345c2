#include "online/online_comeback.h"

#include <chrono>
#include <cstdio>
#include <random>

#include "match/bubble_global_game_state.h"
#include "net/network_view.h"
#include "online/board_check.h"
#include "online/grid_generator_online.h"
#include "online/matrix_multiplayer_controller.h"
#include "online/matrix_parser.h"
#include "online/online_target.h"
#include "online/player_turn_controller.h"
#include "online/relayed_call_queue.h"
#include "online/score_online.h"
#include "platform/credential_store.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/state_output.h"
#include "platform/time.h"
#include "platform/ui/ui_text.h"
#include "platform/world.h"
#include "tapgame/bubble_tap_game_controller.h"

namespace bubbles {

using platform::net::ArgType;

namespace {
constexpr const char* kAliveKey = "OnlineRejoinAliveAt";
constexpr const char* kDeviceKey = "OnlineDeviceId";

// The protected store may be shared by several settings files in one folder: the entry is named after
// this settings file's own random id.
std::string TokenName() {
    std::string id = platform::Prefs::GetString(kDeviceKey);
    if (id.empty()) {
        // Not the game's seeded random source: two runs with one seed must not share an id.
        static const char* hex = "0123456789abcdef";
        std::random_device device;
        for (int i = 0; i < 16; ++i) id.push_back(hex[device() % 16]);
        // Saved at once, so that Store, Fresh and Clear all build the same entry name, also after
        // a restart.
        platform::Prefs::SetString(kDeviceKey, id);
    }
    return "OnlineRejoinToken." + id;
}

int NowSec() {
    // Wall-clock time, because the stored value must still be comparable after the game was
    // restarted.
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count());
}
}  // namespace

void RejoinTicket::Store(const std::string& token) {
    platform::CredentialStore::Store(TokenName(), token);
    // Fresh returns nothing without a time stamp, so a new token gets one immediately.
    Touch();
}

void RejoinTicket::Touch() { platform::Prefs::SetInt(kAliveKey, NowSec()); }

std::optional<std::string> RejoinTicket::Fresh() {
    if (!platform::Prefs::HasKey(kAliveKey)) return std::nullopt;
    const int age = NowSec() - platform::Prefs::GetInt(kAliveKey);
    // A clock that was set back gives a negative age and counts as stale. With 60 s to keep, a
    // ticket touched at 1000 is good at 1059 and refused at 1060.
    if (age < 0 || age >= kKeepSec) return std::nullopt;
    return platform::CredentialStore::Read(TokenName());
}

void RejoinTicket::Clear() {
    platform::CredentialStore::Delete(TokenName());
    platform::Prefs::DeleteKey(kAliveKey);
}

void RejoinTokenKeeper::Awake() {
    platform::RoomService& s = service ? *service : platform::RoomService::Shared();
    token_ = s.RegisterRpc(0, "RejoinToken", {ArgType::String},
                           [](const std::vector<platform::RpcArg>& a, const platform::RpcInfo& info) {
                               // Only the server speaks as actor 0.
                               if (info.Sender.ActorNumber == 0)
                                   RejoinTicket::Store(std::get<std::string>(a[0]));
                           });
}

void RejoinTokenKeeper::OnDestroy() {
    (service ? *service : platform::RoomService::Shared()).UnregisterRpc(token_);
}

void OnlineComeback::Awake() {
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    if (!view_.alive()) return;
    view_->AddRpc("RequestState", {}, [this](const std::vector<platform::RpcArg>&, const platform::RpcInfo&) {
        platform::Ref<OnlineComeback> self(this);
        RunInOrder(
            [self] {
                if (self.alive()) self->SendState();
            },
            true);
    });
    view_->AddRpc(
        "MatchState",
        {ArgType::String, ArgType::Int, ArgType::Int, ArgType::Int, ArgType::Int, ArgType::Int, ArgType::Int},
        [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
            TakeState(std::get<std::string>(a[0]), std::get<std::int32_t>(a[1]), std::get<std::int32_t>(a[2]),
                      std::get<std::int32_t>(a[3]), std::get<std::int32_t>(a[4]),
                      std::get<std::int32_t>(a[5]), std::get<std::int32_t>(a[6]));
        });
    platform::RoomService& s = view_->Service();
    service_ = &s;
    serverCalls_.push_back(s.RegisterRpc(
        0, "PlayerAway", {ArgType::Int, ArgType::Int},
        [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo& info) {
            if (info.Sender.ActorNumber != 0) return;
            awayLeft_ = static_cast<float>(std::get<std::int32_t>(a[1]));
            platform::Log("Opponent away, place kept " + std::to_string(std::get<std::int32_t>(a[1])) + " s");
            SetAway(true);
        }));
    serverCalls_.push_back(
        s.RegisterRpc(0, "PlayerBack", {ArgType::Int},
                      [this](const std::vector<platform::RpcArg>&, const platform::RpcInfo& info) {
                          if (info.Sender.ActorNumber != 0) return;
                          awayLeft_ = 0.0f;
                          platform::Log("Opponent back");
                          // Held until the returning device has the match state: a move made before
                          // would reach it ahead of the state it is based on.
                          if (awayNotice.alive()) awayNotice->SetActive(false);
                          backWaitLeft_ = kBackWaitSec;
                      }));
}

void OnlineComeback::SetAway(bool away) {
    if (awayNotice.alive()) awayNotice->SetActive(away);
    if (away) backWaitLeft_ = 0.0f;
    if (away_ == away) return;
    away_ = away;
    if (onAwayChanged) onAwayChanged(away);
}

void OnlineComeback::OnDestroy() {
    onAwayChanged = nullptr;
    // The view may go first in the same teardown; the service stays and must drop these handlers.
    if (service_)
        for (int t : serverCalls_) service_->UnregisterRpc(t);
    serverCalls_.clear();
}

void OnlineComeback::Start() {
    if (awayNotice.alive()) awayNotice->SetActive(false);
    // The handlers were added in Awake, so the answer to this request finds MatchState registered.
    if (RejoinTicket::rejoining) RequestState();
}

void OnlineComeback::Update() {
    const auto& state = BubbleGlobalGameState::Instance;
    if (state.alive() && state->EndCount() > 0) Forget();
    if (awayLeft_ > 0.0f) {
        awayLeft_ = std::max(0.0f, awayLeft_ - platform::Time::unscaledDeltaTime());
        if (awayCountdown.alive()) {
            char text[16];
            std::snprintf(text, sizeof text, "%d", static_cast<int>(awayLeft_ + 0.999f));
            awayCountdown->text = text;
        }
    }
    if (backWaitLeft_ > 0.0f) {
        backWaitLeft_ -= platform::Time::unscaledDeltaTime();
        if (backWaitLeft_ <= 0.0f) SetAway(false);  // no request came: play on
    }
    if (forgotten_ || !view_.alive() || !view_->Service().InRoom()) return;
    touchIn_ -= platform::Time::unscaledDeltaTime();
    if (touchIn_ > 0.0f) return;
    touchIn_ = 1.0f;
    RejoinTicket::Touch();
}

void OnlineComeback::Forget() {
    // Update calls this on every frame after the match has ended; the flag lets the stores be
    // cleared once and also stops further touches.
    if (forgotten_) return;
    forgotten_ = true;
    RejoinTicket::Clear();
}

void OnlineComeback::RequestState() {
    if (!view_.alive()) return;
    // Calls arriving from now on wait for the state.
    if (auto& queue = RelayedCallQueue::Instance; queue.alive()) queue->Hold(true);
    view_->RPC("RequestState", OpponentTarget(view_->Service()));
}

void OnlineComeback::SendState() {
    auto* reader = platform::FindObjectOfType<MatrixMultiplayerController>();
    if (!reader || !view_.alive() || !ScoreOnline::instance.alive()) return;
    // The state carries no selection: a group selected here is let go, so the next tap selects again on
    // both devices.
    if (BubbleTapGameController::instance.alive()) BubbleTapGameController::instance->DeselectAll();
    const MatrixGroup matrix = reader->GenerateMatrixGroup();
    const int rows = static_cast<int>(matrix.size());
    const int columns = rows > 0 ? static_cast<int>(matrix.front().size()) : 0;
    // A turn change this device sent is on its way ahead of the state: the state counts it as made.
    const auto* turns = platform::FindObjectOfType<PlayerTurnController>();
    const bool mine = turns ? turns->TurnAfterSentCalls() : PlayerTurnController::IsYourTurn;
    const int yourTurn = mine ? 0 : 1;
    auto* check = platform::FindObjectOfType<BoardCheck>();
    view_->RPC("MatchState", OpponentTarget(view_->Service()),
               {MatrixParser::ParseMatrixToStr(matrix), rows, columns, yourTurn,
                ScoreOnline::instance->OpponentScore(), ScoreOnline::instance->Score(),
                check ? check->MoveCount() : 0});
    if (backWaitLeft_ > 0.0f) {
        backWaitLeft_ = 0.0f;
        SetAway(false);
    }
}

void OnlineComeback::TakeState(const std::string& board, int rows, int columns, int yourTurn, int yourScore,
                               int myScore, int moves) {
    if (!RejoinTicket::rejoining) return;
    const ParsedMatrix parsed = MatrixParser::ParseStrToMatrixKeepEmpty(board, rows, columns);
    if (!parsed.ok()) {
        platform::LogError("MatchState: " + parsed.error);
        // Without a state to build on, the calls go on as they came.
        if (RelayedCallQueue::Instance.alive()) RelayedCallQueue::Instance->Hold(false);
        return;
    }
    RejoinTicket::rejoining = false;
    // The other device applies its own moves at once, so its state holds every call it sent before the
    // state: those waiting here are already in it.
    if (RelayedCallQueue::Instance.alive()) RelayedCallQueue::Instance->Clear();
    BoardCheck::RebuildBoard(parsed.matrix);
    if (auto* check = platform::FindObjectOfType<BoardCheck>()) check->SetMoveCount(moves);
    GridGeneratorOnline::IsReady = true;
    GridGeneratorOnline::IsConfirmed = true;
    if (ScoreOnline::instance.alive()) {
        ScoreOnline::instance->SetScore(yourScore);
        ScoreOnline::instance->SetOpponentScore(myScore);
    }
    if (auto* turns = platform::FindObjectOfType<PlayerTurnController>()) {
        PlayerTurnController::IsYourTurn = yourTurn != 0;
        turns->RefreshInput();
    }
    platform::Log("Back in the match");
    platform::StateOutput::EmitOrdered(nlohmann::ordered_json{{"event", "rejoined"}});
    if (auto& queue = RelayedCallQueue::Instance; queue.alive()) queue->Hold(false);
}

}  // namespace bubbles
