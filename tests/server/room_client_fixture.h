/*
 * Turns the service's asynchronous callbacks into plain data that a test can wait on and compare.
 * A test starts a request through `service`, then pumps; dispatching runs the callbacks, which
 * append to `events` and `calls`, and the wait's condition reads those. Nothing is recorded for a
 * client left out of the pumped list, so each wait must name every client whose progress it
 * checks.
 */
#pragma once
// A room-service client for tests: records every callback as one line of text and every remote call it
// receives, and pumps its queue on the test's (main) thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "net/room_service.h"
#include "server_process.h"

namespace testing_support {

// One remote call as it arrived: `sender` is the caller's actor number, and `args` is a copy, so
// it can be read after the handler has returned.
struct ReceivedCall {
    std::string method;
    int sender = 0;
    std::vector<platform::RpcArg> args;
};

// The service and the handlers made by `Listen` hold this object's address, so it has to stay in
// place while they may call it.
class TestClient : public platform::IRoomServiceCallbacks {
  public:
    explicit TestClient(std::string nickname, std::string gameVersion = "test") {
        service.SetNickName(std::move(nickname));
        service.SetGameVersion(std::move(gameVersion));
        service.AddCallbackTarget(this);
    }
    ~TestClient() override { service.RemoveCallbackTarget(this); }

    static platform::RoomServiceSettings At(int port) {
        platform::RoomServiceSettings s;
        s.host = "127.0.0.1";
        s.port = port;
        s.startEmbedded = false;
        return s;
    }

    // Receives the named calls on view 1 with the given signature.
    void Listen(const std::string& method, std::vector<platform::net::ArgType> signature) {
        service.RegisterRpc(
            1, method, std::move(signature),
            [this, method](const std::vector<platform::RpcArg>& args, const platform::RpcInfo& info) {
                calls.push_back({method, info.Sender.ActorNumber, args});
            });
    }

    // Matches the whole line, so a failure is found only with its code, as in "CreateRoomFailed:"
    // plus the number; use `Count` when the code does not matter.
    bool Saw(const std::string& line) const {
        for (const auto& e : events) {
            if (e == line) return true;
        }
        return false;
    }
    // Counts by prefix: "Connected" also counts "ConnectedToMaster".
    int Count(const std::string& prefix) const {
        int n = 0;
        for (const auto& e : events) n += e.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    void OnConnected() override { events.push_back("Connected"); }
    void OnConnectedToMaster() override {
        events.push_back("ConnectedToMaster");
        // Runs after the event is recorded, so the hook already finds it in `events`.
        if (onConnectedToMaster) onConnectedToMaster();
    }
    void OnCreatedRoom() override { events.push_back("CreatedRoom"); }
    void OnJoinedRoom() override { events.push_back("JoinedRoom"); }
    void OnJoinRandomFailed(platform::FailureCode code, const std::string&) override {
        events.push_back("JoinRandomFailed:" + std::to_string(static_cast<int>(code)));
    }
    void OnCreateRoomFailed(platform::FailureCode code, const std::string&) override {
        events.push_back("CreateRoomFailed:" + std::to_string(static_cast<int>(code)));
    }
    void OnJoinRoomFailed(platform::FailureCode code, const std::string&) override {
        events.push_back("JoinRoomFailed:" + std::to_string(static_cast<int>(code)));
    }
    void OnJoinedLobby() override { events.push_back("JoinedLobby"); }
    void OnLeftLobby() override { events.push_back("LeftLobby"); }
    void OnLeftRoom() override { events.push_back("LeftRoom"); }
    void OnPlayerEnteredRoom(const platform::NetPlayer& p) override {
        events.push_back("PlayerEntered:" + p.NickName);
    }
    void OnPlayerLeftRoom(const platform::NetPlayer& p) override {
        events.push_back("PlayerLeft:" + p.NickName);
    }
    void OnMasterClientSwitched(const platform::NetPlayer& p) override {
        events.push_back("MasterSwitched:" + p.NickName);
    }
    void OnDisconnected(const std::string& reason) override {
        events.push_back("Disconnected");
        // Kept apart from the event, whose text stays fixed; a later disconnect overwrites it.
        disconnectReason = reason;
    }
    void OnRoomListUpdate(const std::vector<platform::RoomInfo>&) override {
        events.push_back("RoomListUpdate");
    }

    platform::RoomService service;
    std::vector<std::string> events;
    std::vector<ReceivedCall> calls;
    std::string disconnectReason;
    std::function<void()> onConnectedToMaster;
};

// Dispatches the clients' queues until the condition holds or the time is up.
inline bool PumpUntil(std::vector<TestClient*> clients, const std::function<bool()>& done,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        for (auto* c : clients) c->service.Dispatch();
        // Checked after dispatching and before the deadline, so even a zero timeout gives one full
        // round.
        if (done()) return true;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// Keeps dispatching for a while (to see that nothing more arrives).
inline void PumpFor(std::vector<TestClient*> clients, std::chrono::milliseconds time) {
    // The condition never holds, so this runs for the whole time and the false result means
    // nothing.
    PumpUntil(
        clients, [] { return false; }, time);
}

inline bool ConnectToMaster(TestClient& c, int port) {
    // Only a new disconnect ends the wait early: with one already recorded, the count must reach
    // 2. Readiness is then asked again, since the wait also succeeds on a disconnect.
    const int lost = c.Count("Disconnected");
    if (!c.service.Connect(TestClient::At(port))) return false;
    return PumpUntil({&c},
                     [&] { return c.service.IsConnectedAndReady() || c.Count("Disconnected") > lost; }) &&
           c.service.IsConnectedAndReady();
}

}  // namespace testing_support
