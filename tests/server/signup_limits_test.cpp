// Sign-up against a real bubbles-server: a taken address is answered honestly, but neither one client
// address nor anyone asking about one e-mail address can go on asking.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "raw_http.h"
#include "server_process.h"

namespace {

using nlohmann::json;
using testing_support::RawAnswer;
using testing_support::RawHttpConnection;
using testing_support::RoomServerProcess;

RawAnswer SignUp(int port, const std::string& email, const std::string& from) {
    RawHttpConnection c(port, from);
    c.Send("POST", "/v1/signup",
           json{{"email", email}, {"password", "correct horse"}, {"displayName", "Ann"}}.dump());
    return c.Read(std::chrono::seconds(60));
}

void ExpectLimited(const RawAnswer& a) {
    EXPECT_EQ(a.status, 429) << a.body;
    EXPECT_EQ(a.body, R"({"error":"too_many_attempts"})");
    ASSERT_TRUE(a.headers.count("retry-after"));
    EXPECT_GT(std::stoi(a.headers.at("retry-after")), 0);
}

TEST(SignupLimits, OneClientAddressMayTryTenSignUpsInTenMinutes) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(SignUp(server.port(), "new" + std::to_string(i) + "@example.org", "127.0.0.1").status, 201);
    }
    ExpectLimited(SignUp(server.port(), "one.more@example.org", "127.0.0.1"));
    // Another client address is not held up by the first one's.
    EXPECT_EQ(SignUp(server.port(), "one.more@example.org", "127.0.0.2").status, 201);
}

TEST(SignupLimits, OneAddressMayBeAskedAboutThreeTimesFromAnywhere) {
    RoomServerProcess server;
    ASSERT_GT(server.port(), 0);
    struct Case {
        const char* from;
        const char* email;  // the same address in other cases and blanks counts as the same
        int status;
    };
    const Case cases[] = {
        {"127.0.0.2", "taken@example.org", 201},
        {"127.0.0.3", "Taken@Example.org", 409},  // honest: the player learns the address has an account
        {"127.0.0.4", " taken@example.org ", 409},
    };
    for (const auto& c : cases) {
        const RawAnswer a = SignUp(server.port(), c.email, c.from);
        EXPECT_EQ(a.status, c.status) << c.from << " " << a.body;
        if (c.status == 409) {
            EXPECT_EQ(a.body, R"({"error":"email_taken"})");
        }
    }
    ExpectLimited(SignUp(server.port(), "TAKEN@example.org", "127.0.0.5"));
}

}  // namespace
