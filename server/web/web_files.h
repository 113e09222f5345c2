#pragma once
// The files of the web build, each read, hashed and compressed once and kept in memory; a file whose
// size, time or inode changed is read again on its next request. Not thread-safe: one thread (the web
// worker) uses it.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "web/file_types.h"

namespace server::web {

struct WebFile {
    FileType type;
    std::shared_ptr<const std::string> bytes;
    std::shared_ptr<const std::string> gzip;  // null when not compressible or when gzip would not be smaller
    std::string etag;                         // quoted, from the content's SHA-256
    std::string gzipEtag;                     // the compressed answer is another representation
};

class WebFiles {
  public:
    using Log = std::function<void(const std::string&)>;
    // Files above this are not served (zlib and the cache work in memory).
    static constexpr std::uint64_t kMaxFileBytes = 1ull << 30;

    // Null with `error` set when `dir` is not a readable folder.
    static std::unique_ptr<WebFiles> Open(const std::filesystem::path& dir, Log log, std::string& error);

    // Reads every file under the folder now, so that no request waits for a first compression.
    struct Totals {
        int files = 0;
        std::uint64_t bytes = 0;
        std::uint64_t gzipBytes = 0;  // what they all take for a client that accepts gzip
    };
    Totals Preload();

    // The file at `relative` ('/' between names, each checked by ParseWebTarget); null when it does not
    // exist, is not a regular file, or resolves (through links) to somewhere outside the folder.
    std::shared_ptr<const WebFile> Find(const std::string& relative);

    const std::filesystem::path& root() const { return root_; }

  private:
    struct Stamp {
        std::uint64_t size = 0;
        std::int64_t mtimeNs = 0;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        std::filesystem::path real;
        Stamp stamp;
        Stamp gzipStamp;  // of FILE.gz beside it; all zero when there is none
        std::shared_ptr<const WebFile> file;
    };

    WebFiles(std::filesystem::path root, Log log) : root_(std::move(root)), log_(std::move(log)) {}
    // The canonical path of `path` when it lies inside the folder and is a regular file.
    bool Resolve(const std::filesystem::path& path, std::filesystem::path& real, Stamp& stamp) const;

    std::filesystem::path root_;
    Log log_;
    std::unordered_map<std::string, Entry> cache_;  // by the name asked for, which gives the type
};

}  // namespace server::web
