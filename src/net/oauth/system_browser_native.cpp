/*
 * Passes the address to the platform and returns its verdict.
 */
#include "net/oauth/system_browser.h"

#include "platform/system.h"

namespace platform::oauth {

bool SystemBrowser::Show(const std::string& address) { return Application::OpenURL(address); }

}  // namespace platform::oauth
