// How bubbles-server refuses to start: one line on standard error naming the node, exit code 2.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <cstdio>

#include "../platform/temp_dir.h"
#include "raw_http.h"
#include "server_process.h"

namespace {

using testing_support::ChildProcess;
using testing_support::FreeLoopbackPort;

// A self-signed certificate for 127.0.0.1 valid from `fromSec` to `toSec` seconds from now, and its key.
bool WriteCertificate(const std::string& certFile, const std::string& keyFile, long fromSec, long toSec) {
    // The key and the certificate are separate objects, and both are freed at the end whatever
    // happens between. Either may be null here, so the fields are filled in only when both exist.
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    bool ok = key && cert;
    if (ok) {
        // The version field counts from zero, so 2 means X.509 version 3.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Both times are offsets from the current clock, and a negative one lies in the past. With
        // -172800 and -86400 the certificate ran out a day ago; with 86400 and 172800 it starts a
        // day from now.
        X509_gmtime_adj(X509_getm_notBefore(cert), fromSec);
        X509_gmtime_adj(X509_getm_notAfter(cert), toSec);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Subject and issuer are the same name and the key signs its own certificate, which makes
        // it self-signed. Signing comes last because the signature covers the fields set before
        // it.
        X509_set_issuer_name(cert, name);
        ok = X509_sign(cert, key, EVP_sha256()) > 0;
    }
    // After a failed signing neither file is opened. From here on ok also covers opening and
    // writing, so true means both files were written.
    FILE* c = ok ? std::fopen(certFile.c_str(), "w") : nullptr;
    FILE* k = ok ? std::fopen(keyFile.c_str(), "w") : nullptr;
    // No cipher and no passphrase are given, so the key is stored unencrypted and the server can
    // load it without asking.
    ok = c && k && PEM_write_X509(c, cert) &&
         PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    // Closing flushes the buffered PEM text, which must be on disk before a server is started on
    // these files.
    if (c) std::fclose(c);
    if (k) std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return ok;
}

// The server with only its standard error read.
std::vector<std::string> ServerStderr(const std::vector<std::string>& args, int& status) {
    // Redirections work from left to right: standard error first takes the place of standard
    // output, then standard output goes to /dev/null. The other way round both would be lost. The
    // path after the script becomes $0 and the arguments $@, so an empty argument survives, and
    // exec leaves the server's own exit status.
    std::vector<std::string> sh = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", BUBBLES_SERVER_EXE};
    sh.insert(sh.end(), args.begin(), args.end());
    ChildProcess server(sh);
    // The result is not checked here: a server that prints nothing shows up in the caller as a
    // wrong number of lines.
    server.WaitForLine("bubbles-server", std::chrono::seconds(20));
    status = server.WaitForExit(std::chrono::seconds(20));
    return server.Lines();
}

TEST(StartErrors, EveryFatalStartErrorIsOneLineOnStderrWithTheNodesNameAndExit2) {
    testing_support::TempDir dir;
    const std::string expired = (dir.Path() / "expired.pem").string();
    const std::string early = (dir.Path() / "early.pem").string();
    const std::string key1 = (dir.Path() / "key1.pem").string();
    const std::string key2 = (dir.Path() / "key2.pem").string();
    ASSERT_TRUE(WriteCertificate(expired, key1, -2 * 86400, -86400));
    ASSERT_TRUE(WriteCertificate(early, key2, 86400, 2 * 86400));

    // A port somebody else listens on.
    const int taken = socket(AF_INET, SOCK_STREAM, 0);
    // The port stays zero, so the system picks a free one, and getsockname reads back which. The
    // socket is held until the end of the test so that the port stays taken.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(taken, 1), 0);
    getsockname(taken, reinterpret_cast<sockaddr*>(&addr), &len);
    const std::string takenPort = std::to_string(ntohs(addr.sin_port));
    const std::string nobody = std::to_string(FreeLoopbackPort());

    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string name;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"port in use",
         {"--bind", "127.0.0.1", "--port", takenPort, "--no-accounts"},
         "127.0.0.1:" + takenPort,
         "cannot listen on 127.0.0.1:" + takenPort},
        {"bad bind address",
         {"--bind", "nonexistent.invalid", "--port", "7", "--no-accounts"},
         "nonexistent.invalid:7",
         "bad bind address nonexistent.invalid"},
        {"unreachable redis",
         {"--port", "0", "--no-accounts", "--name", "node-7", "--redis", "127.0.0.1:" + nobody},
         "node-7",
         "redis: cannot reach 127.0.0.1:" + nobody},
        {"empty accounts database",
         {"--port", "0", "--accounts-db", ""},
         "127.0.0.1:0",
         "--accounts-db needs"},
        {"unreachable postgresql",
         {"--port", "0", "--accounts-db", "postgresql://nobody@127.0.0.1:" + nobody + "/none"},
         "127.0.0.1:0",
         "accounts: postgresql: "},
        {"expired certificate",
         {"--port", "0", "--no-accounts", "--tls-cert", expired, "--tls-key", key1},
         "127.0.0.1:0",
         "expired.pem: the certificate expired on "},
        {"certificate not valid yet",
         {"--port", "0", "--no-accounts", "--tls-cert", early, "--tls-key", key2},
         "127.0.0.1:0",
         "early.pem: the certificate is not valid before "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int status = 0;
        const auto lines = ServerStderr(c.args, status);
        EXPECT_EQ(status, 2);
        // This must stop the test when nothing was printed, because the checks below read
        // lines[0].
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "(nothing)" : lines.back());
        // A search backwards from position 0 can match only at the very start, so the prefix must
        // open the line.
        EXPECT_EQ(lines[0].rfind("bubbles-server[" + c.name + "]: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.says), std::string::npos) << lines[0];
    }
    close(taken);
}

TEST(StartErrors, LocalhostIsABindAddress) {
    testing_support::RoomServerProcess server({"--bind", "localhost"});
    ASSERT_GT(server.port(), 0);
    testing_support::RawHttpConnection c(server.port());
    ASSERT_TRUE(c.Send("GET", "/v1/me"));
    // No token is sent, so 401 is the expected answer; getting it shows that the server bound to
    // the name and speaks HTTP there.
    EXPECT_EQ(c.Read(std::chrono::seconds(20)).status, 401);
}

}  // namespace
