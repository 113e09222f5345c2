#pragma once
// Answers web build requests on a thread of their own: a file that changed on disk is read, hashed and
// compressed again on its next request (a third of a second for a 10 MB .wasm), which must not hold up
// the rooms' calls. One thread: the file cache is used by it alone.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <functional>
#include <memory>

#include "web/web_site.h"

namespace server::web {

class WebWorker {
  public:
    explicit WebWorker(std::unique_ptr<WebSite> site);
    ~WebWorker();

    // Answers the request on the worker thread, then calls `done` through `executor`.
    template <class Executor>
    void Submit(WebRequest request, Executor executor, std::function<void(WebAnswer)> done) {
        boost::asio::post(
            pool_, [this, request = std::move(request), executor, done = std::move(done)]() mutable {
                // Whatever one request runs into must not end the thread (and with it the server).
                WebAnswer answer;
                try {
                    answer = site_->Answer(request);
                } catch (const std::exception&) {
                    answer = WebSite::InternalError();
                }
                boost::asio::post(executor, [done = std::move(done), answer = std::move(answer)]() mutable {
                    done(std::move(answer));
                });
            });
    }

  private:
    std::unique_ptr<WebSite> site_;
    boost::asio::thread_pool pool_;
};

}  // namespace server::web
