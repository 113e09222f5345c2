/*
 * Fires the bound StartEvent when the component starts.
 */
#include "sound/sound_invoker.h"

namespace shell {

void SoundInvoker::Start() { StartEvent.Invoke(); }

}  // namespace shell
