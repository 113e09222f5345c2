/*
 * Resolves a sprite's picture lazily; a null result is not remembered, so the next call asks
 * again.
 */
#include "platform/image.h"

#include "platform/deferred_image.h"

namespace platform {

const Image* Sprite::Picture() const {
    if (!image && deferred) image = deferred->Get();
    return image.get();
}

}  // namespace platform
