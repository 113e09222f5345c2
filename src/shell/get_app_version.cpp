/*
 * Copies the application's version into the label once, at Start.
 */
#include "shell/get_app_version.h"

#include "platform/system.h"

namespace shell {

void GetAppVersion::Start() {
    if (_currentVersion.alive()) _currentVersion->text = platform::Application::Version();
}

}  // namespace shell
