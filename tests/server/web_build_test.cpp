// bubbles-server --web DIR: the browser build under /play/ on the port the rooms and accounts use.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "../platform/temp_dir.h"
#include "net/http_client.h"
#include "room_client_fixture.h"
#include "server_process.h"
#include "tls_files.h"
#include "web_client.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::GunzipForTest;
using testing_support::GzipForTest;
using testing_support::RoomServerProcess;
using testing_support::WebExchange;
using testing_support::WebFetch;
using testing_support::WebRequestSpec;

// A string that gzip shrinks, different for each seed.
std::string Filler(const std::string& seed, std::size_t bytes) {
    std::string out;
    // The number wraps after 96, so longer fillers repeat themselves and compress well: "code 0",
    // "code 1" up to "code 96", then "code 0" again.
    for (int i = 0; out.size() < bytes; ++i) out += seed + " " + std::to_string(i % 97) + "\n";
    // The loop stops at or past the wanted size, so the last line is cut to make the length exact.
    out.resize(bytes);
    return out;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before a server or a later step reads the file. An existing file is replaced, which the
    // rebuild test relies on.
    std::ofstream(path, std::ios::binary) << bytes;
}

// Planted only outside the web folder, so finding it in an answer proves that the server left the
// folder.
constexpr const char* kSecret = "SECRET-OUTSIDE-THE-BUILD";

// A small build in DIR/web, and beside it files nobody may fetch.
class WebBuild : public ::testing::Test {
  protected:
    // Lays out the folder before each test body runs. The tests start their server afterwards, so
    // it finds a complete build.
    void SetUp() override {
        const fs::path web = Web();
        // Keeps the expected bytes by path below the web folder, for comparison with what is
        // served. The wasm and PNG signatures are given a length of 8 because a plain C string
        // would end at the first zero byte, which for wasm is the very first one.
        files_ = {
            {"bubbles.html", "<!doctype html>" + Filler("<p>bubbles</p>", 3000)},
            {"bubbles.js", Filler("console.log('bubbles');", 5000)},
            {"bubbles.wasm", std::string("\0asm\1\0\0\0", 8) + Filler("code", 20000)},
            {"bubbles.data", Filler("level data", 9000)},
            {"manifest.webmanifest", R"({"name":"Bubbles","start_url":"/play/"})"},
            {"sw.js", Filler("self.addEventListener('fetch', () => {});", 600)},
            {"icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + Filler("pixels", 400)},
            {"levels/one.json", Filler(R"({"rows":9})", 700)},
            {"notes.xyz", "plain bytes"},
        };
        for (const auto& [name, bytes] : files_) WriteFile(web / name, bytes);
        WriteFile(dir_.Path() / "server" / "main.cpp", kSecret);
        WriteFile(dir_.Path() / "secret.txt", kSecret);
        // Both links sit inside the folder but lead out of it, one to a file and one to a
        // directory. A check of the path's text alone would let them through.
        fs::create_symlink(dir_.Path() / "secret.txt", web / "leak.txt");
        fs::create_directory_symlink(dir_.Path() / "server", web / "linked");
    }

    fs::path Web() const { return dir_.Path() / "web"; }
    std::vector<std::string> WebFlags() const { return {"--web", Web().string()}; }

    testing_support::TempDir dir_;
    std::map<std::string, std::string> files_;
};

// The body as sent, unpacked when it came gzip-compressed.
std::string Content(const WebExchange& e) {
    if (e.Header("content-encoding") != "gzip") return e.body;
    // A broken stream becomes a text that matches no file, so the comparison fails instead of the
    // test reading an empty optional.
    return GunzipForTest(e.body).value_or("(not gzip)");
}

TEST_F(WebBuild, AnswersEachRequestWithItsTypeEncodingAndStatus) {
    RoomServerProcess server(WebFlags());
    // Stops here when the server did not come up, since the requests below would have no port to
    // go to.
    ASSERT_GT(server.port(), 0);
    // The expected line holds the canonical path, because the temporary folder may itself be
    // reached through a link.
    EXPECT_TRUE(server.process().WaitForLine("web build from " + fs::canonical(Web()).string() + " at /play/",
                                             std::chrono::seconds(5)));

    // An empty acceptEncoding means that the header is not sent. An empty encoding means that the
    // answer must carry no Content-Encoding, since Header returns an empty string for an absent
    // name.
    struct Case {
        std::string method, target, acceptEncoding;
        int status;
        std::string type, encoding, file;  // file: whose bytes the answer carries
    };
    const std::string html = "text/html; charset=utf-8";
    const std::string text = "text/plain; charset=utf-8";
    // Compression needs both a willing client and a file worth packing. "gzip;q=0" refuses it and
    // "br, *;q=0.5" allows it through the wildcard, while icon.png and notes.xyz go out plain even
    // when gzip is accepted. The type octet-stream does not decide this: bubbles.data has it too
    // and is packed. A folder other than /play/ itself is 404, with or without the final slash.
    const std::vector<Case> cases = {
        {"GET", "/play/", "", 200, html, "", "bubbles.html"},
        {"GET", "/play/bubbles.html?build=7", "", 200, html, "", "bubbles.html"},
        {"GET", "/play/", "gzip, deflate, br", 200, html, "gzip", "bubbles.html"},
        {"GET", "/play/bubbles.wasm", "", 200, "application/wasm", "", "bubbles.wasm"},
        {"GET", "/play/bubbles.wasm", "gzip", 200, "application/wasm", "gzip", "bubbles.wasm"},
        {"GET", "/play/bubbles.wasm", "gzip;q=0", 200, "application/wasm", "", "bubbles.wasm"},
        {"GET", "/play/bubbles.wasm", "br, *;q=0.5", 200, "application/wasm", "gzip", "bubbles.wasm"},
        {"GET", "/play/bubbles.js", "GZIP", 200, "text/javascript", "gzip", "bubbles.js"},
        {"GET", "/play/bubbles.data", "gzip", 200, "application/octet-stream", "gzip", "bubbles.data"},
        {"GET", "/play/manifest.webmanifest", "", 200, "application/manifest+json", "",
         "manifest.webmanifest"},
        {"GET", "/play/sw.js", "deflate", 200, "text/javascript", "", "sw.js"},
        {"GET", "/play/icon.png", "gzip", 200, "image/png", "", "icon.png"},
        {"GET", "/play/levels/one.json", "gzip", 200, "application/json", "gzip", "levels/one.json"},
        {"GET", "/play/notes.xyz", "gzip", 200, "application/octet-stream", "", "notes.xyz"},
        {"HEAD", "/play/bubbles.wasm", "", 200, "application/wasm", "", ""},
        {"HEAD", "/play/bubbles.wasm", "gzip", 200, "application/wasm", "gzip", ""},
        {"POST", "/play/bubbles.html", "", 405, text, "", ""},
        {"DELETE", "/play/", "", 405, text, "", ""},
        {"GET", "/play/missing.js", "", 404, text, "", ""},
        {"GET", "/play/levels", "", 404, text, "", ""},
        {"GET", "/play/levels/", "", 404, text, "", ""},
        {"GET", "/play", "", 301, text, "", ""},
        {"GET", "/", "", 302, text, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.target + " [" + c.acceptEncoding + "]");
        WebRequestSpec r{c.method, c.target, {}};
        if (!c.acceptEncoding.empty()) r.headers.push_back({"Accept-Encoding", c.acceptEncoding});
        const WebExchange e = WebFetch(server.port(), r);
        ASSERT_TRUE(e.answered);
        EXPECT_EQ(e.status, c.status);
        EXPECT_EQ(e.Header("content-type"), c.type);
        EXPECT_EQ(e.Header("content-encoding"), c.encoding);
        // Checked for refusals and redirects as well as for files.
        EXPECT_EQ(e.Header("x-content-type-options"), "nosniff");
        // An absent header reads as empty, so this asks that no opener policy is sent.
        EXPECT_EQ(e.Header("cross-origin-opener-policy"), "");
        if (!c.file.empty()) {
            EXPECT_EQ(Content(e), files_.at(c.file));
            // no-cache lets a browser store the file but makes it ask again before use; the tag
            // checked next is what makes that question cheap.
            EXPECT_EQ(e.Header("cache-control"), "no-cache");
            EXPECT_FALSE(e.Header("etag").empty());
        }
        // Vary tells caches to keep the plain and the packed copy apart. The check leaves out the
        // PNG and the octet-stream answers.
        if (c.status == 200 && c.type != "image/png" && c.type.find("octet") == std::string::npos) {
            EXPECT_EQ(e.Header("vary"), "Accept-Encoding");
        }
        if (c.method == "HEAD") {
            EXPECT_TRUE(e.body.empty());
            // The same request as a GET shows what HEAD must announce. WebFetch does not unpack
            // bodies, so the size compared is the one sent, the compressed size in the gzip case.
            const WebExchange get = WebFetch(server.port(), {"GET", c.target, r.headers});
            EXPECT_EQ(e.Header("content-length"), std::to_string(get.body.size()));
            EXPECT_EQ(e.Header("etag"), get.Header("etag"));
        }
        if (c.status == 405) {
            // HTTP requires a 405 to list the methods that are allowed.
            EXPECT_EQ(e.Header("allow"), "GET, HEAD");
        }
        if (c.status == 301 || c.status == 302) {
            EXPECT_EQ(e.Header("location"), "/play/");
        }
    }
}

TEST_F(WebBuild, ETagsAnswer304UntilTheFileChanges) {
    RoomServerProcess server(WebFlags());
    ASSERT_GT(server.port(), 0);
    const WebExchange plain = WebFetch(server.port(), {"GET", "/play/bubbles.wasm", {}});
    const WebExchange packed =
        WebFetch(server.port(), {"GET", "/play/bubbles.wasm", {{"Accept-Encoding", "gzip"}}});
    const std::string tag = plain.Header("etag");
    // A strong tag begins with the quote itself; a weak one would begin with W/.
    ASSERT_EQ(tag.front(), '"');
    ASSERT_NE(tag, packed.Header("etag"));  // two representations, two strong tags

    struct Case {
        std::string ifNoneMatch, acceptEncoding;
        int status;
    };
    // If-None-Match compares weakly, so a W/ prefix on the same tag still matches, as does a list
    // that contains the tag, or a star for whatever is there. The tag must belong to the
    // representation this request would get: the packed tag gives 304 with gzip accepted and 200
    // without.
    const std::vector<Case> cases = {
        {tag, "", 304},
        {"\"other\", " + tag, "", 304},
        {"W/" + tag, "", 304},
        {"*", "", 304},
        {packed.Header("etag"), "gzip", 304},
        {packed.Header("etag"), "", 200},  // the stored copy is the compressed one: not this answer
        {"\"other\"", "", 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ifNoneMatch + " [" + c.acceptEncoding + "]");
        WebRequestSpec r{"GET", "/play/bubbles.wasm", {{"If-None-Match", c.ifNoneMatch}}};
        if (!c.acceptEncoding.empty()) r.headers.push_back({"Accept-Encoding", c.acceptEncoding});
        const WebExchange e = WebFetch(server.port(), r);
        EXPECT_EQ(e.status, c.status);
        // A 304 has no body but repeats the tag, so the client knows which stored copy is still
        // good.
        if (c.status == 304) {
            EXPECT_TRUE(e.body.empty());
            EXPECT_FALSE(e.Header("etag").empty());
        }
    }

    // A new build of the same size: the time and the content tell, and the old tag no longer matches.
    std::string rebuilt = files_.at("bubbles.wasm");
    // Offset 100 lies past the 8-byte signature, and changing one byte in place keeps the size
    // equal.
    rebuilt[100] = 'X';
    const fs::path wasm = Web() / "bubbles.wasm";
    WriteFile(wasm, rebuilt);
    // Both writes could fall within one tick of the file system's clock, so the time is moved
    // forward by hand to make the change visible.
    fs::last_write_time(wasm, fs::last_write_time(wasm) + std::chrono::seconds(5));
    const WebExchange fresh = WebFetch(
        server.port(), {"GET", "/play/bubbles.wasm", {{"If-None-Match", tag}, {"Accept-Encoding", "gzip"}}});
    EXPECT_EQ(fresh.status, 200);
    EXPECT_EQ(Content(fresh), rebuilt);
    // Compared with the packed tag because this answer is gzip too; the plain tag would differ
    // even without a new build.
    EXPECT_NE(fresh.Header("etag"), packed.Header("etag"));
}

TEST_F(WebBuild, PrecompressedFilesAreUsedOnlyWhenTheyHoldTheFile) {
    // The sibling is packed at level 1 so that its bytes can be told from a copy packed at another
    // level.
    const std::string good = GzipForTest(files_.at("bubbles.data"), 1);
    WriteFile(Web() / "bubbles.data.gz", good);
    // A valid gzip stream with the wrong content: only unpacking it and comparing it with
    // bubbles.js shows that it is stale.
    WriteFile(Web() / "bubbles.js.gz", GzipForTest("stale script", 9));
    RoomServerProcess server(WebFlags());
    ASSERT_GT(server.port(), 0);
    // The target stays empty here; each request below fills it in on a copy.
    const WebRequestSpec gzip{"GET", "", {{"Accept-Encoding", "gzip"}}};

    auto r = gzip;
    r.target = "/play/bubbles.data";
    EXPECT_EQ(WebFetch(server.port(), r).body, good);  // byte for byte the build's own
    r.target = "/play/bubbles.js";
    const WebExchange js = WebFetch(server.port(), r);
    EXPECT_EQ(js.Header("content-encoding"), "gzip");
    // A rejected sibling does not cost the client compression: the answer is still gzip, made from
    // the current script.
    EXPECT_EQ(Content(js), files_.at("bubbles.js"));
    EXPECT_TRUE(
        server.process().WaitForLine("bubbles.js.gz does not hold bubbles.js", std::chrono::seconds(5)));
}

TEST_F(WebBuild, NothingOutsideTheFolderIsEverServed) {
    RoomServerProcess server(WebFlags());
    ASSERT_GT(server.port(), 0);
    struct Case {
        std::string target;
        int status;
    };
    // 400 is for targets refused by their form: dot segments, encoded slashes, backslashes, a zero
    // byte and broken percent escapes, whether written plainly or encoded. 404 is for well-formed
    // targets that lead to nothing servable. "%252e" decodes once to the literal text "%2e", which
    // is merely a missing name; decoding it twice would turn it into a dot. The links and the
    // absolute paths after a double slash also end as 404.
    const std::vector<Case> cases = {
        {"/play/../server/main.cpp", 400},
        {"/play/levels/../../secret.txt", 400},
        {"/play/./bubbles.html", 400},
        {"/play/%2e%2e/server/main.cpp", 400},
        {"/play/%2E%2E/secret.txt", 400},
        {"/play/..%2fserver/main.cpp", 400},
        {"/play/%2fetc/passwd", 400},
        {"/play/a%00b", 400},
        {"/play/..\\secret.txt", 400},
        {"/play/%5c..%5csecret.txt", 400},
        {"/play/%zz", 400},
        {"/play/bubbles.htm%6", 400},
        {"/play//etc/passwd", 404},
        {"/play/%252e%252e/secret.txt", 404},
        {"/play/leak.txt", 404},
        {"/play/linked/main.cpp", 404},
        {"/play/" + (dir_.Path() / "secret.txt").string(), 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Both forms are tried because packed answers may be produced on another path; Content
        // unpacks them, so a secret inside a compressed body would be found too.
        for (const char* encoding : {"", "gzip"}) {
            const WebExchange e = WebFetch(server.port(), {"GET", c.target, {{"Accept-Encoding", encoding}}});
            ASSERT_TRUE(e.answered);
            EXPECT_EQ(e.status, c.status);
            EXPECT_EQ(Content(e).find(kSecret), std::string::npos);
        }
    }
    // After all the refusals the same server must still serve the page.
    EXPECT_EQ(WebFetch(server.port(), {"GET", "/play/", {}}).status, 200);
}

TEST_F(WebBuild, RoomsAndAccountsStillAnswerBeside) {
    RoomServerProcess server(WebFlags());
    ASSERT_GT(server.port(), 0);
    platform::HttpRequest signup;
    signup.method = "POST";
    signup.port = server.port();
    signup.target = "/v1/signup";
    signup.body =
        nlohmann::json{{"email", "ann@example.org"}, {"password", "correct horse"}, {"displayName", "Ann"}}
            .dump();
    const auto created = platform::PerformHttpRequest(signup);
    EXPECT_EQ(created.status, 201) << created.error << created.body;
    platform::HttpRequest other;
    other.port = server.port();
    other.target = "/index.html";
    // The web build answers below /play/, so a page name at the root is not looked up in the
    // folder.
    EXPECT_EQ(platform::PerformHttpRequest(other).status, 404);

    testing_support::TestClient ann("Ann");
    // A room client connects to the same port that has just answered HTTP, so the server must tell
    // the two kinds of connection apart.
    EXPECT_TRUE(testing_support::ConnectToMaster(ann, server.port()));
}

TEST_F(WebBuild, ServesOverTlsToo) {
    testing_support::TlsFiles tls;
    ASSERT_TRUE(tls.ok()) << "openssl could not make a test certificate";
    auto flags = WebFlags();
    // Appended to the web flags, so one server gets the folder and the certificate together.
    flags.insert(flags.end(), {"--tls-cert", tls.cert(), "--tls-key", tls.key()});
    RoomServerProcess server(flags);
    ASSERT_GT(server.port(), 0);
    // Passing the certificate switches WebFetch to TLS and makes it the trusted root, so the
    // exchange fails unless the server presents a certificate that verifies against it.
    const WebExchange e =
        WebFetch(server.port(), {"GET", "/play/bubbles.wasm", {{"Accept-Encoding", "gzip"}}}, tls.cert());
    ASSERT_TRUE(e.answered);
    EXPECT_EQ(e.status, 200);
    EXPECT_EQ(e.Header("content-type"), "application/wasm");
    EXPECT_EQ(e.Header("content-encoding"), "gzip");
    EXPECT_EQ(Content(e), files_.at("bubbles.wasm"));
}

TEST_F(WebBuild, AFolderThatIsNotOneStopsTheServer) {
    // One path does not exist and the other is a regular file made by SetUp; both must be refused
    // in the same way.
    for (const fs::path& dir : {dir_.Path() / "absent", dir_.Path() / "secret.txt"}) {
        SCOPED_TRACE(dir.string());
        // Started as a plain child process, because this server is expected to exit rather than to
        // report a port.
        ChildProcess p({BUBBLES_SERVER_EXE, "--bind", "127.0.0.1", "--port", "0", "--no-accounts", "--web",
                        dir.string()});
        EXPECT_EQ(p.WaitForExit(std::chrono::seconds(10)), 2);
        // The message must name the folder as it was given, so an operator can see which flag and
        // path to correct.
        EXPECT_TRUE(p.WaitForLine("]: --web: " + dir.string() + " is not a folder", std::chrono::seconds(5)));
    }
}

}  // namespace
