/*
 * Writes the profile to the log, loading it again first so that changes made since Awake show.
 */
#include "shell/profile_screen/debug_pring_profile.h"

#include "platform/log.h"

namespace bubbles {

void DebugPringProfile::Awake() { _playerProfile.Initialization(); }

void DebugPringProfile::PrintProfile() {
    _playerProfile.Initialization();
    platform::Log(_playerProfile.ToString());
}

}  // namespace bubbles
