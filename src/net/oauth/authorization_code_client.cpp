#include "net/oauth/authorization_code_client.h"

#include <mutex>
#include <utility>

// What both targets' sign-in flows share: the queue of work for the frame loop.
namespace platform::oauth {

bool AuthorizationCodeClient::Busy() {
    std::lock_guard lock(mutex_);
    return running_ || !ready_.empty();
}

void AuthorizationCodeClient::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    ready_.push_back(std::move(work));
}

}  // namespace platform::oauth
