// A standard OpenID Connect client library (Authlib) signs in against bubbles-server --dev-idp, and the
// id token it got is taken by the account service.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "net/wire/http_request.h"
#include "server_process.h"

namespace {

using nlohmann::json;

const char* kPython = "/usr/bin/python3";

bool AuthlibInstalled() {
    return std::filesystem::exists(kPython) &&
           std::system((std::string(kPython) + " -c 'import authlib, requests' 2>/dev/null").c_str()) == 0;
}

TEST(DevIdpAuthlib, AStandardClientSignsInAndItsIdTokenIsAccepted) {
    // scripts/setup.sh installs both; a silent skip would leave the provider untested against a real client.
    ASSERT_TRUE(AuthlibInstalled()) << "python3-authlib and python3-requests are needed (scripts/setup.sh)";
    testing_support::RoomServerProcess server({"--dev-idp"});
    ASSERT_GT(server.port(), 0);
    const std::string issuer = "http://127.0.0.1:" + std::to_string(server.port()) + "/dev-idp";
    testing_support::ChildProcess client(
        {kPython, BUBBLES_SOURCE_DIR "/tests/server/dev_idp_authlib_client.py", issuer});
    const int status = client.WaitForExit(std::chrono::seconds(20));
    const auto line = client.WaitForLine("\"id_token\"", std::chrono::milliseconds(500));
    std::string output;
    for (const auto& l : client.Lines()) output += l + "\n";
    ASSERT_TRUE(line.has_value()) << output;
    EXPECT_EQ(status, 0) << output;
    const json got = json::parse(*line);
    EXPECT_EQ(got["email"], "dev@example.org");
    EXPECT_EQ(got["name"], "Dev Player");

    platform::HttpRequest r;
    r.method = "POST";
    r.port = server.port();
    r.target = "/v1/signin/idp";
    r.body = json{{"provider", "google"}, {"idToken", got["id_token"]}, {"nonce", got["nonce"]}}.dump();
    const auto answer = platform::PerformHttpRequest(r);
    ASSERT_EQ(answer.status, 200) << answer.body;
    EXPECT_EQ(json::parse(answer.body)["email"], "dev@example.org");
}

}  // namespace
