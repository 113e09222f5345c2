#pragma once
// Popup messages of the sign-in flows that say what went wrong, as the translation names the player sees.

namespace bubbles {

inline constexpr const char* kMessageNoBrowser = "No web browser could be opened for the sign-in.";
inline constexpr const char* kMessageFacebookFailed = "Facebook sign-in failed. Please try again.";
inline constexpr const char* kMessagePasswordsDiffer = "The passwords do not match.";

}  // namespace bubbles
