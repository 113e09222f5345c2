// Floods of well-formed account requests against a real bubbles-server: the hashing queue is bounded,
// one client address holds only a few places in it, cheap requests pass it by, and a stop does not
// work the queue off first.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawAnswer;
using testing_support::RawHttpConnection;
using testing_support::ReadInArrivalOrder;
using testing_support::RoomServerProcess;

constexpr auto kAnswerWait = std::chrono::seconds(60);

std::string SignInBody(int i) {
    return json{{"email", "flood" + std::to_string(i) + "@example.org"}, {"password", "wrong password"}}
        .dump();
}

// `count` sign-ins from `from`, each on its own connection, all sent before any answer is read.
std::vector<std::unique_ptr<RawHttpConnection>> Flood(int port, int count, const std::string& from) {
    std::vector<std::unique_ptr<RawHttpConnection>> conns;
    for (int i = 0; i < count; ++i) {
        conns.push_back(std::make_unique<RawHttpConnection>(port, from));
        EXPECT_TRUE(conns.back()->Send("POST", "/v1/signin", SignInBody(i)));
    }
    return conns;
}

std::vector<RawHttpConnection*> Pointers(const std::vector<std::unique_ptr<RawHttpConnection>>& conns) {
    std::vector<RawHttpConnection*> out;
    for (const auto& c : conns) out.push_back(c.get());
    return out;
}

bool IsBusy(const RawAnswer& a) {
    return a.status == 503 && a.headers.count("retry-after") && a.body == R"({"error":"server_busy"})";
}

std::string SignUpToken(int port) {
    RawHttpConnection c(port);
    c.Send("POST", "/v1/signup",
           json{{"email", "me@example.org"}, {"password", "correct horse"}, {"displayName", "Me"}}.dump());
    const RawAnswer a = c.Read(kAnswerWait);
    EXPECT_EQ(a.status, 201) << a.body;
    return a.status == 201 ? json::parse(a.body)["accessToken"].get<std::string>() : std::string();
}

TEST(AccountQueue, AFullQueueAnswers503AtOnceWhileMeIsAnswered) {
    RoomServerProcess server({"--account-queue", "4", "--account-per-client", "1000"});
    ASSERT_GT(server.port(), 0);
    const std::string token = SignUpToken(server.port());
    auto flood = Flood(server.port(), 40, "127.0.0.1");
    RawHttpConnection me(server.port());
    ASSERT_TRUE(me.Send("GET", "/v1/me", {}, token));
    auto all = Pointers(flood);
    all.push_back(&me);
    const auto order = ReadInArrivalOrder(all, kAnswerWait);
    ASSERT_EQ(order.size(), all.size());

    int busy = 0;
    std::size_t meAt = 0, lastWorked = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto& [index, answer] = order[k];
        if (index == flood.size()) {
            EXPECT_EQ(answer.status, 200) << answer.body;
            meAt = k;
        } else if (IsBusy(answer)) {
            ++busy;
        } else {
            EXPECT_EQ(answer.status, 401) << answer.body;
            lastWorked = k;
        }
    }
    // Two hashing and four waiting: at least the other 34 are refused, without waiting for a hash.
    EXPECT_GE(busy, 34);
    EXPECT_LT(meAt, lastWorked) << "/v1/me waited for the hashing queue";
}

TEST(AccountQueue, OneClientAddressHoldsOnlyItsShareOfTheQueue) {
    RoomServerProcess server({"--account-per-client", "2"});
    ASSERT_GT(server.port(), 0);
    auto flood = Flood(server.port(), 30, "127.0.0.1");
    RawHttpConnection other(server.port(), "127.0.0.2");
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other.Send("POST", "/v1/signin", SignInBody(1000)));
    const RawAnswer answer = other.Read(kAnswerWait);
    EXPECT_EQ(answer.status, 401) << "another address is not held up: " << answer.body;

    int busy = 0;
    for (const auto& [index, a] : ReadInArrivalOrder(Pointers(flood), kAnswerWait)) {
        EXPECT_TRUE(a.status == 401 || IsBusy(a)) << a.status << " " << a.body;
        busy += IsBusy(a) ? 1 : 0;
    }
    EXPECT_GE(busy, 20);
}

TEST(AccountQueue, StopAnswersWaitingWork503InsteadOfDoingIt) {
    RoomServerProcess server({"--account-per-client", "1000"});
    ASSERT_GT(server.port(), 0);
    // Far more than the queue holds: worked off one by one, these would take longer than Stop()'s 5 s.
    auto flood = Flood(server.port(), 300, "127.0.0.1");
    auto conns = Pointers(flood);
    // The first refusal means the queue is full.
    int worked = 0;
    bool full = false;
    std::vector<bool> answered(conns.size(), false);
    const auto end = std::chrono::steady_clock::now() + kAnswerWait;
    while (!full && std::chrono::steady_clock::now() < end &&
           std::count(answered.begin(), answered.end(), false) > 0) {
        for (std::size_t i = 0; i < conns.size(); ++i) {
            if (answered[i] || !conns[i]->Pump()) continue;
            answered[i] = true;
            const RawAnswer a = conns[i]->Read(std::chrono::milliseconds(0));
            full = full || IsBusy(a);
            worked += a.status == 401 ? 1 : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(full);
    EXPECT_EQ(server.process().Stop(), 0) << "still working off the queue after SIGTERM";
    for (std::size_t i = 0; i < conns.size(); ++i) {
        if (answered[i]) continue;
        const RawAnswer a = conns[i]->Read(std::chrono::seconds(5));
        worked += a.status == 401 ? 1 : 0;
    }
    EXPECT_LT(worked, 100);
}

}  // namespace

TEST(AccountQueue, AClientToldToComeBackLaterIsNotReadAgainAtOnce) {
    RoomServerProcess server({"--account-per-client", "1"});
    ASSERT_GT(server.port(), 0);
    const std::string token = SignUpToken(server.port());
    // One sign-in holds the address's place; ten more follow on one connection without waiting.
    RawHttpConnection hog(server.port(), "127.0.0.1");
    ASSERT_TRUE(hog.Send("POST", "/v1/signin", SignInBody(0)));
    RawHttpConnection flood(server.port(), "127.0.0.1");
    for (int i = 1; i <= 10; ++i) ASSERT_TRUE(flood.Send("POST", "/v1/signin", SignInBody(i)));
    const RawAnswer first = flood.Read(kAnswerWait);
    ASSERT_TRUE(IsBusy(first)) << first.status << " " << first.body;

    // Another client is answered meanwhile; by then the flood has had no second answer.
    RawHttpConnection other(server.port(), "127.0.0.2");
    ASSERT_TRUE(other.Send("GET", "/v1/me", {}, token));
    EXPECT_EQ(other.Read(kAnswerWait).status, 200);
    EXPECT_EQ(flood.Read(std::chrono::milliseconds(0)).status, 0) << "read again before its Retry-After";
    // It is read later, not dropped.
    EXPECT_NE(flood.Read(kAnswerWait).status, 0);
}
