#include "soak_hostile.h"

#include <algorithm>
#include <cstdio>
#include <functional>

namespace soak {

namespace asio = boost::asio;
namespace net = platform::net;
using std::chrono::milliseconds;

HostileRunner::HostileRunner(Context& ctx, HostileOptions options) : ctx_(ctx), o_(std::move(options)) {
    lanes_.resize(static_cast<std::size_t>(std::max(0, o_.slowReaders)));
}

void HostileRunner::Start() {
    // The squatter opens its connections a few a millisecond, as fast as a script would.
    for (int i = 0; i < o_.squatConnections; ++i) Squat(i);
    for (std::size_t lane = 0; lane < lanes_.size(); ++lane) SlowReader(static_cast<int>(lane));
}

void HostileRunner::Stop() {
    stopping_ = true;
    for (auto& c : squatters_) c->Abort(false);
}

int HostileRunner::OpenConnections() const {
    int n = 0;
    for (const auto& c : squatters_) n += c->open() ? 1 : 0;
    for (const auto& lane : lanes_) {
        n += lane.reader && lane.reader->open() ? 1 : 0;
        n += lane.partner && lane.partner->open() ? 1 : 0;
    }
    return n;
}

void HostileRunner::Squat(int index) {
    auto self = std::make_shared<std::weak_ptr<Connection>>();
    auto welcomed = std::make_shared<bool>(false);
    Connection::Handlers h;
    h.opened = [self, index] {
        if (auto c = self->lock()) {
            c->Send(net::Hello{"bubbles", "soak", "squatter" + std::to_string(index)});
            c->Send(net::CreateRoom{"", 2, true, true});
        }
    };
    h.message = [this, welcomed](net::Message& m) {
        if (std::holds_alternative<net::Welcome>(m)) {
            *welcomed = true;
            ++squatWelcomed_;
        } else if (auto* r = std::get_if<net::Refused>(&m)) {
            ++squatRefused_;
            if (r->reason != "too many connections from this address" && squatOther_.size() < 5)
                squatOther_.push_back("refused: " + r->reason);
        } else if (std::holds_alternative<net::JoinedRoom>(m)) {
            ++squatRooms_;
        } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
            if (f->code == net::FailureCode::ServerBusy)
                ++squatBusy_;
            else if (squatOther_.size() < 5)
                squatOther_.push_back("create failed: " + f->message);
        }
    };
    // A refused connection is closed by the server; one it welcomed must stay until the end.
    h.closed = [this, welcomed](const CloseInfo&) {
        if (*welcomed && !stopping_ && ctx_.phase == Phase::Playing) ++squatLost_;
    };
    auto c = std::make_shared<Connection>(ctx_.io, std::move(h));
    *self = c;
    c->BindTo(asio::ip::make_address(o_.squatFrom));
    squatters_.push_back(c);
    c->Open(ctx_.server);
}

// A partner opens an unlisted room and, once the reader is in, sends it 12 KB calls 20 times a second
// (within the rate limit); the reader never reads. The server must drop the reader once too much waits
// for it, and keep the partner.
void HostileRunner::SlowReader(int laneIndex) {
    if (stopping_ || ctx_.phase != Phase::Playing) return;
    Lane& lane = lanes_[static_cast<std::size_t>(laneIndex)];
    const auto generation = ++lane.generation;
    const std::string room = "soak-slow-" + std::to_string(++serial_);
    ++slowRunning_;
    ++slowRuns_;
    lane.started = std::chrono::steady_clock::now();
    lane.timer = std::make_shared<asio::steady_timer>(ctx_.io);
    auto current = [this, laneIndex, generation] {
        return lanes_[static_cast<std::size_t>(laneIndex)].generation == generation;
    };
    auto readerActor = std::make_shared<std::int32_t>(0);

    Connection::Handlers r;
    r.opened = [this, laneIndex, room, current] {
        if (!current()) return;
        auto& c = lanes_[static_cast<std::size_t>(laneIndex)].reader;
        c->Send(net::Hello{"bubbles", "soak", "slow"});
        c->Send(net::JoinRoom{room});
    };
    r.message = [this, laneIndex, current](net::Message& m) {
        if (current() && std::holds_alternative<net::JoinedRoom>(m))
            lanes_[static_cast<std::size_t>(laneIndex)].reader->StopReading();
    };
    r.closed = [](const CloseInfo&) {};

    auto flood = std::make_shared<std::function<void()>>();
    *flood = [this, laneIndex, current, flood] {
        if (!current()) {
            *flood = nullptr;
            return;
        }
        Lane& l = lanes_[static_cast<std::size_t>(laneIndex)];
        l.partner->Send(net::RpcCall{net::RpcTarget::Others, 3, "SendProfile", {std::string(12000, 's')}});
        l.timer->expires_after(milliseconds(50));
        l.timer->async_wait([flood](boost::system::error_code ec) {
            if (!ec && *flood)
                (*flood)();
            else
                *flood = nullptr;
        });
    };

    Connection::Handlers p;
    p.opened = [this, laneIndex, room, current] {
        if (!current()) return;
        auto& c = lanes_[static_cast<std::size_t>(laneIndex)].partner;
        c->Send(net::Hello{"bubbles", "soak", "slow-partner"});
        c->Send(net::CreateRoom{room, 2, true, false});
    };
    p.message = [this, laneIndex, current, readerActor, flood, r](net::Message& m) mutable {
        if (!current()) return;
        Lane& l = lanes_[static_cast<std::size_t>(laneIndex)];
        if (std::holds_alternative<net::JoinedRoom>(m)) {
            l.reader = std::make_shared<Connection>(ctx_.io, std::move(r));
            l.reader->SetSmallReceiveBuffer();
            l.reader->BindTo(asio::ip::make_address(o_.slowFrom));
            l.reader->Open(ctx_.server);
            // A reader still in the room after the deadline was not dealt with.
            l.timer->expires_after(std::chrono::seconds(o_.slowDeadlineSec));
            l.timer->async_wait([this, laneIndex, current](boost::system::error_code ec) {
                if (!ec && current()) SlowDone(laneIndex, Ending::Failed, "never joined, or still there");
            });
        } else if (auto* e = std::get_if<net::PlayerEntered>(&m)) {
            *readerActor = e->player.actor;
            l.timer->cancel();
            (*flood)();
            // The deadline runs beside the flood, on a timer of its own.
            auto deadline = std::make_shared<asio::steady_timer>(ctx_.io);
            deadline->expires_after(std::chrono::seconds(o_.slowDeadlineSec));
            deadline->async_wait([this, laneIndex, current, deadline](boost::system::error_code ec) {
                if (!ec && current()) SlowDone(laneIndex, Ending::Failed, "still in its room");
            });
        } else if (auto* left = std::get_if<net::PlayerLeft>(&m)) {
            if (left->actor == *readerActor) SlowDone(laneIndex, Ending::Dropped, "PlayerLeft");
        } else if (auto* d = std::get_if<net::RpcDelivery>(&m)) {
            if (d->sender == 0 && d->method == "PlayerAway")
                SlowDone(laneIndex, Ending::Dropped, "PlayerAway");
        } else if (auto* f = std::get_if<net::OperationFailed>(&m)) {
            // The room directory away: the partner tries again later, as a game would.
            if (f->code == net::FailureCode::ServerBusy) {
                SlowDone(laneIndex, Ending::Retry, "");
            } else {
                SlowDone(laneIndex, Ending::Failed, "the partner's room failed: " + f->message);
            }
        }
    };
    p.closed = [this, laneIndex, current](const CloseInfo& info) {
        if (current() && ctx_.phase == Phase::Playing)
            SlowDone(laneIndex, Ending::Failed, "the partner lost its connection: " + info.why);
    };
    lane.partner = std::make_shared<Connection>(ctx_.io, std::move(p));
    lane.partner->BindTo(asio::ip::make_address(o_.slowPartnersFrom));
    lane.partner->Open(ctx_.server);
}

void HostileRunner::SlowDone(int laneIndex, Ending ending, const std::string& how) {
    Lane& lane = lanes_[static_cast<std::size_t>(laneIndex)];
    ++lane.generation;
    --slowRunning_;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - lane.started).count();
    if (ending == Ending::Dropped) {
        ++slowDropped_;
        slowestDropMs_ = std::max(slowestDropMs_, ms);
    } else if (ending == Ending::Failed) {
        slowFailures_.push_back(how);
        ctx_.stats.Error("slow reader not dealt with: " + how);
    } else {
        --slowRuns_;
    }
    if (lane.timer) lane.timer->cancel();
    if (lane.reader) lane.reader->Abort(false);
    if (lane.partner) lane.partner->CloseGracefully();
    lane.reader = nullptr;
    lane.partner = nullptr;
    // The next slow reader a moment later, as long as the run goes on.
    auto pause = std::make_shared<asio::steady_timer>(ctx_.io);
    pause->expires_after(milliseconds(ending == Ending::Retry ? 1000 : 300));
    pause->async_wait([this, laneIndex, pause](boost::system::error_code ec) {
        if (!ec) SlowReader(laneIndex);
    });
}

void HostileRunner::Report(std::vector<std::string>& failed) const {
    if (o_.squatConnections > 0) {
        std::printf(
            "squatter from %s: %d connections tried, %d welcomed, %d refused, %d rooms held, %d CreateRoom "
            "ServerBusy\n",
            o_.squatFrom.c_str(), o_.squatConnections, squatWelcomed_, squatRefused_, squatRooms_,
            squatBusy_);
        if (o_.connectionsPerClient > 0 && squatWelcomed_ > o_.connectionsPerClient)
            failed.push_back("the squatter held " + std::to_string(squatWelcomed_) + " connections, above " +
                             std::to_string(o_.connectionsPerClient));
        if (o_.roomsPerClient > 0 && squatRooms_ > o_.roomsPerClient)
            failed.push_back("the squatter held " + std::to_string(squatRooms_) + " rooms, above " +
                             std::to_string(o_.roomsPerClient));
        if (squatWelcomed_ + squatRefused_ != o_.squatConnections)
            failed.push_back(std::to_string(o_.squatConnections - squatWelcomed_ - squatRefused_) +
                             " squatter connections were neither welcomed nor refused");
        if (squatLost_ > 0)
            failed.push_back(std::to_string(squatLost_) + " welcomed squatter connections were closed");
        for (const auto& other : squatOther_) failed.push_back("squatter: " + other);
    }
    if (o_.slowReaders > 0) {
        std::printf(
            "slow readers, %d at a time: %d runs, %d dropped by the server (slowest after %.0f ms), %zu "
            "not dealt with\n",
            o_.slowReaders, slowRuns_, slowDropped_, slowestDropMs_, slowFailures_.size());
        if (!slowFailures_.empty())
            failed.push_back(std::to_string(slowFailures_.size()) +
                             " slow readers not dealt with (first: " + slowFailures_.front() + ")");
        if (slowDropped_ == 0) failed.push_back("no slow reader was dropped during the run");
    }
}

}  // namespace soak
