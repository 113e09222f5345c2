#pragma once
// The web build's answers, without sockets: which file, which encoding, which validator, and the
// headers a browser needs. Every answer may be revalidated (`Cache-Control: no-cache` with an ETag):
// the build's files keep their names from one build to the next, so a cached copy must always be
// checked, which costs a 304 when nothing changed.
#include <memory>
#include <string>

#include "web/web_files.h"

namespace server::web {

struct WebRequest {
    std::string method;
    std::string target;
    std::string acceptEncoding;
    std::string ifNoneMatch;
};

struct WebAnswer {
    int status = 200;
    std::string contentType;
    std::string etag;
    std::string cacheControl;
    std::string contentEncoding;  // "gzip" or empty
    bool varyOnEncoding = false;
    std::string location;
    std::string allow;
    std::shared_ptr<const std::string> body;  // may be null (no body)
    bool headOnly = false;                    // HEAD: the length of `body`, not its bytes
};

class WebSite {
  public:
    explicit WebSite(std::unique_ptr<WebFiles> files) : files_(std::move(files)) {}

    // True for the targets this site answers: "/", "/play" and everything under "/play/".
    static bool Serves(const std::string& target);
    WebAnswer Answer(const WebRequest& request);
    // For a request that failed in a way no client could cause (out of memory, say).
    static WebAnswer InternalError();

    WebFiles& files() { return *files_; }

  private:
    std::unique_ptr<WebFiles> files_;
};

}  // namespace server::web
