#include "soak_player.h"

#include <sstream>

namespace soak {

namespace net = platform::net;
using net::RpcTarget;
using std::chrono::milliseconds;

namespace {

// The network view ids of the match scene.
constexpr std::int32_t kBoardView = 1, kTurnView = 2, kProfileView = 3, kResultView = 4;

// A board text as the game sends it: "{row}:{column}={kind};", rows first; `holes` leaves some cells
// empty (-1), as a resync does. Made from the call's place, so the receiver can check every byte.
std::string BoardText(std::int32_t seq, int rows, int columns, bool holes) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // For seq 2, row 1, column 1: (62 + 7 + 13) % 6 = 4, so the cell reads "1:1=4;". The
            // sum is unsigned, so a large seq wraps instead of overflowing.
            int kind = static_cast<int>((static_cast<unsigned>(seq) * 31u + r * 7u + c * 13u) % 6u);
            // With 7 columns and seq 2, row 0 column 3 gives (0 + 3 + 2) % 5 = 0 and becomes
            // "0:3=-1;".
            if (holes && (r * columns + c + seq) % 5 == 0) kind = -1;
            text += std::to_string(r) + ":" + std::to_string(c) + "=" + std::to_string(kind) + ";";
        }
    }
    return text;
}

// A profile record of a length that varies with the place (up to about 3 KiB).
std::string ProfileRecord(int slot, std::int32_t seq) {
    std::string text =
        "seq=" + std::to_string(seq) + ";{\"nick\":\"p" + std::to_string(slot) + "\",\"pad\":\"";
    // The padding runs from 40 to 3039 characters. Slot 3, seq 10 gives (970 + 3) % 3000 + 40 =
    // 1013, starting at the letter 'k'.
    const int pad = 40 + static_cast<int>((static_cast<unsigned>(seq) * 97u + slot) % 3000u);
    for (int i = 0; i < pad; ++i) text.push_back(static_cast<char>('a' + (i + seq) % 26));
    return text + "\"}";
}

// The 32-bit FNV-1a hash of "slot:move". It relies on unsigned wrap-around, and the result is cast
// to signed because call arguments carry int32. The slot is part of the text, so a hash from
// another room wouldn't match.
std::int32_t Fnv1a(int slot, std::int32_t move) {
    const std::string text = std::to_string(slot) + ":" + std::to_string(move);
    std::uint32_t h = 2166136261u;
    for (const unsigned char ch : text) h = (h ^ ch) * 16777619u;
    return static_cast<std::int32_t>(h);
}

// Gives null both for a missing argument and for one of another type, so callers need only one
// test.
template <class T>
const T* Arg(const net::RpcDelivery& d, std::size_t i) {
    return i < d.args.size() ? std::get_if<T>(&d.args[i]) : nullptr;
}

}  // namespace

Player::Player(Context& ctx, int slot, int seat)
    : ctx_(ctx), slot_(slot), seat_(seat), roomName_("soak-" + std::to_string(slot)), timer_(ctx.io) {}

void Player::Start(milliseconds delay) { After(delay, &Player::Connect); }

// The player has one timer, so a new call replaces whatever was planned before. The handler holds
// a shared pointer, which means a Player has to be owned by a shared_ptr before Start is called.
void Player::After(milliseconds delay, void (Player::*what)()) {
    const auto generation = ++timerGeneration_;
    timer_.expires_after(delay);
    timer_.async_wait([self = shared_from_this(), generation, what](boost::system::error_code ec) {
        // A handler that is already queued can't be cancelled any more and would arrive without an
        // error. If it was set up as generation 7 and the count now stands at 8, it is dropped
        // here.
        if (ec || generation != self->timerGeneration_) return;
        ((*self).*what)();
    });
}

std::string Player::Where() const {
    return "room " + roomName_ + " seat " + std::to_string(seat_) + " (actor " + std::to_string(actor_) + ")";
}

std::string Player::Describe() const {
    // Indexed by the value of state_, so the texts must stay in the order of the State enum.
    static const char* states[] = {"offline",      "connecting",  "joining",
                                   "in the lobby", "in the room", "leaving"};
    std::ostringstream out;
    out << Where() << ": " << states[static_cast<int>(state_)] << (paired_ ? ", paired" : ", alone")
        << ", sent " << outSeq_ << "/" << matchLength_ << (sending_ ? " sending" : "") << ", received "
        << inSeq_ << ", finals " << finalsSent_ << "/" << finalsReceived_
        << (awaitingStateRequest_ ? ", awaiting RequestState" : "") << (turnKnown_ ? "" : ", turn unknown");
    return out.str();
}

void Player::Connect() {
    if (ctx_.phase == Phase::Stopping) return;
    state_ = State::Connecting;
    ++ctx_.stats.connects;
    std::weak_ptr<Player> weak = shared_from_this();
    Connection::Handlers h;
    h.opened = [weak] {
        if (auto self = weak.lock()) self->OnOpened();
    };
    h.message = [weak](net::Message& m) {
        if (auto self = weak.lock()) self->OnMessage(m);
    };
    h.closed = [weak](const CloseInfo& info) {
        if (auto self = weak.lock()) self->OnClosed(info);
    };
    conn_ = std::make_shared<Connection>(ctx_.io, std::move(h));
    if (ctx_.addressPerSlot) conn_->BindTo(Context::SlotAddress(slot_));
    conn_->Open(ctx_.NodeFor(slot_));
}

void Player::OnOpened() {
    // Nothing more is sent until the Welcome arrives, which sets off JoinOrCreate.
    conn_->Send(net::Hello{"bubbles", "soak", "p" + std::to_string(slot_) + "-" + std::to_string(seat_)});
}

void Player::OnClosed(const CloseInfo& info) {
    // Kept for the message below, since EndPairing clears the flag.
    const bool wasPaired = paired_;
    EndPairing();
    state_ = State::Offline;
    // Code 1001 (going away) is the expected farewell while the run is stopping. Any other loss is
    // an error, even then.
    if (ctx_.phase == Phase::Stopping && info.code == 1001) {
        ++ctx_.stats.shutdownGoodbyes;
        return;
    }
    ctx_.stats.Error(Where() + " lost its connection" + (wasPaired ? " in a match" : "") + ": " + info.why +
                     (info.code ? " (code " + std::to_string(info.code) + " '" + info.reason + "')" : ""));
    // token_ is left as it is, so the new connection first tries to get the old place back.
    if (ctx_.phase != Phase::Stopping) After(milliseconds(1000), &Player::Connect);
}

void Player::OnMessage(net::Message& m) {
    if (std::holds_alternative<net::Welcome>(m)) {
        if (state_ == State::Connecting) JoinOrCreate();
    } else if (auto* r = std::get_if<net::Refused>(&m)) {
        ctx_.stats.Error(Where() + " refused: " + r->reason);
    } else if (auto* j = std::get_if<net::JoinedRoom>(&m)) {
        OnJoined(*j);
    } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
        OnFailed(*f);
    } else if (std::holds_alternative<net::LeftRoom>(m)) {
        OnLeftRoom();
    } else if (std::holds_alternative<net::JoinedLobby>(m)) {
        ++ctx_.stats.lobbyVisits;
    } else if (auto* list = std::get_if<net::RoomList>(&m)) {
        if (list->full && list->entries.size() > ctx_.stats.largestList) {
            ctx_.stats.largestList = list->entries.size();
            if (const auto frame = net::Encode(*list)) ctx_.stats.largestListBytes = frame->size();
        }
        if (state_ == State::InLobby && waitingForList_ && list->full) {
            waitingForList_ = false;
            After(milliseconds(ctx_.Random(100, 500)), &Player::JoinOrCreate);
        }
    } else if (auto* e = std::get_if<net::PlayerEntered>(&m)) {
        if (!inRoom()) return ctx_.stats.Error(Where() + " heard PlayerEntered outside a room");
        if (paired_) return ctx_.stats.Error(Where() + " heard a third player enter");
        StartPairing(e->player.actor, true, actor_ == master_);
    } else if (auto* left = std::get_if<net::PlayerLeft>(&m)) {
        master_ = left->masterActor;
        if (paired_ && left->actor == peer_) {
            // A peer leaves with a goodbye only after its match is over: nothing of it may be missing.
            if (inSeq_ != 0) {
                ctx_.stats.Error(Where() + ": the peer left with its match cut after call " +
                                 std::to_string(inSeq_));
            }
            EndPairing();
        }
    } else if (auto* u = std::get_if<net::RoomUpdate>(&m)) {
        master_ = u->masterActor;
    } else if (auto* d = std::get_if<net::RpcDelivery>(&m)) {
        OnDelivery(*d);
    } else if (std::holds_alternative<net::Redirect>(m)) {
        ctx_.stats.Error(Where() + " redirected by a server on its own");
    }
}

void Player::JoinOrCreate() {
    // This may run from the timer, after the connection has gone.
    if (!connected()) return;
    state_ = State::Joining;
    if (!token_.empty()) {
        // Noted before sending, because OnFailed needs it to tell a missed rejoin from a missing
        // room.
        attempt_ = Attempt::Rejoin;
        conn_->Send(net::JoinRoom{"rejoin:" + token_});
    } else {
        attempt_ = Attempt::Join;
        conn_->Send(net::JoinRoom{roomName_});
    }
}

void Player::Retry() {
    ++ctx_.stats.retries;
    JoinOrCreate();
}

void Player::OnFailed(const net::OperationFailed& f) {
    using net::FailureCode;
    switch (f.code) {
        case FailureCode::RoomNotFound:
            if (attempt_ == Attempt::Rejoin) {
                // The server may not have seen the old connection go yet; after a few tries the place is
                // gone (the room closed meanwhile).
                if (++rejoinTries_ < 5) return After(milliseconds(300), &Player::Retry);
                ++ctx_.stats.rejoinMisses;
                token_.clear();
                rejoinTries_ = 0;
                return JoinOrCreate();
            }
            attempt_ = Attempt::Create;
            return conn_->Send(net::CreateRoom{roomName_, 2, true, true});
        case FailureCode::RoomExists:
            attempt_ = Attempt::Join;
            return conn_->Send(net::JoinRoom{roomName_});
        case FailureCode::RoomFull:
            // Our own old connection may still hold the place for a moment.
            return After(milliseconds(ctx_.Random(200, 600)), &Player::Retry);
        case FailureCode::ServerBusy:
            // The room directory is away (Redis restarting): the game tries again, so do we.
            ++ctx_.stats.busyRetries;
            return After(milliseconds(ctx_.Random(300, 700)), &Player::Retry);
        default:
            ctx_.stats.Error(Where() + " operation failed: " + f.message);
            return After(milliseconds(1000), &Player::Retry);
    }
}

void Player::OnJoined(const net::JoinedRoom& j) {
    state_ = State::InRoom;
    actor_ = j.localActor;
    master_ = j.masterActor;
    echoes_.clear();
    const bool rejoined = attempt_ == Attempt::Rejoin;
    if (rejoined) {
        ++ctx_.stats.rejoins;
        rejoinTries_ = 0;
    } else if (j.created) {
        ++ctx_.stats.creates;
        if (ctx_.stats.createsByNode.size() == ctx_.nodes.size())
            ++ctx_.stats.createsByNode[static_cast<std::size_t>(slot_) % ctx_.nodes.size()];
        // Now and then the room leaves the lobby's list; joining by name still finds it.
        if (ctx_.Chance(10)) {
            ++ctx_.stats.flagChanges;
            conn_->Send(net::SetRoomFlags{true, false});
        }
    } else {
        ++ctx_.stats.joins;
    }
    for (const auto& p : j.players) {
        if (p.actor == actor_) continue;
        if (rejoined) {
            StartPairing(p.actor, false, false);
            sendStateFirst_ = true;
        } else {
            StartPairing(p.actor, true, actor_ == master_);
        }
        break;
    }
}

// Pairing ends only here, when the server confirms the leave, so calls the peer sent in the
// meantime are still checked as a peer's.
void Player::OnLeftRoom() {
    EndPairing();
    echoes_.clear();
    actor_ = 0;
    if (!connected()) return;
    state_ = State::Joining;
    if (ctx_.Chance(30)) {
        // A look at the lobby's list on the way back, as the game's room list does.
        state_ = State::InLobby;
        waitingForList_ = true;
        conn_->Send(net::JoinLobby{});
        return;
    }
    After(milliseconds(ctx_.Random(200, 1000)), &Player::JoinOrCreate);
}

// Sets all counts back to zero, as the peer does on its side; both then number their calls from 0.
// Callers that need awaitingStateRequest_ or sendStateFirst_ must set them afterwards.
void Player::StartPairing(std::int32_t peer, bool turnKnown, bool myTurn) {
    peer_ = peer;
    paired_ = true;
    ++ctx_.stats.pairings;
    inSeq_ = 0;
    finalsSent_ = 0;
    finalsReceived_ = 0;
    turnKnown_ = turnKnown;
    myTurn_ = myTurn;
    tapsLeft_ = ctx_.Random(1, 3);
    awaitingStateRequest_ = false;
    sendStateFirst_ = false;
    NewMatch();
    // A random start within one period spreads the players' first calls out.
    After(milliseconds(ctx_.Random(0, static_cast<int>(ctx_.callPeriod.count()))), &Player::Tick);
}

void Player::EndPairing() {
    // The timer is stopped only for a paired player, as one without a peer may have a join or
    // reconnect pending on it. For the same reason, callers plan their next step after this call,
    // not before.
    if (paired_) {
        ++timerGeneration_;
        timer_.cancel();
    }
    paired_ = false;
    peer_ = 0;
    sending_ = false;
    awaitingStateRequest_ = false;
    sendStateFirst_ = false;
}

void Player::NewMatch() {
    outSeq_ = 0;
    sending_ = true;
    if (ctx_.phase != Phase::Playing) {
        // With length 0 the next call is already the final, carrying 0 as its place.
        matchLength_ = 0;  // only the final
        dropAt_ = -1;
        return;
    }
    matchLength_ = ctx_.Random(8, 30);
    // The drop falls after at least one call and before the final, so the match is really cut in
    // the middle.
    dropAt_ = ctx_.Chance(6) ? ctx_.Random(1, matchLength_ - 1) : -1;
}

void Player::Drain() {
    dropAt_ = -1;
    // Makes the next call the final. With 12 of 25 sent the length becomes 12, and SetEnemyScore
    // goes out with place 12, just what the peer expects.
    if (sending_) matchLength_ = std::min(matchLength_, outSeq_);
}

// A lone player in its room is settled. A paired one has to have sent its final, have no
// half-received match, have seen as many finals as it sent and owe no exchange of state.
bool Player::Settled() const {
    if (state_ != State::InRoom) return false;
    if (!paired_) return true;
    return !sending_ && inSeq_ == 0 && finalsReceived_ == finalsSent_ && !awaitingStateRequest_ &&
           !sendStateFirst_;
}

void Player::Tick() {
    if (!paired_ || state_ != State::InRoom) return;
    // While the peer still has to ask for the match, the ticks go on but nothing is sent.
    if (sending_ && !awaitingStateRequest_) SendNextCall();
    // Checked again because the call may have ended the match and led to a drop or a leave.
    // Planning a tick then would overwrite the timer set for the reconnect.
    if (paired_ && state_ == State::InRoom) {
        const int period = static_cast<int>(ctx_.callPeriod.count());
        // With a period of 100 ms the next tick comes after 50 to 150 ms.
        After(milliseconds(ctx_.Random(period / 2, period * 3 / 2)), &Player::Tick);
    }
}

// In a room of two both targets reach the same peer: the master addresses the others, the other
// player addresses the master.
RpcTarget Player::ToOther() const { return actor_ == master_ ? RpcTarget::Others : RpcTarget::MasterClient; }

void Player::SendCall(RpcTarget target, const std::string& method, std::vector<net::RpcArg> args) {
    std::int32_t view = kBoardView;
    if (method == "TryTapBubble" || method == "ChangeTurn") view = kTurnView;
    if (method == "SendProfile" || method == "Send") view = kProfileView;
    if (method == "SetEnemyScore") view = kResultView;
    conn_->Send(net::RpcCall{target, view, method, std::move(args)});
    // Raised only after the call is built, so an argument made from outSeq_ holds the call's own
    // place. All calls must go through here, or the peer's count would drift from ours.
    ++outSeq_;
    ++ctx_.stats.callsSent;
}

void Player::SendNextCall() {
    if (dropAt_ >= 0 && outSeq_ >= dropAt_) return Drop(true);
    if (sendStateFirst_) {
        sendStateFirst_ = false;
        return SendCall(ToOther(), "RequestState", {});
    }
    if (outSeq_ >= matchLength_) {
        SendCall(ToOther(), "SetEnemyScore", {outSeq_});
        sending_ = false;
        ++finalsSent_;
        return MaybeMatchDone();
    }
    const bool master = actor_ == master_;
    if (outSeq_ == 0 && finalsSent_ == 0) {
        if (master)
            return SendCall(RpcTarget::Others, "GenerateClientGrid", {BoardText(outSeq_, 9, 9, false), 9, 9});
        return SendCall(RpcTarget::MasterClient, "ReadyGenerateOnClient", {});
    }
    if (turnKnown_ && myTurn_) {
        if (tapsLeft_ > 0) {
            --tapsLeft_;
            echoes_.emplace_back(outSeq_, std::chrono::steady_clock::now());
            return SendCall(RpcTarget::All, "TryTapBubble",
                            {static_cast<float>(outSeq_), 0.25f + static_cast<float>(slot_ % 64)});
        }
        echoes_.emplace_back(-1 - outSeq_, std::chrono::steady_clock::now());
        myTurn_ = false;
        tapsLeft_ = ctx_.Random(1, 3);
        return SendCall(RpcTarget::All, "ChangeTurn", {});
    }
    switch (ctx_.Random(0, master ? 3 : 2)) {
        case 0:
            return SendCall(ToOther(), "BoardHash", {outSeq_, Fnv1a(slot_, outSeq_)});
        case 1:
            return SendCall(ToOther(), "SendProfile", {ProfileRecord(slot_, outSeq_)});
        case 2:
            return SendCall(ToOther(), "Send", {});
        default:
            return SendCall(RpcTarget::Others, "ResyncBoard",
                            {BoardText(outSeq_, 8, 8, true), 8, 8, outSeq_});
    }
}

void Player::OnDelivery(net::RpcDelivery& d) {
    if (d.sender == 0) return OnServerCall(d);
    if (d.sender == actor_) {
        const bool tap = d.method == "TryTapBubble";
        if (!tap && d.method != "ChangeTurn") {
            // A call to the master client, sent just as the peer left and made us master, comes to us.
            if (master_ != actor_) ctx_.stats.Error(Where() + ": own " + d.method + " came back to us");
            return;
        }
        ++ctx_.stats.echoes;
        if (echoes_.empty()) return ctx_.stats.Error(Where() + ": own " + d.method + " came back unsent");
        const auto [want, sentAt] = echoes_.front();
        echoes_.pop_front();
        const float ms =
            std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - sentAt).count();
        ctx_.stats.echoMs.push_back(ms);
        if (ctx_.stats.echoMsByNode.size() == ctx_.nodes.size())
            ctx_.stats.echoMsByNode[static_cast<std::size_t>(slot_) % ctx_.nodes.size()].push_back(ms);
        const float* x = Arg<float>(d, 0);
        if (tap ? (!x || want < 0 || *x != static_cast<float>(want)) : want >= 0) {
            ctx_.stats.Error(
                Where() + ": own turn calls came back out of order or one was dropped (" + d.method +
                ", expected " +
                (want >= 0 ? "tap " + std::to_string(want) : "ChangeTurn " + std::to_string(-1 - want)) +
                ")");
        }
        return;
    }
    if (paired_ && d.sender == peer_) return OnPeerCall(d);
    ctx_.stats.Error(Where() + ": " + d.method + " from actor " + std::to_string(d.sender) +
                     ", who is not a present peer");
}

void Player::OnServerCall(const net::RpcDelivery& d) {
    const std::int32_t* actor = Arg<std::int32_t>(d, 0);
    if (d.method == "RejoinToken") {
        // Used by the next JoinOrCreate. LeaveRoom and Goodbye discard it; Drop keeps it.
        if (const auto* t = Arg<std::string>(d, 0)) token_ = *t;
    } else if (d.method == "PlayerAway") {
        // Whatever of the peer's match arrived was in order (checked call by call); the rest is gone with
        // its connection.
        if (paired_ && actor && *actor == peer_) EndPairing();
    } else if (d.method == "PlayerBack") {
        if (paired_ || !actor) return ctx_.stats.Error(Where() + ": PlayerBack while paired");
        // We know whose turn it is; the one who came back asks for the match before anything else.
        StartPairing(*actor, true, myTurn_);
        // Set after StartPairing, which clears it. It holds back our own calls until the peer's
        // RequestState has come.
        awaitingStateRequest_ = true;
    } else {
        ctx_.stats.Error(Where() + ": unknown server call " + d.method);
    }
}

// If 5 is expected and 7 arrives, calls were lost; a 3 would mean reordering or a double. The
// count then goes on from the place received, so one gap gives one error rather than one for every
// call after it.
void Player::CheckSeq(std::int32_t seq, const std::string& method) {
    if (seq != inSeq_) {
        ctx_.stats.Error(Where() + ": " + method + " carries place " + std::to_string(seq) + ", expected " +
                         std::to_string(inSeq_) +
                         (seq > inSeq_ ? " (calls lost)" : " (reordered or doubled)"));
    }
    inSeq_ = seq + 1;
    ++ctx_.stats.callsDelivered;
}

void Player::OnPeerCall(net::RpcDelivery& d) {
    const std::string& m = d.method;
    // Only reports. Where a branch returns with it before CheckSeq, the call isn't counted either,
    // and the next numbered call will show a gap.
    auto bad = [&](const std::string& why) { ctx_.stats.Error(Where() + ": " + m + " " + why); };
    if (m == "TryTapBubble") {
        const float* x = Arg<float>(d, 0);
        if (!x) return bad("without its point");
        const auto seq = static_cast<std::int32_t>(*x);
        // The place travels as a float, so it has to survive the trip to int and back: 7 does, 7.5
        // doesn't.
        if (static_cast<float>(seq) != *x) bad("with a damaged point");
        if (!turnKnown_ || myTurn_) bad("while the turn was not the peer's");
        CheckSeq(seq, m);
    } else if (m == "ChangeTurn") {
        if (!turnKnown_ || myTurn_) bad("while the turn was not the peer's");
        myTurn_ = true;
        // This call carries no place, so the expected one is passed in and always fits. If such a
        // call gets lost, the next call with a number shows it.
        CheckSeq(inSeq_, m);
    } else if (m == "BoardHash") {
        const auto* move = Arg<std::int32_t>(d, 0);
        const auto* hash = Arg<std::int32_t>(d, 1);
        if (!move || !hash) return bad("without its numbers");
        if (*hash != Fnv1a(slot_, *move)) bad("with a damaged hash");
        CheckSeq(*move, m);
    } else if (m == "SendProfile") {
        const auto* text = Arg<std::string>(d, 0);
        if (!text || text->rfind("seq=", 0) != 0) return bad("without its place");
        // Skips the four characters of "seq="; atoi stops at the semicolon, so "seq=12;..." gives
        // 12. The whole record is then rebuilt from that number and compared.
        const auto seq = static_cast<std::int32_t>(std::atoi(text->c_str() + 4));
        if (*text != ProfileRecord(slot_, seq)) bad("damaged");
        CheckSeq(seq, m);
    } else if (m == "Send" || m == "ReadyGenerateOnClient") {
        CheckSeq(inSeq_, m);
    } else if (m == "GenerateClientGrid" || m == "ResyncBoard") {
        const auto* board = Arg<std::string>(d, 0);
        const auto* rows = Arg<std::int32_t>(d, 1);
        const auto* columns = Arg<std::int32_t>(d, 2);
        const auto* move = Arg<std::int32_t>(d, 3);
        if (!board || !rows || !columns) return bad("without its board");
        // Only ResyncBoard has a fourth argument, its place. Its presence also tells that the
        // board was made with holes; GenerateClientGrid takes the expected place instead.
        const std::int32_t seq = move ? *move : inSeq_;
        if (*board != BoardText(seq, *rows, *columns, move != nullptr)) bad("with a damaged board");
        CheckSeq(seq, m);
    } else if (m == "RequestState") {
        CheckSeq(inSeq_, m);
        if (!awaitingStateRequest_) return bad("unasked for");
        // Cleared before answering, which lets Tick send again. The answer goes out at once as
        // place 0, since nothing was sent while waiting.
        awaitingStateRequest_ = false;
        SendCall(ToOther(), "MatchState",
                 {BoardText(outSeq_, 7, 7, true), 7, 7, myTurn_ ? 0 : 1, 0, 0, outSeq_});
    } else if (m == "MatchState") {
        const auto* yourTurn = Arg<std::int32_t>(d, 3);
        const auto* moves = Arg<std::int32_t>(d, 6);
        if (!yourTurn || !moves) return bad("without its numbers");
        if (turnKnown_) bad("unasked for");
        turnKnown_ = true;
        // The peer sends the turn from our side: 1 when it isn't its own turn, 0 when it is.
        myTurn_ = *yourTurn == 1;
        CheckSeq(*moves, m);
    } else if (m == "SetEnemyScore") {
        const auto* score = Arg<std::int32_t>(d, 0);
        if (!score) return bad("without its score");
        CheckSeq(*score, m);
        // Must come after CheckSeq, which has just set the count to score + 1; the peer's next
        // match starts again at 0.
        inSeq_ = 0;
        ++finalsReceived_;
        ++ctx_.stats.matchesComplete;
        MaybeMatchDone();
    } else {
        bad("is not a call of the game");
    }
}

// Called after our own final and after the peer's. The first of the two finds the other missing
// and does nothing; the second decides.
void Player::MaybeMatchDone() {
    if (!paired_ || state_ != State::InRoom || sending_ || finalsReceived_ < finalsSent_) return;
    Decide();
}

void Player::Decide() {
    if (ctx_.phase != Phase::Playing) {
        // The peer began another match before the run ended: answer it with an empty one.
        if (finalsReceived_ > finalsSent_) NewMatch();
        return;
    }
    // Of the draws 0 to 99, those below 55 play on in the same room, 55 to 69 leave it, 70 to 79
    // say goodbye and the rest drop the connection.
    const int r = ctx_.Random(0, 99);
    if (r < 55) return NewMatch();
    if (r < 70) return LeaveRoom();
    if (r < 80) return Goodbye();
    Drop(false);
}

void Player::LeaveRoom() {
    ++ctx_.stats.leaves;
    // Stops the ticks while the player waits for LeftRoom.
    state_ = State::Leaving;
    sending_ = false;
    // Without the token the next join goes by room name instead of claiming the place just given
    // up.
    token_.clear();
    conn_->Send(net::LeaveRoom{});
}

void Player::Goodbye() {
    ++ctx_.stats.goodbyes;
    // Has to come before After below, as ending a pairing cancels the timer.
    EndPairing();
    token_.clear();
    conn_->CloseGracefully();
    state_ = State::Offline;
    After(milliseconds(ctx_.Random(400, 2000)), &Player::Connect);
}

// Cuts the connection without a goodbye and keeps token_, so the reconnect in 400 to 2000 ms tries
// to rejoin its old place. The peer may be in the middle of a match at that point.
void Player::Drop(bool midMatch) {
    ++(midMatch ? ctx_.stats.midMatchDrops : ctx_.stats.drops);
    EndPairing();
    conn_->Abort(ctx_.Chance(50));
    state_ = State::Offline;
    rejoinTries_ = 0;
    // Not at once: a peer's calls already on their way must not meet the new connection.
    After(milliseconds(ctx_.Random(400, 2000)), &Player::Connect);
}

}  // namespace soak
