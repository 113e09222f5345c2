#include "accounts/account_worker.h"

namespace server::accounts {

namespace {

// How long a refused client is asked to wait before it tries again.
constexpr int kBusyRetrySec = 1;

}  // namespace

AccountWorker::AccountWorker(std::unique_ptr<AccountService> service, AccountWorkerOptions options)
    : service_(std::move(service)), hashing_(options.hashing), quick_(options.quick) {}

AccountWorker::~AccountWorker() { Stop(); }

void AccountWorker::Stop() {
    hashing_.Stop();
    quick_.Stop();
}

void AccountWorker::Enqueue(AccountRequest request, Gone gone, Reply reply) {
    WorkQueue& queue = AccountService::Costly(request) ? hashing_ : quick_;
    const std::string client = request.client;
    auto shared = std::make_shared<Reply>(std::move(reply));
    const auto admitted =
        queue.Submit(client, [this, request = std::move(request), gone, shared](bool stopped) {
            Reply& reply = *shared;
            if (stopped) return reply(AccountService::Busy(kBusyRetrySec));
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
    if (admitted != WorkQueue::Admit::Queued) (*shared)(AccountService::Busy(kBusyRetrySec));
}

void AccountWorker::EnqueueCheck(std::function<void(bool)> reply) {
    auto shared = std::make_shared<std::function<void(bool)>>(std::move(reply));
    const auto admitted = quick_.Submit("", [this, shared](bool stopped) {
        bool reachable = false;
        if (!stopped) {
            try {
                reachable = service_->StoreReachable();
            } catch (const std::exception&) {
            }
        }
        (*shared)(reachable);
    });
    if (admitted != WorkQueue::Admit::Queued) (*shared)(false);
}

}  // namespace server::accounts
