#pragma once
// A picture made on demand, by a worker ahead of time or on first use (see Deferred).
#include "platform/deferred.h"
#include "platform/image.h"

namespace platform {

class DeferredImage : public Deferred<Image> {
  public:
    using Deferred<Image>::Deferred;
};

}  // namespace platform
