#pragma once
// The scores table, the same for SQLite and PostgreSQL, beside the account tables of the same store.
// A match counts once per account (its id is the device's idempotency key), a game once at all (its
// digest: the same events under another match id or account are a copy), and an account has at most
// one scored attempt at each day's daily board.

namespace server::accounts {

inline constexpr const char* kScoreSchema = R"(
CREATE TABLE IF NOT EXISTS scores (
  user_id TEXT NOT NULL REFERENCES users(id),
  match_id TEXT NOT NULL,
  mode TEXT NOT NULL,
  day TEXT,
  score BIGINT NOT NULL,
  finished_at TEXT NOT NULL,
  accepted_ms BIGINT NOT NULL,
  digest TEXT NOT NULL,
  PRIMARY KEY (user_id, match_id));
CREATE UNIQUE INDEX IF NOT EXISTS one_daily_per_day ON scores(user_id, day) WHERE mode = 'daily';
CREATE UNIQUE INDEX IF NOT EXISTS one_score_per_game ON scores(mode, digest);
CREATE INDEX IF NOT EXISTS scores_by_mode_time ON scores(mode, accepted_ms);
CREATE INDEX IF NOT EXISTS scores_by_mode_day ON scores(mode, day);
)";

}  // namespace server::accounts
