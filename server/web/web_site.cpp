/*
 * Turns a request, already reduced to plain strings, into a status, headers and a shared body,
 * without touching a socket. Answer refuses methods other than GET and HEAD, lets ParseWebTarget
 * sort the target, and asks the file cache only for a File target. That cache is not thread-safe,
 * so calls to Answer must not overlap.
 */
#include "web/web_site.h"

#include "web/request_headers.h"
#include "web/web_target.h"

namespace server::web {

namespace {

WebAnswer Plain(int status, const std::string& text) {
    WebAnswer a;
    a.status = status;
    a.contentType = "text/plain; charset=utf-8";
    a.cacheControl = "no-cache";
    a.body = std::make_shared<const std::string>(text + "\n");
    return a;
}

}  // namespace

bool WebSite::Serves(const std::string& target) {
    return ParseWebTarget(target).kind != WebTarget::Kind::NotWeb;
}

WebAnswer WebSite::InternalError() { return Plain(500, "internal error"); }

WebAnswer WebSite::Answer(const WebRequest& request) {
    const bool head = request.method == "HEAD";
    if (request.method != "GET" && !head) {
        WebAnswer a = Plain(405, "method not allowed");
        a.allow = "GET, HEAD";
        return a;
    }
    const WebTarget target = ParseWebTarget(request.target);
    WebAnswer a;
    switch (target.kind) {
        case WebTarget::Kind::NotWeb:
        case WebTarget::Kind::NotFound:
            a = Plain(404, "not found");
            break;
        case WebTarget::Kind::BadRequest:
            a = Plain(400, "bad request");
            break;
        case WebTarget::Kind::Redirect:
            a = Plain(target.permanent ? 301 : 302, "see " + target.location);
            a.location = target.location;
            break;
        case WebTarget::Kind::File: {
            const auto file = files_->Find(target.path);
            if (!file) {
                a = Plain(404, "not found");
                break;
            }
            const bool gzip = file->gzip && AcceptsGzip(request.acceptEncoding);
            a.contentType = file->type.contentType;
            // The tag follows the encoding chosen above: a client that holds the plain copy's tag
            // but is now served gzip gets a full answer, not a 304.
            a.etag = gzip ? file->gzipEtag : file->etag;
            a.cacheControl = "no-cache";
            // Depends on the type, not on the encoding sent: a cache must know that the answer
            // varies even when the plain bytes go out.
            a.varyOnEncoding = file->type.compressible;
            if (NoneMatchLists(request.ifNoneMatch, a.etag)) {
                a.status = 304;
                a.contentType.clear();
                break;
            }
            a.contentEncoding = gzip ? "gzip" : "";
            a.body = gzip ? file->gzip : file->bytes;
            break;
        }
    }
    // Set after the switch, so errors and redirects answering a HEAD request are marked too.
    a.headOnly = head;
    return a;
}

}  // namespace server::web
