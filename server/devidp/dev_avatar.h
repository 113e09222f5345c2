#pragma once
// The development user's picture: a small PNG drawn in code, so the provider's `picture` address
// answers with a real image and the provider needs no files.
#include <string>

namespace server::devidp {

// 64 x 64 RGBA PNG bytes, the same on every call.
const std::string& DevAvatarPng();

}  // namespace server::devidp
