/*
 * Draws a small face pixel by pixel and packs it into a PNG held in memory. Encode gathers the
 * rows, wraps them in an uncompressed zlib stream and frames the parts as chunks with length and
 * checksum. The work is done on the first request, and later calls share the result.
 */
#include "devidp/dev_avatar.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace server::devidp {

namespace {

constexpr int kSize = 64;

// CRC-32 one bit at a time. 0u - (crc & 1u) is all ones when the low bit is set and zero
// otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// Highest byte first, as PNG and the zlib checksum need: 0x12345678 is appended as 12 34 56 78.
void Put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xff);
}

// The length counts the data alone, while the checksum covers the type and the data.
void Chunk(std::string& png, const char* type, const std::string& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type) + data;
    png += typed;
    Put32(png, Crc32(typed));
}

// A zlib stream of stored (uncompressed) deflate blocks: the image is small, so no compressor is needed.
std::string ZlibStored(const std::string& raw) {
    std::string out = "\x78\x01";
    std::size_t pos = 0;
    do {
        // A stored block has a 16-bit length, hence the limit. The picture is 64 * (1 + 64 * 4) =
        // 16448 bytes and fits in one block.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        out += static_cast<char>(last ? 1 : 0);
        // The length goes low byte first, followed by its complement: 16448 is 0x4040, written as
        // 40 40 bf bf.
        out += static_cast<char>(n & 0xff);
        out += static_cast<char>(n >> 8);
        out += static_cast<char>(~n & 0xff);
        out += static_cast<char>((~n >> 8) & 0xff);
        out.append(raw, pos, n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 of the uncompressed bytes, which ends a zlib stream.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    Put32(out, (b << 16) | a);
    return out;
}

// A round bubble face: a teal disc with a highlight, two eyes and a smile, on transparency.
std::array<unsigned char, 4> Pixel(int x, int y) {
    // The centre lies between pixels 31 and 32, so the disc is symmetric. The first matching shape
    // below wins, and y grows downwards.
    const double cx = x - 31.5, cy = y - 31.5;
    const double r2 = cx * cx + cy * cy;
    if (r2 > 30.0 * 30.0) return {0, 0, 0, 0};
    auto within = [](double dx, double dy, double r) { return dx * dx + dy * dy <= r * r; };
    if (within(cx + 10, cy + 6, 4) || within(cx - 10, cy + 6, 4)) return {30, 40, 60, 255};
    const double smile = cx * cx + (cy - 2) * (cy - 2);
    if (cy > 6 && smile >= 13.0 * 13.0 && smile <= 16.0 * 16.0) return {30, 40, 60, 255};
    if (within(cx + 14, cy + 16, 6)) return {220, 250, 250, 255};
    return {40, 180, 190, 255};
}

std::string Encode() {
    std::string raw;
    for (int y = 0; y < kSize; ++y) {
        raw += '\0';  // filter: none
        for (int x = 0; x < kSize; ++x) {
            for (unsigned char c : Pixel(x, y)) raw += static_cast<char>(c);
        }
    }
    std::string png = "\x89PNG\r\n\x1a\n";
    std::string header;
    Put32(header, kSize);
    Put32(header, kSize);
    // The explicit length keeps the zero bytes, at which a plain literal would end.
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter, no interlace
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", ZlibStored(raw));
    Chunk(png, "IEND", "");
    return png;
}

}  // namespace

const std::string& DevAvatarPng() {
    static const std::string png = Encode();
    return png;
}

}  // namespace server::devidp
