#pragma once
// The account service's refusals of a sign-up, as the translation names the player sees.
#include <string>

namespace bubbles {

inline constexpr const char* kRefusalEmailTaken = "This e-mail address is already in use.";
inline constexpr const char* kRefusalInvalidEmail = "The e-mail address is not valid.";
inline constexpr const char* kRefusalPasswordTooShort = "The password needs at least 8 characters.";
inline constexpr const char* kRefusalTooManyAttempts =
    "Too many failed sign-ins. Try again in a few minutes.";
inline constexpr const char* kRefusalTooManySignUps =
    "Too many sign-up attempts. Try again in a few minutes.";
inline constexpr const char* kRefusalServerBusy = "The server is busy. Try again in a moment.";

// The translation name for a refusal reason, or nullptr for a failure that is not the player's input.
inline const char* RefusalTranslationName(const std::string& reason) {
    if (reason == "email_taken") return kRefusalEmailTaken;
    if (reason == "invalid_email") return kRefusalInvalidEmail;
    if (reason == "password_too_short") return kRefusalPasswordTooShort;
    if (reason == "missing_field") return "Email or Pwd or Username is null";
    if (reason == "server_busy") return kRefusalServerBusy;
    if (reason == "too_many_attempts") return kRefusalTooManySignUps;
    return nullptr;
}

}  // namespace bubbles
