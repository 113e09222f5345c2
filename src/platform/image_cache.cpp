/*
 * Stores pictures on disk, one file per key, and reads them back only if every part of the file
 * checks out. A file holds a magic tag, the key with its length, the width and height, a checksum
 * and the raw pixels; Load must read these in the order Store writes them. Any mismatch is
 * reported as a plain false, the same as a missing file, so the caller can make the picture again.
 * An empty folder turns both directions off.
 */
#include "platform/image_cache.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace platform {
namespace {

// The first thing in each file. Changing it makes Load reject the files already stored, which is
// needed whenever the layout below changes.
constexpr char kMagic[8] = {'B', 'B', 'L', 'I', 'M', 'G', '1', '\n'};
// Far above any picture the game draws; guards the reader against a damaged size field.
constexpr std::uint32_t kMaxSide = 8192;

// Serves both as the file name of a key and as the checksum of the pixels, so a change here
// orphans the stored files.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = 1469598103934665603ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
    return h;
}

std::string Hex(std::uint64_t v) {
    // Sixteen digits and the terminating null. Zero padding gives every name the same length.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
    return buf;
}

// An unset or empty HOME falls back to the user's passwd entry; an empty result means neither gave
// a folder.
std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return {};
}

template <class T>
bool ReadValue(std::istream& in, T& v) {
    // Values are copied as they lie in memory, so files are in the machine's own byte order.
    return static_cast<bool>(in.read(reinterpret_cast<char*>(&v), sizeof v));
}

template <class T>
void WriteValue(std::ostream& out, const T& v) {
    out.write(reinterpret_cast<const char*>(&v), sizeof v);
}

}  // namespace

std::string ImageCache::UserFolder(const std::string& name) {
    // The XDG base-directory rules ignore relative paths.
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path base;
    if (cacheHome && cacheHome[0] == '/') {
        base = cacheHome;
    } else {
        const std::string home = HomeFolder();
        if (home.empty()) return {};
        base = std::filesystem::path(home) / ".cache";
    }
    return (base / "bubbles" / name).string();
}

// Hashing the key lets it contain slashes or be of any length without affecting the path.
std::string ImageCache::PathOf(const std::string& key) const {
    return (std::filesystem::path(folder_) / (Hex(Fnv1a(key.data(), key.size())) + ".img")).string();
}

bool ImageCache::Load(const std::string& key, Image& out) const {
    if (folder_.empty()) return false;
    std::ifstream in(PathOf(key), std::ios::binary);
    if (!in) return false;
    char magic[sizeof kMagic];
    std::uint32_t keySize = 0, width = 0, height = 0;
    std::uint64_t checksum = 0;
    if (!in.read(magic, sizeof magic) || std::memcmp(magic, kMagic, sizeof kMagic) != 0) return false;
    // Comparing the length first means a damaged one is rejected before it can size the string
    // below.
    if (!ReadValue(in, keySize) || keySize != key.size()) return false;
    std::string storedKey(keySize, '\0');
    // Two keys with one file name must not hand each other their pictures.
    if (!in.read(storedKey.data(), keySize) || storedKey != key) return false;
    if (!ReadValue(in, width) || !ReadValue(in, height) || !ReadValue(in, checksum)) return false;
    // Checked before allocating: at 4 bytes a pixel, the largest accepted picture takes 8192 x
    // 8192 x 4 bytes, or 256 MiB.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return false;
    Image image(static_cast<int>(width), static_cast<int>(height));
    const std::size_t bytes = image.pixels.size() * sizeof(Rgba);
    if (!in.read(reinterpret_cast<char*>(image.pixels.data()), static_cast<std::streamsize>(bytes)))
        return false;
    // The file must end right after the pixels; extra bytes mean it isn't what Store wrote.
    if (in.peek() != std::char_traits<char>::eof()) return false;
    if (Fnv1a(image.pixels.data(), bytes) != checksum) return false;
    // out is assigned only here, so a failed load leaves the caller's picture untouched.
    out = std::move(image);
    return true;
}

bool ImageCache::Store(const std::string& key, const Image& image) const {
    if (folder_.empty() || image.width <= 0 || image.height <= 0) return false;
    // The byte count written comes from pixels, while a reader derives it from width and height,
    // so the two must agree.
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) return false;
    std::error_code ec;
    // An error here is not examined: if the folder can't be used, opening the temporary file fails
    // and Store returns false.
    std::filesystem::create_directories(folder_, ec);
    const std::string path = PathOf(key);
    // A private name per writer, then one rename: a reader sees the old file or the whole new one.
    std::hash<std::thread::id> threadHash;
    const std::string temp = path + ".tmp" + std::to_string(getpid()) + "-" +
                             std::to_string(threadHash(std::this_thread::get_id()));
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        const std::size_t bytes = image.pixels.size() * sizeof(Rgba);
        out.write(kMagic, sizeof kMagic);
        // For the key "ab" and a 2 x 1 picture the file is 8 + 4 + 2 + 4 + 4 + 8 + 8 = 38 bytes.
        WriteValue(out, static_cast<std::uint32_t>(key.size()));
        out.write(key.data(), static_cast<std::streamsize>(key.size()));
        WriteValue(out, static_cast<std::uint32_t>(image.width));
        WriteValue(out, static_cast<std::uint32_t>(image.height));
        WriteValue(out, Fnv1a(image.pixels.data(), bytes));
        out.write(reinterpret_cast<const char*>(image.pixels.data()), static_cast<std::streamsize>(bytes));
        // Pushes buffered bytes out before the check, so a full disk shows up here and not
        // unnoticed when the stream closes.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return false;
        }
    }
    // The stream has been closed by the end of its block, so the file is complete before it takes
    // its final name. Both names are in one folder, which keeps the rename within one file system.
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::filesystem::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace platform
