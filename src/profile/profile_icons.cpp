/*
 * Asks the world on waking to keep its object through scene changes.
 */
#include "profile/profile_icons.h"

#include "platform/world.h"

namespace bubbles {

void ProfileIcons::Awake() { platform::World::Get().DontDestroyOnLoad(&gameObject()); }

}  // namespace bubbles
