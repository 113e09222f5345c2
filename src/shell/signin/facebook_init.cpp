/*
 * Activates the app at once when the login is already initialised, otherwise from Init's callback.
 */
#include "shell/signin/facebook_init.h"

#include "platform/log.h"
#include "platform/time.h"

namespace bubbles {

void FacebookInit::Awake() {
    if (!social) social = &platform::oauth::SocialLogin::DefaultInstance();
    auto* login = social;
    if (login->IsInitialized()) {
        login->ActivateApp();
        return;
    }
    // The callback captures the login pointer rather than this component, so it is the login that
    // must outlive the wait.
    login->Init(
        [login] {
            if (login->IsInitialized()) {
                login->ActivateApp();
            } else {
                platform::LogError("Couldn't initialize");
            }
        },
        [](bool isGameShown) { platform::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); });
}

}  // namespace bubbles
