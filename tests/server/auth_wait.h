#pragma once
// Waits for one answer of the game's account client, dispatching it as the frame loop would.
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "net/auth_service.h"

namespace testing_support {

// Calls `start(done)`, where `done` keeps the answer, then dispatches `auth` until it comes (10 s at
// most); nullopt when it never does.
template <typename Start>
std::optional<platform::AuthResult> AwaitAuth(platform::AuthService& auth, Start&& start) {
    std::optional<platform::AuthResult> result;
    start([&result](platform::AuthResult r) { result = std::move(r); });
    for (int i = 0; i < 1000 && !result; ++i) {
        auth.Dispatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result;
}

}  // namespace testing_support
