/*
 * Decides where a sign-in address goes: it is emitted as a state event first, then taken by the
 * test opener, swallowed by a headless run or shown by the target.
 */
#include "net/oauth/system_browser.h"

#include "platform/state_output.h"

namespace platform::oauth {

namespace {
bool headlessRun = false;
std::function<void(const std::string&)>& TestOpener() {
    static std::function<void(const std::string&)> opener;
    return opener;
}
}  // namespace

void SystemBrowser::SetHeadless(bool headless) { headlessRun = headless; }

void SystemBrowser::SetOpenerForTesting(std::function<void(const std::string&)> opener) {
    TestOpener() = std::move(opener);
}

bool SystemBrowser::Open(const std::string& address) {
    StateOutput::Emit({{"event", "browser"}, {"url", address}});
    // Checked before the headless flag, so a test opener works in either mode.
    if (TestOpener()) {
        TestOpener()(address);
        return true;
    }
    if (headlessRun) return true;
    return Show(address);
}

}  // namespace platform::oauth
