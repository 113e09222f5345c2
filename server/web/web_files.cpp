/*
 * Keeps the files below one root folder in memory, with their tags and gzip forms, and follows
 * changes on disk. Find resolves the path and compares the disk's stamps with the cached entry;
 * when they differ it reads, hashes and compresses the file anew. Preload fills the cache by
 * calling Find for the files it walks over. Answers are shared pointers, so a version being sent
 * survives its replacement in the cache. Find changes cache_ without taking a lock, so its calls
 * must not overlap.
 */
#include "web/web_files.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "web/gzip_codec.h"

namespace server::web {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kEtagHashBytes = 16;  // of SHA-256's 32: still far beyond any chance collision

// Each byte becomes two hex digits, 0xA7 giving "a7", so the 16 bytes kept make 32 characters.
std::string ContentHash(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        throw std::runtime_error("SHA-256 failed");
    }
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::size_t i = 0; i < std::min<std::size_t>(kEtagHashBytes, length); ++i) {
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 15];
    }
    return hex;
}

// Compares whole path components, because a text prefix would put /srv/web2 inside /srv/web. The
// root itself does not count as inside.
bool IsInside(const fs::path& real, const fs::path& root) {
    auto r = root.begin();
    auto p = real.begin();
    for (; r != root.end(); ++r, ++p) {
        if (p == real.end() || *p != *r) return false;
    }
    return p != real.end();
}

// The whole file, or nullopt when it changed while it was read (the next request reads it again).
std::optional<std::string> ReadWhole(const fs::path& path, std::uint64_t size, std::int64_t mtimeNs) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string bytes(size, '\0');
    std::size_t have = 0;
    while (have < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + have, bytes.size() - have);
        if (n <= 0) break;
        have += static_cast<std::size_t>(n);
    }
    // The buffer has the size seen earlier, so one more byte is tried to notice a file that has
    // grown.
    char extra = 0;
    const bool longer = have == bytes.size() && read(fd, &extra, 1) > 0;
    struct stat after {};
    // fstat asks about the open file itself, not about whatever bears the path by now.
    const bool same = fstat(fd, &after) == 0 && static_cast<std::uint64_t>(after.st_size) == size &&
                      after.st_mtim.tv_sec * 1000000000ll + after.st_mtim.tv_nsec == mtimeNs;
    close(fd);
    if (have != bytes.size() || longer || !same) return std::nullopt;
    return bytes;
}

}  // namespace

std::unique_ptr<WebFiles> WebFiles::Open(const fs::path& dir, Log log, std::string& error) {
    std::error_code ec;
    // Resolve compares canonical paths with root_, so the root must be canonical too.
    const fs::path root = fs::canonical(dir, ec);
    if (ec || !fs::is_directory(root, ec)) {
        error = dir.string() + " is not a folder";
        return nullptr;
    }
    return std::unique_ptr<WebFiles>(new WebFiles(root, std::move(log)));
}

// Links and ".." are resolved before the comparison with the root, so a link that leads out of it
// is refused. Device and inode are part of the stamp, so a file swapped for another of equal size
// and time is still noticed.
bool WebFiles::Resolve(const fs::path& path, fs::path& real, Stamp& stamp) const {
    std::error_code ec;
    real = fs::canonical(path, ec);
    if (ec || !IsInside(real, root_)) return false;
    struct stat st {};
    if (stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    stamp = {static_cast<std::uint64_t>(st.st_size), st.st_mtim.tv_sec * 1000000000ll + st.st_mtim.tv_nsec,
             st.st_dev, st.st_ino};
    return true;
}

WebFiles::Totals WebFiles::Preload() {
    Totals totals;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root_, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const fs::path& path = it->path();
        // A precompressed companion is read with its file, not served on its own.
        if (path.extension() == ".gz" && fs::exists(fs::path(path).replace_extension(), ec)) continue;
        const auto file = Find(path.lexically_relative(root_).generic_string());
        if (!file) continue;
        ++totals.files;
        totals.bytes += file->bytes->size();
        // A file without a gzip form counts with its plain size, so the sum is what a client
        // accepting gzip would be sent.
        totals.gzipBytes += file->gzip ? file->gzip->size() : file->bytes->size();
    }
    return totals;
}

std::shared_ptr<const WebFile> WebFiles::Find(const std::string& relative) {
    fs::path real;
    Stamp stamp;
    if (!Resolve(root_ / relative, real, stamp)) {
        cache_.erase(relative);
        return nullptr;
    }
    fs::path gzipReal;
    Stamp gzipStamp;
    // The companion is looked for beside the resolved file, not beside a link to it.
    const bool hasGzipFile =
        FileTypeOf(relative).compressible && Resolve(fs::path(real) += ".gz", gzipReal, gzipStamp);
    if (!hasGzipFile) gzipStamp = {};
    // This creates an empty entry for a new name, so the failure paths below erase it again.
    Entry& entry = cache_[relative];
    // The companion's stamp takes part, so adding, changing or removing the .gz file also causes a
    // new read.
    if (entry.file && entry.real == real && entry.stamp == stamp && entry.gzipStamp == gzipStamp)
        return entry.file;
    // Cleared first: should hashing or compressing throw, the entry has no file and the next call
    // tries again.
    entry = Entry{};
    if (stamp.size > kMaxFileBytes) {
        log_("web: " + relative + " is larger than the " + std::to_string(kMaxFileBytes >> 20) +
             " MiB a file may have, not served");
        cache_.erase(relative);
        return nullptr;
    }
    auto bytes = ReadWhole(real, stamp.size, stamp.mtimeNs);
    if (!bytes) {
        cache_.erase(relative);
        return nullptr;
    }
    auto file = std::make_shared<WebFile>();
    file->type = FileTypeOf(relative);
    const std::string hash = ContentHash(*bytes);
    file->etag = "\"" + hash + "\"";
    // The gzip form consists of different bytes and therefore needs a strong tag of its own.
    file->gzipEtag = "\"" + hash + "-gz\"";
    if (file->type.compressible) {
        std::optional<std::string> gzip;
        // A companion made by the build is used only when it holds exactly this file.
        if (hasGzipFile && gzipStamp.size <= kMaxFileBytes) {
            gzip = ReadWhole(gzipReal, gzipStamp.size, gzipStamp.mtimeNs);
            if (gzip) {
                // The plain size serves as the limit, so a companion that unpacks to more is given
                // up early.
                const auto inside = GunzipBytes(*gzip, bytes->size());
                if (!inside || *inside != *bytes) {
                    log_("web: " + relative + ".gz does not hold " + relative + ", compressing it here");
                    gzip.reset();
                }
            }
        }
        if (!gzip) gzip = GzipBytes(*bytes);
        // A gzip form that saves nothing is dropped, and file->gzip stays null.
        if (gzip->size() < bytes->size()) file->gzip = std::make_shared<const std::string>(std::move(*gzip));
    }
    // Moved out last, since the hash, the companion check and the compression all read these
    // bytes.
    file->bytes = std::make_shared<const std::string>(std::move(*bytes));
    entry.real = real;
    entry.stamp = stamp;
    entry.gzipStamp = gzipStamp;
    entry.file = std::move(file);
    return entry.file;
}

}  // namespace server::web
