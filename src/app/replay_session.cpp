#include "app/replay_session.h"

#include <algorithm>
#include <memory>

#include "match/replay/daily_seed.h"
#include "match/replay/replay_input_player.h"
#include "match/replay/replay_recorder.h"
#include "match/replay/replay_room_player.h"
#include "net/auth_service.h"
#include "net/room_service.h"
#include "online/online_comeback.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/system.h"
#include "platform/world.h"
#include "profile/personal_bests.h"
#include "shooter/bubble_gun_controller.h"

namespace app {
namespace {

// The stored settings a match reads when it starts.
const char* const kMatchSettings[] = {"bubbleCount", "bubbleTime"};
// The server's call that hands this device a token for its place in the room: a secret, not recorded.
const char* const kRejoinTokenCall = "RejoinToken";
// The stored profile an online match reads: the account's id, then its fields under "{id}{field}".
const char* const kProfileIdKey = "Id";
const char* const kProfileTexts[] = {"UserName", "Email"};
const char* const kProfileNumbers[] = {"Icon", "Rank", "ScoreClassic", "ScoreArcade", "ScoreMultiplayer"};

struct SessionState {
    CommandLine options;
    bool record = false;
    std::optional<bubbles::Replay> playing;
    bool playbackStarted = false;
    std::unique_ptr<bubbles::ReplayInputPlayer> player;
    std::unique_ptr<bubbles::ReplayRoomPlayer> roomPlayer;
    std::unique_ptr<bubbles::ReplayRecorder> recorder;
    std::optional<bubbles::Replay> playedResult;
    std::optional<bubbles::Replay> lastRecorded;
    std::function<void(const bubbles::Replay&)> finished;
};

SessionState& S() {
    static SessionState state;
    return state;
}

// Every throw of a gun game lands as the gun reports it (its printed lines may sum up several); one that
// snapped off the board ended the match and lands nowhere.
void FollowGunLandings(bubbles::ReplayRecorder& recorder) {
    recorder.landingLines = false;
    bubbles::BubbleGunController::landingObserver = [](const bubbles::GunLanding& l) {
        if (l.outside || l.cell.x < 0 || l.cell.y < 0 || !S().recorder) return;
        S().recorder->AddLanding({l.cell.x, l.cell.y, l.kind, 0, l.viaTop}, l.frame);
    };
}

nlohmann::json SceneOptions(const CommandLine& o) {
    nlohmann::json j = nlohmann::json::object();
    auto put = [&](const char* name, const std::string& value) {
        if (!value.empty()) j[name] = value;
    };
    put("mode", o.mode);
    put("motion", o.motion);
    if (o.board) j["board"] = *o.board;
    if (o.taps) j["taps"] = *o.taps;
    put("refill", o.refill);
    if (o.unlimitedTime) j["unlimited-time"] = true;
    put("autoplay", o.autoplay);
    if (o.aims) j["aims"] = *o.aims;
    put("descent", o.descent);
    if (o.field) j["field"] = *o.field;
    put("periodic", o.periodic);
    if (o.boardWaitSec) j["board-wait"] = std::to_string(*o.boardWaitSec);
    return j;
}

nlohmann::json StoredMatchSettings(bool online) {
    nlohmann::json j = nlohmann::json::object();
    for (const char* key : kMatchSettings)
        if (platform::Prefs::HasKey(key)) j[key] = platform::Prefs::GetInt(key);
    if (!online) return j;
    // An online match sends the player's profile to the other device and shows it beside theirs.
    const std::string id = platform::Prefs::GetString(kProfileIdKey);
    if (id.empty()) return j;
    j[kProfileIdKey] = id;
    for (const char* field : kProfileTexts)
        if (platform::Prefs::HasKey(id + field)) j[id + field] = platform::Prefs::GetString(id + field);
    for (const char* field : kProfileNumbers)
        if (platform::Prefs::HasKey(id + field)) j[id + field] = platform::Prefs::GetInt(id + field);
    return j;
}

std::optional<std::string> SignedInUser() {
    const platform::AuthService* service = platform::AuthService::DefaultInstanceIfMade();
    if (!service || !service->CurrentUser() || service->CurrentUser()->UserId.empty()) return std::nullopt;
    const auto& user = service->CurrentUser();
    return user->UserId;
}

void StartPlayback(const SessionState& s) {
    const bubbles::Replay& r = *s.playing;
    if (r.room && s.roomPlayer) {
        // The room as the match found it; from here on the recording speaks for the server.
        platform::RoomService::Shared().Restore(r.room->state);
        bubbles::RejoinTicket::rejoining = r.room->rejoining;
        s.roomPlayer->Begin();
    }
    if (!r.randomState.empty())
        platform::Random::RestoreState(r.randomState);
    else
        platform::Random::Seed(bubbles::MatchSeed(r.seed, r.sceneBuild));
    platform::Prefs::OpenInMemory();
    for (const auto& [key, value] : r.settings.items()) {
        if (value.is_number_integer()) platform::Prefs::SetInt(key, value.get<int>());
        if (value.is_string()) platform::Prefs::SetString(key, value.get<std::string>());
    }
}

void StartRecording(SessionState& s, const std::string& scene, const SceneContext& context) {
    bubbles::Replay r;
    r.gameVersion = platform::Application::Version();
    r.matchId = bubbles::NewMatchId();
    r.accountId = SignedInUser();
    r.mode = bubbles::ModeOfScene(scene);
    r.scene = scene;
    r.seed = context.seed;
    r.sceneBuild = context.builtBefore;
    if (!context.options.headless) {
        // A window's match starts from its own seed, whatever the menus drew before it.
        platform::Random::Seed(bubbles::MatchSeed(context.seed, context.builtBefore));
    } else if (context.builtBefore != 0 || platform::Random::DrawsSinceSeed() != 0) {
        // A scripted run plays as it always did: the source's state goes into the replay instead.
        r.randomState = platform::Random::SaveState();
    }
    r.options = SceneOptions(context.options);
    r.settings = StoredMatchSettings(r.mode == "online");
    if (r.mode == "daily") {
        // The day's board is the same everywhere: its seed is the day's, and stored settings do not apply.
        r.day = bubbles::UtcToday();
        r.seed = bubbles::DailySeed(*r.day);
        r.sceneBuild = 0;
        r.randomState.clear();
        r.settings = nlohmann::json::object();
        platform::Random::Seed(r.seed);
        // One scored attempt a day per account (the guest's too, on this device); it is used as it starts.
        const std::string key = bubbles::PersonalBests::CurrentAccount() + "DailyPlayed";
        r.practice = platform::Prefs::GetString(key) == *r.day;
        if (!r.practice) platform::Prefs::SetString(key, *r.day);
    }
    const bool online = r.mode == "online";
    if (online)
        r.room =
            bubbles::ReplayRoom{platform::RoomService::Shared().State(), bubbles::RejoinTicket::rejoining};
    s.recorder = std::make_unique<bubbles::ReplayRecorder>(std::move(r));
    if (scene == "GunGame") FollowGunLandings(*s.recorder);
    if (online) s.recorder->RecordRoom(platform::RoomService::Shared(), {kRejoinTokenCall});
    s.recorder->onFinished = [](const bubbles::Replay& done) {
        SessionState& st = S();
        st.lastRecorded = done;
        if (st.finished) st.finished(done);
    };
}

}  // namespace

void ReplaySession::Configure(const CommandLine& options, bool record,
                              std::optional<bubbles::Replay> playing) {
    Shutdown();
    SessionState& s = S();
    s.options = options;
    s.record = record;
    s.playing = std::move(playing);
    s.playedResult.reset();
    s.lastRecorded.reset();
    if (s.playing) {
        s.player = std::make_unique<bubbles::ReplayInputPlayer>(s.playing->input);
        // Registered ahead of the input system, which the first scene installs.
        platform::World::Get().AddSystem(s.player.get());
        platform::Input::SetWindowInputIgnored(true);
        // A replay meets nobody: the room service hears the recording and sends nowhere, the whole run.
        if (s.playing->room) {
            s.roomPlayer = std::make_unique<bubbles::ReplayRoomPlayer>(s.playing->messages, s.playing->sent,
                                                                       s.playing->frames);
            platform::RoomService::Shared().SetTrafficSource(s.roomPlayer.get());
        }
    }
}

void ReplaySession::OnSceneBuild(const std::string& scene, const SceneContext& context) {
    SessionState& s = S();
    s.recorder.reset();  // a match left before its end leaves no replay
    bubbles::BubbleGunController::landingObserver = nullptr;
    if (bubbles::ModeOfScene(scene).empty()) return;
    if (s.playing) {
        if (s.playbackStarted || scene != s.playing->scene) return;
        s.playbackStarted = true;
        StartPlayback(s);
        s.player->Begin();
        // The played match is recorded too: its own score and digest, to compare with the file's.
        bubbles::Replay mirror = *s.playing;
        mirror.input.clear();
        mirror.landings.clear();
        mirror.messages.clear();
        mirror.sent.clear();
        s.recorder = std::make_unique<bubbles::ReplayRecorder>(std::move(mirror));
        // A file whose landings name no frame was written when a gun game's landings were its printed
        // lines; it is compared with those.
        const auto& landings = s.playing->landings;
        const bool fromLines = !landings.empty() && std::none_of(landings.begin(), landings.end(),
                                                                 [](const auto& l) { return l.frame > 0; });
        if (scene == "GunGame" && !fromLines) FollowGunLandings(*s.recorder);
        s.recorder->onFinished = [](const bubbles::Replay& done) { S().playedResult = done; };
        return;
    }
    if (s.record) StartRecording(s, scene, context);
}

void ReplaySession::Shutdown() {
    SessionState& s = S();
    s.recorder.reset();
    bubbles::BubbleGunController::landingObserver = nullptr;
    if (s.player) platform::World::Get().RemoveSystem(s.player.get());
    s.player.reset();
    if (s.roomPlayer) platform::RoomService::Shared().SetTrafficSource(nullptr);
    s.roomPlayer.reset();
    platform::Input::SetWindowInputIgnored(false);
    s.playing.reset();
    s.playbackStarted = false;
}

std::optional<DailyAttempt> ReplaySession::CurrentDaily() {
    const SessionState& s = S();
    const bubbles::Replay* r = s.playing ? &*s.playing : s.recorder ? &s.recorder->replay() : nullptr;
    if (!r || !r->day) return std::nullopt;
    return DailyAttempt{*r->day, r->practice};
}

const std::optional<bubbles::Replay>& ReplaySession::Playing() { return S().playing; }
const std::optional<bubbles::Replay>& ReplaySession::PlayedResult() { return S().playedResult; }
const std::optional<bubbles::Replay>& ReplaySession::LastRecorded() { return S().lastRecorded; }
void ReplaySession::SetFinishedHandler(std::function<void(const bubbles::Replay&)> handler) {
    S().finished = std::move(handler);
}

std::vector<std::string> ReplayArguments(const bubbles::Replay& r) {
    std::vector<std::string> args = {"--scene", r.scene, "--seed", std::to_string(r.seed)};
    for (const auto& [name, value] : r.options.items()) {
        if (value.is_boolean()) {
            if (value.get<bool>()) args.push_back("--" + name);
        } else if (value.is_string()) {
            args.push_back("--" + name);
            args.push_back(value.get<std::string>());
        }
    }
    return args;
}

}  // namespace app
