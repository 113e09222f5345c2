/*
 * Asks the platform to open _url and passes the outcome on, logging a refused or failed address as
 * a warning.
 */
#include "shell/open_url.h"

#include "platform/log.h"
#include "platform/system.h"

namespace shell {

bool OpenURL::OpenLink() {
    if (platform::Application::OpenURL(_url)) return true;
    platform::LogWarning("Cannot open the address " + _url);
    return false;
}

}  // namespace shell
