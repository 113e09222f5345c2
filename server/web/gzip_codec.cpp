/*
 * Packs and unpacks whole gzip streams in memory. GzipBytes throws when zlib fails, while
 * GunzipBytes answers nullopt, since its input may well be bad.
 */
#include "web/gzip_codec.h"

#include <zlib.h>

#include <algorithm>
#include <stdexcept>

namespace server::web {

namespace {

constexpr int kGzipWindowBits = 15 + 16;  // 15: the largest window; +16: a gzip header and trailer
constexpr std::size_t kChunk = 256 * 1024;

}  // namespace

std::string GzipBytes(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("zlib: deflateInit2 failed");
    }
    std::string out;
    // With room for deflateBound bytes, a single Z_FINISH call can complete the stream, so no loop
    // is needed.
    out.resize(deflateBound(&z, static_cast<uLong>(bytes.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("zlib: deflate did not finish");
    return out;
}

std::optional<std::string> GunzipBytes(std::string_view gzip, std::size_t maxBytes) {
    z_stream z{};
    if (inflateInit2(&z, kGzipWindowBits) != Z_OK) return std::nullopt;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    z.avail_in = static_cast<uInt>(gzip.size());
    std::string out;
    int rc = Z_OK;
    // Input that is cut short leaves inflate unable to progress; it then returns Z_BUF_ERROR,
    // which ends the loop.
    while (rc == Z_OK) {
        const std::size_t have = out.size();
        if (have >= maxBytes + 1) break;
        // One byte beyond the limit is allowed so that excess shows: with maxBytes 100, 101 bytes
        // out mean too large, while 100 and a finished stream pass.
        out.resize(std::min(have + kChunk, maxBytes + 1));
        z.next_out = reinterpret_cast<Bytef*>(out.data() + have);
        z.avail_out = static_cast<uInt>(out.size() - have);
        rc = inflate(&z, Z_NO_FLUSH);
        out.resize(out.size() - z.avail_out);
    }
    // Input left after the end of the stream, such as a second gzip member, also counts as a
    // failure.
    const bool whole = rc == Z_STREAM_END && z.avail_in == 0 && out.size() <= maxBytes;
    inflateEnd(&z);
    if (!whole) return std::nullopt;
    return out;
}

}  // namespace server::web
