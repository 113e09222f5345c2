#pragma once
// Pictures from bytes (a downloaded avatar photo, say) and back to PNG files.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/image.h"

namespace platform {

// Decodes PNG or JPEG bytes into RGBA. False (and out untouched) when the bytes are not a picture.
bool DecodeImage(const std::vector<std::uint8_t>& bytes, Image& out);
// A sprite of the picture, pixelsPerUnit pixels per world unit.
SpriteRef MakeSprite(std::string name, Image image, float pixelsPerUnit);
bool SavePng(const Image& image, const std::string& path);

}  // namespace platform
