#pragma once
// The player's local record in the stored settings, every key prefixed with the account id. There is no
// shared profile object: each user loads its own copy with Initialization, and every property write goes
// straight through to the stored settings. The password lives only in the protected credential store.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace bubbles {

// A refused argument: an empty name, e-mail, password or id.
class ArgumentException : public std::invalid_argument {
  public:
    ArgumentException(const std::string& message, std::string paramName)
        : std::invalid_argument(message), paramName_(std::move(paramName)) {}
    const std::string& ParamName() const { return paramName_; }

  private:
    std::string paramName_;
};

class PlayerProfile {
  public:
    static constexpr int kMaxIcon = 4;
    static constexpr int kMaxRank = 3;
    // The id, name and e-mail of a profile nobody signed in to.
    static constexpr const char* kGuest = "Guest";

    // Loads the current account (the id under "Id") and writes every value back, so a fresh account's
    // keys exist afterwards. A stored empty string (a damaged record) reads as absent.
    void Initialization();
    // Makes the guest the current account and loads it.
    void Default();

    const std::string& Name() const { return _name; }
    // The name as the screens show it: a player's own name as it is, the guest's in the current language.
    std::string ShownName() const;
    const std::string& Email() const { return _email; }
    const std::string& Pwd() const { return _pwd; }
    const std::string& Id() const { return _id; }
    int Icon() const { return _icon; }
    int Rank() const { return _rank; }
    int ScoreClassic() const { return _scoreClassic; }
    int ScoreArcade() const { return _scoreArcade; }
    int ScoreMultiplayer() const { return _scoreMultiplayer; }

    // Refuse an empty value with ArgumentException("Value cannot be null or empty.", "value"), changing
    // nothing. Name, Email and Pwd are stored under the current id; Id under "Id" (writing Id first and
    // then the others moves the record to the new account).
    void SetName(const std::string& value);
    void SetEmail(const std::string& value);
    void SetPwd(const std::string& value);
    void SetId(const std::string& value);
    // Held and stored clamped to 0 ... 4.
    void SetIcon(int value);
    // Held clamped to 0 ... 3; stored as given (a later load clamps again).
    void SetRank(int value);
    // Held and stored as given, without limit; callers add to the current value.
    void SetScoreClassic(int value);
    void SetScoreArcade(int value);
    void SetScoreMultiplayer(int value);

    // The stored string, or "Guest" when the key is absent.
    static std::string GetStringSetting(const std::string& key);
    // The stored int, or 0 when the key is absent.
    static int GetIntSetting(const std::string& key);

    // For debug lines: name, e-mail, id, avatar, the three scores and the rank, one a line. No password.
    std::string ToString() const;
    // The record sent to an online opponent: the nine fields in order as one JSON object without
    // whitespace, the password always empty.
    std::string ToRecord() const;
    // A detached profile filled from such a record (missing members keep 0 or ""); its writes touch no
    // stored settings. nullopt when the text is not a JSON object.
    static std::optional<PlayerProfile> FromRecord(const std::string& text);
    bool IsDetached() const { return detached_; }

  private:
    static void RequireValue(const std::string& value);
    // The stored string under key, or "Guest" when it is absent or empty.
    static std::string StoredStringOrGuest(const std::string& key);
    // The password of the current id; moves one left in the plain settings into the protected store.
    std::optional<std::string> LoadPassword() const;
    void StoreString(const std::string& suffix, const std::string& value) const;
    void StoreInt(const std::string& suffix, int value) const;

    // Field order is the order of the exchanged record.
    std::int32_t _scoreMultiplayer = 0;
    std::int32_t _scoreArcade = 0;
    std::int32_t _scoreClassic = 0;
    std::int32_t _icon = 0;
    std::int32_t _rank = 0;
    std::string _email;
    std::string _name;
    std::string _pwd;
    std::string _id;
    bool detached_ = false;
};

}  // namespace bubbles
