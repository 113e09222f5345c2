/*
 * Turns a leaderboard answer into the rows a tab displays. Open starts a tab from the cached copy,
 * if there is one, and Answer later swaps in the service's board; both rebuild the rows from
 * board_, so the rows and the player's own place stay in step with it. An answer without a board
 * changes only the status.
 */
#include "shell/leaderboard_model.h"

namespace shell {

bool SameQuery(const platform::LeaderboardQuery& a, const platform::LeaderboardQuery& b) {
    // The day counts too, so yesterday's daily board is never taken for today's.
    return a.mode == b.mode && a.period == b.period && a.day == b.day;
}

void LeaderboardModel::Open(const platform::LeaderboardQuery& query, const std::string& accountId,
                            std::optional<platform::Leaderboard> cached) {
    query_ = query;
    accountId_ = accountId;
    board_ = std::move(cached);
    fresh_ = false;
    status_ = LeaderboardStatus::Loading;
    Build();
}

bool LeaderboardModel::Answer(const platform::LeaderboardQuery& query, const platform::FetchResult& result) {
    if (!SameQuery(query, query_)) return false;
    if (!result.board) {
        status_ = LeaderboardStatus::Unreachable;
        return true;
    }
    board_ = result.board;
    fresh_ = true;
    status_ = LeaderboardStatus::Fresh;
    Build();
    return true;
}

std::optional<std::size_t> LeaderboardModel::OwnRowIndex() const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].mine) return i;
    return std::nullopt;
}

void LeaderboardModel::Build() {
    rows_.clear();
    ownBelow_.reset();
    if (!board_) return;
    const platform::LeaderboardEntry* own = nullptr;
    for (const auto& e : board_->entries) {
        // A guest's empty id must not match an entry whose userId is empty.
        const bool mine = !accountId_.empty() && e.userId == accountId_;
        if (mine) own = &e;
        rows_.push_back({e.rank, e.displayName, e.score, mine});
    }
    // Beyond the top 100 the service names only the place and score; the name is the player's own.
    if (!own && board_->me && !accountId_.empty())
        ownBelow_ = LeaderboardRow{board_->me->rank, {}, board_->me->score, true};
}

}  // namespace shell
