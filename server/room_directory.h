#pragma once
// Where rooms live when several nodes share the load. Completions run on the server's io_context.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio/io_context.hpp>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/wire/room_protocol.h"

namespace server {

struct NodeAddress {
    std::string node;  // the node's name in the directory
    std::string host;
    std::uint16_t port = 0;
};

struct RoomRecord {
    std::string name;
    std::string key;
    int playerCount = 0;
    int maxPlayers = 2;
    bool isOpen = true;
    bool isVisible = true;
};

struct DirectoryRoom {
    RoomRecord room;
    NodeAddress where;
};

enum class ClaimResult { Claimed, Taken, Unavailable };

// Every `done` is called exactly once, also while the directory cannot be reached (then with nothing
// found, Unavailable, or no list).
class RoomDirectory {
  public:
    virtual ~RoomDirectory() = default;
    // The oldest open, listed room of the key with a free place, on a live node.
    virtual void FindRandom(const std::string& key,
                            std::function<void(std::optional<DirectoryRoom>)> done) = 0;
    virtual void Lookup(const std::string& name, std::function<void(std::optional<DirectoryRoom>)> done) = 0;
    // Claims the name for this node; Taken when any node holds a room of that name.
    virtual void Claim(const RoomRecord& room, std::function<void(ClaimResult)> done) = 0;
    virtual void Update(const RoomRecord& room) = 0;
    virtual void Remove(const std::string& name) = 0;
    // Drops every room the directory holds for this node (before registering them again).
    virtual void ForgetOwnRooms() = 0;
    // The node is stopping: its rooms and its announcement leave the directory now, and it announces
    // itself no more, so that other nodes send nobody here.
    virtual void Withdraw() = 0;
    // Another live node's address (for clients this node sends away); nothing when there is none or the
    // directory cannot be reached.
    virtual void OtherNode(std::function<void(std::optional<NodeAddress>)> done) = 0;
    // Redis answered the last command (or the connection attempt) this node made.
    virtual bool Reachable() const = 0;
    // Listed rooms of the key on live nodes; nothing while the directory cannot be reached.
    virtual void List(const std::string& key,
                      std::function<void(std::optional<std::vector<RoomRecord>>)> done) = 0;
};

// What the directory tells its server, on the server's io_context.
struct DirectoryEvents {
    std::function<void(const std::string&)> log;
    // The directory is reachable again after an outage (and may have lost everything).
    std::function<void()> recovered;
    // A command failed or Redis could not be reached for it; called on the directory's own thread.
    std::function<void()> failed;
};

// A directory in Redis at HOST:PORT; nullptr with a message when Redis does not answer at start. Later
// outages are logged once, retried with a growing pause and reported through `events` when over.
std::unique_ptr<RoomDirectory> ConnectRedisDirectory(boost::asio::io_context& io, const std::string& hostPort,
                                                     const NodeAddress& self, DirectoryEvents events,
                                                     std::string& error);

}  // namespace server
