// The sign-in lockout against a real bubbles-server: simultaneous guesses are counted exactly, and a
// store that cannot be written refuses the guess quickly instead of letting it through uncounted.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawAnswer;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

constexpr auto kAnswerWait = std::chrono::seconds(60);
const std::string kGuess = json{{"email", "target@example.org"}, {"password", "a wrong guess"}}.dump();

RawAnswer SignIn(int port, const std::string& body = kGuess) {
    RawHttpConnection c(port);
    c.Send("POST", "/v1/signin", body);
    return c.Read(kAnswerWait);
}

TEST(SigninLockout, SimultaneousGuessesPassExactlyTheAllowedNumber) {
    // Room for every guess at once, so that none is refused for load.
    RoomServerProcess server({"--account-queue", "100", "--account-per-client", "100"});
    ASSERT_GT(server.port(), 0);
    std::vector<std::unique_ptr<RawHttpConnection>> guesses;
    for (int i = 0; i < 50; ++i) {
        guesses.push_back(std::make_unique<RawHttpConnection>(server.port()));
        ASSERT_TRUE(guesses.back()->Send("POST", "/v1/signin", kGuess));
    }
    std::map<int, int> statuses;
    for (auto& g : guesses) ++statuses[g->Read(kAnswerWait).status];
    EXPECT_EQ(statuses[401], 5);
    EXPECT_EQ(statuses[429], 45);
    EXPECT_EQ(statuses[401] + statuses[429], 50);
}

TEST(SigninLockout, AStoreHeldByAnotherProcessAnswers503AndCountsNothing) {
    testing_support::TempDir dir;
    const std::string db = (dir.Path() / "accounts.db").string();
    RoomServerProcess server({"--accounts-db", db});
    ASSERT_GT(server.port(), 0);

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    for (int i = 0; i < 3; ++i) {
        const RawAnswer held = SignIn(server.port());
        EXPECT_EQ(held.status, 503) << held.body;
        EXPECT_TRUE(held.headers.count("retry-after"));
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // The refused guesses were not counted: five more are answered before the lockout.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(SignIn(server.port()).status, 401);
    EXPECT_EQ(SignIn(server.port()).status, 429);
}

}  // namespace
