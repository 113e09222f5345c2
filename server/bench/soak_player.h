#pragma once
// One synthetic player of the soak: it speaks the real room protocol and the game's remote calls, plays
// matches with the other player of its room slot, and between matches leaves, says goodbye, or drops its
// connection without a word and comes back with its rejoin token.
//
// Every call a player sends in a pairing (two players in the room together) carries its place in the
// sender's stream, explicitly (a tap's x, a board hash's move, a profile's "seq=", the final score) or by
// its position (calls without arguments). The receiver checks each call against the next place it
// expects, so a lost, doubled or reordered call is found at the latest by the next numbered one; the final
// score closes a match and proves the whole match arrived. A peer that leaves with a goodbye has finished
// its match first, so its stream must be whole; a peer that drops may lose only a tail.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "soak_connection.h"
#include "soak_context.h"

namespace soak {

class Player : public std::enable_shared_from_this<Player> {
  public:
    Player(Context& ctx, int slot, int seat);

    void Start(std::chrono::milliseconds delay);
    // Draining: finish the match in progress at the next call.
    void Drain();
    // Nothing under way: not connecting or joining, and no match half sent or half received.
    bool Settled() const;
    std::string Describe() const;
    bool connected() const { return conn_ && conn_->open(); }
    bool inRoom() const { return state_ == State::InRoom || state_ == State::Leaving; }
    int slot() const { return slot_; }

  private:
    enum class State { Offline, Connecting, Joining, InLobby, InRoom, Leaving };
    enum class Attempt { Rejoin, Join, Create };

    void Connect();
    void OnOpened();
    void OnMessage(platform::net::Message& m);
    void OnClosed(const CloseInfo& info);
    void JoinOrCreate();
    void After(std::chrono::milliseconds delay, void (Player::*what)());
    void Retry();

    void OnJoined(const platform::net::JoinedRoom& j);
    void OnFailed(const platform::net::OperationFailed& f);
    void OnLeftRoom();
    void OnDelivery(platform::net::RpcDelivery& d);
    void OnServerCall(const platform::net::RpcDelivery& d);
    void OnPeerCall(platform::net::RpcDelivery& d);

    void StartPairing(std::int32_t peer, bool turnKnown, bool myTurn);
    void EndPairing();
    void NewMatch();
    void Tick();
    void SendNextCall();
    void SendCall(platform::net::RpcTarget target, const std::string& method,
                  std::vector<platform::net::RpcArg> args);
    platform::net::RpcTarget ToOther() const;
    void CheckSeq(std::int32_t seq, const std::string& method);
    void MaybeMatchDone();
    void Decide();
    void Drop(bool midMatch);
    void Goodbye();
    void LeaveRoom();
    std::string Where() const;

    Context& ctx_;
    const int slot_;
    const int seat_;
    const std::string roomName_;
    std::shared_ptr<Connection> conn_;
    boost::asio::steady_timer timer_;
    std::uint64_t timerGeneration_ = 0;
    State state_ = State::Offline;
    Attempt attempt_ = Attempt::Join;
    std::string token_;  // the rejoin token of the current or the lost place
    int rejoinTries_ = 0;
    bool waitingForList_ = false;  // in the lobby until the first room list

    std::int32_t actor_ = 0;
    std::int32_t master_ = 0;
    std::int32_t peer_ = 0;  // 0: no peer present
    bool paired_ = false;

    // The match in progress, sending side.
    std::int32_t outSeq_ = 0;
    std::int32_t matchLength_ = 0;
    std::int32_t dropAt_ = -1;  // drop the connection after this many calls (-1: not this match)
    bool sending_ = false;      // the final of this match is not sent yet
    int finalsSent_ = 0;
    bool turnKnown_ = false;
    bool myTurn_ = false;
    int tapsLeft_ = 0;
    bool awaitingStateRequest_ = false;  // the peer came back and asks first
    bool sendStateFirst_ = false;        // we came back: ask for the match as it stands
    // Receiving side.
    std::int32_t inSeq_ = 0;
    int finalsReceived_ = 0;
    // Own turn calls (to All) not yet come back: a tap's place, or -1 - place for a ChangeTurn, and when
    // it was sent.
    std::deque<std::pair<std::int32_t, std::chrono::steady_clock::time_point>> echoes_;
};

}  // namespace soak
