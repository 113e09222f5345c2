#pragma once
// Protected credential storage: secrets encrypted at rest (libsodium secretbox) in their own file.
// The key lives in a separate key file (mode 0600) beside it, never in the settings store.
#include <optional>
#include <string>

namespace platform {

class CredentialStore {
  public:
    // dir: folder for "credentials.db" and "credentials.key"; default is the folder of Prefs::DefaultPath().
    // Logs an error and returns false when the folder, key or database cannot be used. Any use before Open
    // opens the default folder.
    static bool Open(const std::string& dir = "");
    // Nothing on disk is read or written until the next Open or Close (a replay played back).
    static void OpenInMemory();
    static void Close();
    // Returns false (and logs an error) when the store is unusable.
    static bool Store(const std::string& name, const std::string& secret);
    // nullopt when absent, or when the stored data fails to decrypt (logged as a warning, never the secret).
    static std::optional<std::string> Read(const std::string& name);
    // True when the name is absent afterwards, whether or not it was stored.
    static bool Delete(const std::string& name);
};

}  // namespace platform
