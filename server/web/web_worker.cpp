/*
 * Sets up the one-thread pool and, on destruction, waits for queued requests while the site still
 * exists.
 */
#include "web/web_worker.h"

namespace server::web {

WebWorker::WebWorker(std::unique_ptr<WebSite> site) : site_(std::move(site)), pool_(1) {}

WebWorker::~WebWorker() { pool_.join(); }

}  // namespace server::web
