#include "accounts/account_worker.h"

#include "accounts/score_service.h"

namespace server::accounts {

namespace {

// How long a refused client is asked to wait before it tries again.
constexpr int kBusyRetrySec = 1;
// A full verification queue frees up in seconds, not at once.
constexpr int kVerifyRetrySec = 5;

}  // namespace

AccountWorker::AccountWorker(std::unique_ptr<AccountService> service, AccountWorkerOptions options)
    : service_(std::move(service)),
      hashing_(options.hashing),
      quick_(options.quick),
      verify_(options.verify) {}

AccountWorker::~AccountWorker() { Stop(); }

void AccountWorker::Stop() {
    hashing_.Stop();
    quick_.Stop();
    verify_.Stop();
}

void AccountWorker::Enqueue(AccountRequest request, Gone gone, Reply reply) {
    const bool verifies = ScoreService::Verifies(request);
    WorkQueue& queue = verifies ? verify_ : AccountService::Costly(request) ? hashing_ : quick_;
    const int retrySec = verifies ? kVerifyRetrySec : kBusyRetrySec;
    const std::string client = request.client;
    auto shared = std::make_shared<Reply>(std::move(reply));
    const auto admitted =
        queue.Submit(client, [this, request = std::move(request), gone, shared, retrySec](bool stopped) {
            Reply& reply = *shared;
            if (stopped) return reply(AccountService::Busy(retrySec));
            if (gone && gone->load()) return reply(std::nullopt);
            // Whatever one request runs into must not end the worker thread (and with it the server).
            AccountResponse response;
            try {
                response = service_->Handle(request);
            } catch (const std::exception& e) {
                response = service_->InternalError(e.what());
            }
            reply(std::move(response));
        });
    if (admitted != WorkQueue::Admit::Queued) (*shared)(AccountService::Busy(retrySec));
}

}  // namespace server::accounts
