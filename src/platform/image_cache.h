#pragma once
// Pictures kept between runs in a folder of the user's cache, one file per key, so pictures drawn in code
// are drawn once and read back on later starts. A missing, short, damaged or foreign file reads as absent;
// a failed write only costs the next start the drawing. Safe to use from worker threads.
#include <string>

#include "platform/image.h"

namespace platform {

class ImageCache {
  public:
    // folder: where the files go; empty turns the cache off.
    explicit ImageCache(std::string folder) : folder_(std::move(folder)) {}

    // $XDG_CACHE_HOME/bubbles/<name>, or ~/.cache/bubbles/<name> when that is unset or relative.
    static std::string UserFolder(const std::string& name);

    // The picture stored under key; false (out untouched) when there is none or it does not check out.
    bool Load(const std::string& key, Image& out) const;
    // Stores the picture under key, replacing an older one in one step. False when it could not.
    bool Store(const std::string& key, const Image& image) const;
    // The file that holds key's picture.
    std::string PathOf(const std::string& key) const;
    const std::string& folder() const { return folder_; }

  private:
    std::string folder_;
};

}  // namespace platform
