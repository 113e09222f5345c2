#pragma once
// The scores statements both stores run, written with PostgreSQL's $N parameters; the SQLite store
// turns them into ?N, which SQLite reads the same way. Each is a constant: requests only ever bind.
#include <string>

namespace server::accounts {

inline constexpr const char* kInsertScore =
    "INSERT INTO scores (user_id, match_id, mode, day, score, finished_at, accepted_ms, digest) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";

inline constexpr const char* kSelectScoreMatch =
    "SELECT user_id, match_id, mode, day, score, finished_at, accepted_ms, digest FROM scores "
    "WHERE user_id = $1 AND match_id = $2";

inline constexpr const char* kSelectScoreGame =
    "SELECT user_id, match_id, mode, day, score, finished_at, accepted_ms, digest FROM scores "
    "WHERE mode = $1 AND digest = $2";

inline constexpr const char* kSelectScoreDaily =
    "SELECT user_id, match_id, mode, day, score, finished_at, accepted_ms, digest FROM scores "
    "WHERE user_id = $1 AND mode = 'daily' AND day = $2";

// Every account's best of the board ($1 mode, $2 day or NULL, [$3, $4) accepted times) with its place:
// higher scores first, of equal scores the one that got there first.
#define BUBBLES_RANKED_SCORES                                                                            \
    "WITH eligible AS (SELECT user_id, score, accepted_ms FROM scores WHERE mode = $1 AND "              \
    "(CAST($2 AS TEXT) IS NULL OR day = CAST($2 AS TEXT)) AND accepted_ms >= $3 AND accepted_ms < $4), " \
    "best AS (SELECT user_id, MAX(score) AS score FROM eligible GROUP BY user_id), "                     \
    "firsts AS (SELECT b.user_id, b.score, MIN(e.accepted_ms) AS at_ms FROM best b JOIN eligible e "     \
    "ON e.user_id = b.user_id AND e.score = b.score GROUP BY b.user_id, b.score), "                      \
    "ranked AS (SELECT user_id, score, ROW_NUMBER() OVER (ORDER BY score DESC, at_ms ASC, user_id ASC) " \
    "AS place FROM firsts) "

// $5: how many.
inline constexpr const char* kSelectBoardTop = BUBBLES_RANKED_SCORES
    "SELECT r.place, r.user_id, u.display_name, r.score FROM ranked r JOIN users u ON u.id = r.user_id "
    "ORDER BY r.place LIMIT $5";

// $5: whose place.
inline constexpr const char* kSelectBoardPlace = BUBBLES_RANKED_SCORES
    "SELECT r.place, r.user_id, u.display_name, r.score FROM ranked r JOIN users u ON u.id = r.user_id "
    "WHERE r.user_id = $5";

#undef BUBBLES_RANKED_SCORES

// A statement above in SQLite's spelling.
inline std::string ForSqlite(const char* sql) {
    std::string s(sql);
    for (char& c : s) {
        if (c == '$') c = '?';
    }
    return s;
}

}  // namespace server::accounts
