/*
 * Keeps the picker's level in the "bubbleTime" preference, with _defaultLevel as the value while
 * none is stored, and logs the steps up and down.
 */
#include "match/time_controller.h"

#include "platform/log.h"
#include "platform/prefs.h"

namespace bubbles {

int TimeController::StoredLevel() const { return platform::Prefs::GetInt("bubbleTime", _defaultLevel); }
void TimeController::Store(int level) const { platform::Prefs::SetInt("bubbleTime", level); }
void TimeController::OnLevelUp() { platform::Log("LevelUp"); }
void TimeController::OnLevelDown() { platform::Log("LevelDown"); }

}  // namespace bubbles
