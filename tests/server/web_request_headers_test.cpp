// How the web build reads Accept-Encoding and If-None-Match.
#include <gtest/gtest.h>

#include "web/request_headers.h"

namespace {

// Feeds tables of header values straight to the two header parsers, with no server running, and
// compares each verdict with the expected one. A failing row prints its value in brackets, so that
// empty values and outer spaces show.
TEST(WebRequestHeaders, AcceptEncodingAllowsGzipByItsWeights) {
    // A weight runs from 0 to 1 with at most three decimals: 0.001 still accepts, while 0.0001,
    // 1.5 and a missing number make gzip refused. Names match whole and in any case, so "gzipx" is
    // a different coding.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"gzip", true},
        {"GZip", true},
        {"x-gzip", true},
        {"deflate, gzip;q=1.0, br", true},
        {" gzip ; q=0.5 ", true},
        {"gzip;q=0.001", true},
        {"*", true},
        {"br, *;q=0.1", true},
        {"", false},
        {"identity", false},
        {"br, deflate", false},
        {"gzipx", false},
        {"gzip;q=0", false},
        {"gzip; Q=0.000", false},
        {"gzip;q=0, *", false},  // named refusals win over the wildcard
        {"*;q=0", false},
        {"gzip;q=2", false},
        {"gzip;q=1.5", false},
        {"gzip;q=0.0001", false},
        {"gzip;q=", false},
        {"gzip;q", false},
    };
    for (const auto& [header, accepts] : cases) {
        EXPECT_EQ(server::web::AcceptsGzip(header), accepts) << "[" << header << "]";
    }
}

TEST(WebRequestHeaders, IfNoneMatchListsTheTag) {
    const std::string tag = "\"ab12\"";
    // Tags match whole, quotes included, so "ab12-gz" does not match "ab12". Junk between list
    // entries ends the reading, even when the right tag follows.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"\"ab12\"", true},
        {"W/\"ab12\"", true},
        {"\"x\", \"ab12\"", true},
        {"\"x\",W/\"ab12\"", true},
        {"*", true},
        {"", false},
        {"\"ab1\"", false},
        {"\"ab12-gz\"", false},
        {"ab12", false},
        {"\"ab12", false},
        {"\"x\" junk \"ab12\"", false},
    };
    for (const auto& [header, lists] : cases) {
        EXPECT_EQ(server::web::NoneMatchLists(header, tag), lists) << "[" << header << "]";
    }
}

}  // namespace
