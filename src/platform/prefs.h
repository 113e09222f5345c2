#pragma once
// Stored settings: one SQLite file, written through on every set (WAL), so a killed process loses nothing.
#include <string>

namespace platform {

class Prefs {
  public:
    // Opens (or creates) the store, closing any open one. Default path: $XDG_DATA_HOME/bubbles/prefs.db or
    // ~/.local/share/bubbles/prefs.db. A damaged file is moved aside to PATH.damaged (a warning names both)
    // and a fresh store is made in its place. Returns false and logs an error when no file can be opened;
    // the store then starts empty and keeps values in memory only. Any use before Open opens the default
    // path.
    static bool Open(const std::string& path = "");
    // A store that keeps its values in memory only and writes no file (a replay's settings).
    static void OpenInMemory();
    // After Close the next use opens the default path again.
    static void Close();
    // The open file; empty while values live in memory only or nothing is open.
    static std::string Path();
    static std::string DefaultPath();

    // A value is read only by the getter of its own type; any other getter returns its default,
    // as Unity's PlayerPrefs does, so a type mix-up never yields a silently converted number.
    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every set is already durable; Save forces a WAL checkpoint.
    static void Save();
};

}  // namespace platform
