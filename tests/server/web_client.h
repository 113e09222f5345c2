#pragma once
// One HTTP exchange with the server on loopback, the request written byte for byte (so that targets no
// well-behaved client would send reach it as they are), plain or over TLS; and gzip both ways.
#include <sys/socket.h>
#include <sys/time.h>
#include <zlib.h>

// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace testing_support {

struct WebExchange {
    bool answered = false;  // false: the server closed without an answer
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
    std::string Header(const std::string& name) const {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct WebRequestSpec {
    std::string method = "GET";
    std::string target = "/play/";
    std::vector<std::pair<std::string, std::string>> headers;
};

namespace web_client_detail {

template <class Stream>
WebExchange Exchange(Stream& stream, const WebRequestSpec& r) {
    namespace http = boost::beast::http;
    std::string text = r.method + " " + r.target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (const auto& [name, value] : r.headers) text += name + ": " + value + "\r\n";
    text += "\r\n";
    WebExchange out;
    boost::system::error_code ec;
    boost::asio::write(stream, boost::asio::buffer(text), ec);
    if (ec) return out;
    boost::beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    parser.body_limit(64 * 1024 * 1024);
    if (r.method == "HEAD") parser.skip(true);
    http::read(stream, buffer, parser, ec);
    if (ec) return out;
    const auto& res = parser.get();
    out.answered = true;
    out.status = static_cast<int>(res.result_int());
    for (const auto& field : res) {
        std::string name(field.name_string());
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        out.headers[name] = std::string(field.value());
    }
    out.body = res.body();
    return out;
}

}  // namespace web_client_detail

// `caFile` empty: plain TCP; else TLS, trusting that certificate.
inline WebExchange WebFetch(int port, const WebRequestSpec& r, const std::string& caFile = {}) {
    using boost::asio::ip::tcp;
    boost::asio::io_context io;
    tcp::socket socket(io);
    boost::system::error_code ec;
    socket.connect({boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)}, ec);
    if (ec) return {};
    // A server that neither answers nor closes fails the exchange instead of hanging the suite.
    timeval limit{10, 0};
    setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    if (caFile.empty()) return web_client_detail::Exchange(socket, r);
    boost::asio::ssl::context ctx(boost::asio::ssl::context::tls_client);
    ctx.load_verify_file(caFile, ec);
    if (ec) return {};
    ctx.set_verify_mode(boost::asio::ssl::verify_peer);
    boost::asio::ssl::stream<tcp::socket&> tls(socket, ctx);
    tls.handshake(boost::asio::ssl::stream_base::client, ec);
    if (ec) return {};
    return web_client_detail::Exchange(tls, r);
}

inline std::string GzipForTest(const std::string& bytes, int level) {
    z_stream z{};
    deflateInit2(&z, level, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// nullopt when `gzip` is not one whole gzip stream.
inline std::optional<std::string> GunzipForTest(const std::string& gzip) {
    z_stream z{};
    if (inflateInit2(&z, 15 + 16) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    z.avail_in = static_cast<uInt>(gzip.size());
    std::string out;
    char chunk[65536];
    int rc = Z_OK;
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    }
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace testing_support
