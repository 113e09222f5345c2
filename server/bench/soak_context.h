#pragma once
// What every synthetic client of the soak shares: the event loop, the server's address, the phase of the
// run, the random source and the counters the summary is made of. One thread runs it all.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <chrono>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

namespace soak {

enum class Phase {
    Playing,   // matches, leaves, drops and reconnects
    Draining,  // every match in progress is finished; nothing new starts
    Stopping,  // the server is told to stop: every connection must get its goodbye
};

struct Stats {
    std::uint64_t callsSent = 0;
    std::uint64_t callsDelivered = 0;   // calls of a peer that arrived, in order
    std::uint64_t echoes = 0;           // own calls to All that came back
    std::uint64_t matchesComplete = 0;  // a peer's whole match arrived, its final included
    std::uint64_t pairings = 0;         // two players meeting in a room (joined, entered or came back)
    std::uint64_t connects = 0;
    std::uint64_t creates = 0;
    std::vector<std::uint64_t> createsByNode;  // the same by node (Context::nodes)
    std::uint64_t joins = 0;
    std::uint64_t leaves = 0;         // LeaveRoom
    std::uint64_t goodbyes = 0;       // a close frame, then a new connection
    std::uint64_t drops = 0;          // the socket closed without a leave, between matches
    std::uint64_t midMatchDrops = 0;  // the same in the middle of a match
    std::uint64_t rejoins = 0;        // a kept place taken back with the token
    std::uint64_t rejoinMisses = 0;   // the place was gone (the room closed meanwhile)
    std::uint64_t lobbyVisits = 0;
    std::size_t largestList = 0;       // the most entries in a full room list a player was sent
    std::size_t largestListBytes = 0;  // and its frame's size
    std::uint64_t flagChanges = 0;
    std::uint64_t retries = 0;      // room full or taken for a moment
    std::uint64_t busyRetries = 0;  // ServerBusy (the room directory away), tried again
    // Round trips of the players' own turn calls to All, sent to their return through the server, in ms.
    std::vector<float> echoMs;
    std::vector<std::vector<float>> echoMsByNode;  // the same by node (Context::nodes)
    std::uint64_t shutdownGoodbyes = 0;
    std::uint64_t errors = 0;
    std::vector<std::string> firstErrors;

    void Error(const std::string& what) {
        ++errors;
        if (firstErrors.size() < 20) firstErrors.push_back(what);
        if (errors <= 20) std::cerr << "soak error: " << what << "\n";
    }
};

struct Context {
    Context(boost::asio::io_context& loop, boost::asio::ip::tcp::endpoint at)
        : io(loop), server(std::move(at)), nodes{server} {}
    boost::asio::io_context& io;
    boost::asio::ip::tcp::endpoint server;  // the first node: the malformed and hostile clients' target
    // Every node; a room slot's players all use one, by the slot's number.
    std::vector<boost::asio::ip::tcp::endpoint> nodes;
    // Each room slot's players connect from an address of their own in 127.1.0.0/16, so that the server's
    // bounds per client address stay on as they are in production.
    bool addressPerSlot = false;
    const boost::asio::ip::tcp::endpoint& NodeFor(int slot) const { return nodes[slot % nodes.size()]; }
    static boost::asio::ip::address SlotAddress(int slot) {
        return boost::asio::ip::make_address_v4(0x7f010000u + 1u + static_cast<unsigned>(slot));
    }
    std::chrono::milliseconds callPeriod{400};
    Phase phase = Phase::Playing;
    Stats stats;
    std::mt19937 rng;

    // A whole number in [lo, hi].
    int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool Chance(int percent) { return Random(0, 99) < percent; }
};

}  // namespace soak
