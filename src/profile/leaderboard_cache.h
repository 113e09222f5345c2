#pragma once
// The last leaderboards the service sent, kept in the stored settings per account (the guest's under
// "Guest"), so the window shows a board at once while the fresh one loads. One copy per mode and period:
// id + "Leaderboard." + mode + "." + period; the daily board's copy is used only for its own day.
#include <optional>
#include <string>

#include "net/leaderboard.h"
#include "net/leaderboard_client.h"

namespace bubbles {

class LeaderboardCache {
  public:
    static std::optional<platform::Leaderboard> Load(const std::string& accountId,
                                                     const platform::LeaderboardQuery& query);
    static void Store(const std::string& accountId, const platform::LeaderboardQuery& query,
                      const platform::Leaderboard& board);
};

}  // namespace bubbles
