/*
 * The destructor's join lets requests already submitted finish while service_, which they use,
 * still exists.
 */
#include "accounts/account_worker.h"

namespace server::accounts {

AccountWorker::AccountWorker(std::unique_ptr<AccountService> service, int threads)
    : service_(std::move(service)), pool_(static_cast<std::size_t>(threads)) {}

AccountWorker::~AccountWorker() { pool_.join(); }

}  // namespace server::accounts
