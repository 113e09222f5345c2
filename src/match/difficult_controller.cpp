/*
 * Converts between picker levels and the stored colour count by an offset of 4: level 1 is stored
 * as 5.
 */
#include "match/difficult_controller.h"

#include "platform/prefs.h"

namespace bubbles {

int DifficultController::StoredLevel() const {
    return platform::Prefs::HasKey("bubbleCount") ? platform::Prefs::GetInt("bubbleCount") - 4
                                                  : _defaultLevel;
}

void DifficultController::Store(int level) const { platform::Prefs::SetInt("bubbleCount", level + 4); }

}  // namespace bubbles
