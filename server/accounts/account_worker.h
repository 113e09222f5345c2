#pragma once
// Runs account requests off the room service's thread: a password hash takes tens of milliseconds and
// must not hold up the rooms' calls.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <boost/asio.hpp>
#include <functional>
#include <memory>

#include "accounts/account_service.h"

namespace server::accounts {

class AccountWorker {
  public:
    AccountWorker(std::unique_ptr<AccountService> service, int threads);
    ~AccountWorker();

    // Handles the request on a worker thread, then calls `done` through `executor`.
    template <class Executor>
    void Submit(AccountRequest request, Executor executor, std::function<void(AccountResponse)> done) {
        boost::asio::post(pool_, [this, request = std::move(request), executor,
                                  done = std::move(done)]() mutable {
            // Whatever one request runs into must not end the pool's thread (and with it the server).
            AccountResponse response;
            try {
                response = service_->Handle(request);
            } catch (const std::exception& e) {
                response = service_->InternalError(e.what());
            }
            boost::asio::post(executor, [done = std::move(done), response = std::move(response)]() mutable {
                done(std::move(response));
            });
        });
    }

  private:
    std::unique_ptr<AccountService> service_;
    boost::asio::thread_pool pool_;
};

}  // namespace server::accounts
