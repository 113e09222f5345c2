/*
 * On waking, has the world carry its object across scene changes.
 */
#include "profile/profile_ranks.h"

#include "platform/world.h"

namespace bubbles {

void ProfileRanks::Awake() { platform::World::Get().DontDestroyOnLoad(&gameObject()); }

}  // namespace bubbles
