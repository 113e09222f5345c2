#pragma once
// Runs account requests off the room service's thread: a password hash takes tens of milliseconds and
// must not hold up the rooms' calls. Requests that hash a password or ask a provider wait in one bounded
// queue, everything else (reading the user, refreshing a token, signing out) in another, so cheap
// requests never wait behind the hashing. A request that finds its queue full, or its client holding
// all of its places, is answered 503 at once.
// clang-format off
#include <utility>  // before Asio: Boost 1.74's asio/awaitable.hpp uses std::exchange without it
// clang-format on
#include <atomic>
#include <boost/asio.hpp>
#include <functional>
#include <memory>
#include <optional>

#include "accounts/account_service.h"
#include "accounts/work_queue.h"

namespace server::accounts {

struct AccountWorkerOptions {
    WorkQueueLimits hashing{2, 64, 4};  // sign-up, sign-in, provider sign-in
    WorkQueueLimits quick{2, 256, 32};  // the other requests
    WorkQueueLimits verify{2, 32, 2};   // score submissions, each running the replay verifier
};

class AccountWorker {
  public:
    // Set by the connection when its client has closed: its request is then dropped unanswered.
    using Gone = std::shared_ptr<const std::atomic<bool>>;
    // Called once on a worker thread (or at once for a refusal); nullopt when the request was dropped.
    using Reply = std::function<void(std::optional<AccountResponse>)>;

    AccountWorker(std::unique_ptr<AccountService> service, AccountWorkerOptions options);
    ~AccountWorker();

    // Handles the request on a worker thread, then calls `done` through `executor`. A dropped request
    // (the client has gone) never calls `done`; what it holds is released through `executor`.
    template <class Executor>
    void Submit(AccountRequest request, Executor executor, Gone gone,
                std::function<void(AccountResponse)> done) {
        Enqueue(std::move(request), std::move(gone),
                [executor, done = std::move(done)](std::optional<AccountResponse> response) mutable {
                    boost::asio::post(executor,
                                      [done = std::move(done), response = std::move(response)]() mutable {
                                          if (response) done(std::move(*response));
                                      });
                });
    }
    // Answers every waiting request 503 and takes no more; requests being handled finish.
    void Stop();

  private:
    void Enqueue(AccountRequest request, Gone gone, Reply reply);

    std::unique_ptr<AccountService> service_;
    WorkQueue hashing_;
    WorkQueue quick_;
    WorkQueue verify_;
};

}  // namespace server::accounts
