/*
 * Exchanges the two players' profiles through two remote calls: "SendProfile" carries a record,
 * and "Send" asks the receiver for its own. Start prepares and sends the local profile, then a
 * timer asks for the opponent's if none has come by then.
 */
#include "online/profile_online.h"

#include "net/network_view.h"
#include "online/online_target.h"
#include "platform/log.h"

namespace bubbles {

using platform::net::ArgType;

void ProfileOnline::Awake() {
    view_ = platform::Ref<platform::NetworkView>(gameObject().GetComponent<platform::NetworkView>());
    if (!view_.alive()) return;
    view_->AddRpc("SendProfile", {ArgType::String},
                  [this](const std::vector<platform::RpcArg>& a, const platform::RpcInfo&) {
                      SendProfile(std::get<std::string>(a[0]));
                  });
    // A request that comes before Start finds no local profile and sends nothing; Start sends the
    // record anyway.
    view_->AddRpc("Send", {},
                  [this](const std::vector<platform::RpcArg>&, const platform::RpcInfo&) { Send(); });
}

void ProfileOnline::Start() {
    _myProfile.emplace();
    _myProfile->Initialization();
    Send();
    StartRoutine(RequestLater());
}

platform::Routine ProfileOnline::RequestLater() {
    co_await platform::Wait(requestAfterSec);
    if (!_otherProfile) RequestOther();
}

void ProfileOnline::Send() {
    if (!view_.alive() || !_myProfile) return;
    // The target is worked out at each send, from the role this device has at that moment.
    view_->RPC("SendProfile", OpponentTarget(view_->Service()), {_myProfile->ToRecord()});
}

void ProfileOnline::RequestOther() {
    if (view_.alive()) view_->RPC("Send", OpponentTarget(view_->Service()));
}

void ProfileOnline::SendProfile(const std::string& jsonProfile) {
    platform::Log("<color=blue>SendProfile</color>!");
    // Parsed into a local first, so a bad record cannot wipe a good profile received earlier.
    std::optional<PlayerProfile> received = PlayerProfile::FromRecord(jsonProfile);
    if (!received) {
        platform::LogWarning("SendProfile: the opponent's record is not a JSON object; kept the one before");
        return;
    }
    _otherProfile = std::move(received);
}

const std::optional<PlayerProfile>& ProfileOnline::GetOtherProfile() {
    platform::Log("GetProfile!\nMyProfile: " + (_myProfile ? _myProfile->ToString() : std::string()) +
                  "\nOtherProfile: " + (_otherProfile ? _otherProfile->ToString() : std::string()));
    return _otherProfile;
}

}  // namespace bubbles
