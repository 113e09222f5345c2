#pragma once
// What the leaderboard window shows for one tab: the rows, the player's own row (marked in the list, or
// shown below it when the player is not among the top 100) and whether the board on screen is a cached
// copy whose fresh one is on its way, the fresh one, or all there is because the service is out of reach.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net/leaderboard.h"
#include "net/leaderboard_client.h"

namespace shell {

struct LeaderboardRow {
    int rank = 0;
    std::string name;
    std::int64_t score = 0;
    bool mine = false;
};

enum class LeaderboardStatus {
    Loading,      // asked for; a cached copy (if any) is shown meanwhile
    Fresh,        // the service's answer is shown
    Unreachable,  // the service did not answer; a cached copy (if any) is shown
};

class LeaderboardModel {
  public:
    // Opens a tab for the player (empty accountId: a guest) with the cached copy, if there is one, shown
    // until the answer comes.
    void Open(const platform::LeaderboardQuery& query, const std::string& accountId,
              std::optional<platform::Leaderboard> cached);
    // The service's answer for query; false (and nothing changes) when another tab is open by now.
    bool Answer(const platform::LeaderboardQuery& query, const platform::FetchResult& result);

    const platform::LeaderboardQuery& Query() const { return query_; }
    LeaderboardStatus Status() const { return status_; }
    // True while the rows shown come from the cached copy.
    bool ShowsCachedCopy() const { return board_.has_value() && !fresh_; }
    const std::vector<LeaderboardRow>& Rows() const { return rows_; }
    // The player's own place when the list does not hold it (beyond the top 100).
    const std::optional<LeaderboardRow>& OwnRowBelow() const { return ownBelow_; }
    // Index of the player's row in Rows(), if there.
    std::optional<std::size_t> OwnRowIndex() const;

  private:
    void Build();

    platform::LeaderboardQuery query_;
    std::string accountId_;
    std::string ownName_;
    std::optional<platform::Leaderboard> board_;
    bool fresh_ = false;
    LeaderboardStatus status_ = LeaderboardStatus::Loading;
    std::vector<LeaderboardRow> rows_;
    std::optional<LeaderboardRow> ownBelow_;
};

bool SameQuery(const platform::LeaderboardQuery& a, const platform::LeaderboardQuery& b);

}  // namespace shell
