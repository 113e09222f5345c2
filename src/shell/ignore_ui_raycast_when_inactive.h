#pragma once
// A pointer filter: the element is a pointer target only while it is active in the hierarchy. The event
// system skips inactive objects already; this states it for elements that are switched off and on.
#include "platform/game_object.h"

namespace shell {

class IgnoreUiRaycastWhenInactive : public platform::Component {
  public:
    bool IsRaycastLocationValid() const { return gameObject().activeInHierarchy(); }
};

}  // namespace shell
