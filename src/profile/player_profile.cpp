/*
 * Holds a player's data in memory and mirrors it into the stored settings through the setters,
 * which build each key from the current id and a suffix. Loading runs the stored values through
 * those same setters, so they are checked or clamped and written back. The id therefore has to be
 * set before anything else. A profile built from a received record is detached: its setters change
 * memory and leave the stores alone until Initialization or Default attaches it again.
 */
#include "profile/player_profile.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "i18n/localization_service.h"
#include "platform/credential_store.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace bubbles {
namespace {
using platform::Prefs;

constexpr const char* kIdKey = "Id";
constexpr const char* kPwdSuffix = "Pwd";

// One member of a received record: taken only when it has the field's type.
void TakeString(const nlohmann::json& j, const char* key, std::string& field) {
    // A missing member or one of another type leaves the field as it was, so a partly wrong record
    // still fills the rest.
    if (auto it = j.find(key); it != j.end() && it->is_string()) field = it->get<std::string>();
}

// The number is read as 64 bits and checked before it is narrowed: 2147483648 is one above the
// limit and leaves the field unchanged. A value written as 5.0 is a float in JSON and is skipped
// too.
void TakeInt(const nlohmann::json& j, const char* key, std::int32_t& field) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return;
    const auto v = it->get<long long>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return;
    field = static_cast<std::int32_t>(v);
}
}  // namespace

// The string setters call this before they touch a field or a store, so a throw leaves the profile
// as it was.
void PlayerProfile::RequireValue(const std::string& value) {
    if (value.empty()) throw ArgumentException("Value cannot be null or empty.", "value");
}

// The translation is made for display alone; _name keeps the untranslated word, which is what gets
// stored and sent. The test looks at the name, not the id, so a signed-in player named "Guest" is
// translated as well.
std::string PlayerProfile::ShownName() const {
    return _name == kGuest ? shell::LocalizationService::Translate(_name) : _name;
}

std::string PlayerProfile::GetStringSetting(const std::string& key) { return Prefs::GetString(key, kGuest); }

int PlayerProfile::GetIntSetting(const std::string& key) { return Prefs::GetInt(key, 0); }

std::string PlayerProfile::StoredStringOrGuest(const std::string& key) {
    std::string value = GetStringSetting(key);
    if (!value.empty()) return value;
    // Only a damaged record holds an empty string (the properties refuse one); loading it would stop
    // the load half-way and leave the account's keys half-written.
    platform::LogWarning("Profile setting " + key + " is empty; using \"" + kGuest + "\"");
    return kGuest;
}

// The key uses the id held at the moment of the call. After SetId("abc"), SetName writes
// "abcUserName", and the former account's key stays untouched.
void PlayerProfile::StoreString(const std::string& suffix, const std::string& value) const {
    if (!detached_) Prefs::SetString(_id + suffix, value);
}

void PlayerProfile::StoreInt(const std::string& suffix, int value) const {
    if (!detached_) Prefs::SetInt(_id + suffix, value);
}

std::optional<std::string> PlayerProfile::LoadPassword() const {
    const std::string key = _id + kPwdSuffix;
    // An empty secret counts as none, so the plain settings still get their turn.
    if (auto secret = platform::CredentialStore::Read(key); secret && !secret->empty()) return secret;
    if (!Prefs::HasKey(key)) return std::nullopt;
    // An earlier build kept the password in the plain settings: move it into the protected store, and
    // drop the plain copy only once the protected one is safely written.
    const std::string plain = Prefs::GetString(key);
    if (plain.empty()) {
        // With the empty entry gone, the next load ends at the HasKey test above.
        Prefs::DeleteKey(key);
        return std::nullopt;
    }
    if (platform::CredentialStore::Store(key, plain))
        Prefs::DeleteKey(key);
    else
        platform::LogWarning("Password of the account could not be protected yet; kept where it was");
    // The password is returned even when the protected store refused it, so this session can use
    // it; the plain entry is still there for the next load to try again.
    return plain;
}

void PlayerProfile::Initialization() {
    // Attach first: while detached_ is true the setters below would write nothing back.
    detached_ = false;
    // The id comes first because the keys of all the other values start with _id; loading it later
    // would read another account's entries.
    SetId(StoredStringOrGuest(kIdKey));
    SetName(StoredStringOrGuest(_id + "UserName"));
    SetEmail(StoredStringOrGuest(_id + "Email"));
    if (auto password = LoadPassword()) SetPwd(*password);
    SetIcon(GetIntSetting(_id + "Icon"));
    SetRank(GetIntSetting(_id + "Rank"));
    SetScoreClassic(GetIntSetting(_id + "ScoreClassic"));
    SetScoreArcade(GetIntSetting(_id + "ScoreArcade"));
    SetScoreMultiplayer(GetIntSetting(_id + "ScoreMultiplayer"));
}

void PlayerProfile::Default() {
    detached_ = false;
    // Initialization takes the account from the stored "Id", so the guest must be written there
    // first, and that write happens only with detached_ already false.
    SetId(kGuest);
    Initialization();
}

void PlayerProfile::SetName(const std::string& value) {
    RequireValue(value);
    _name = value;
    StoreString("UserName", value);
}

void PlayerProfile::SetEmail(const std::string& value) {
    RequireValue(value);
    _email = value;
    StoreString("Email", value);
}

void PlayerProfile::SetPwd(const std::string& value) {
    RequireValue(value);
    _pwd = value;
    // When the store refuses, the password stays in memory for this profile and the failure is
    // only logged; the caller gets no sign of it.
    if (!detached_ && !platform::CredentialStore::Store(_id + kPwdSuffix, value))
        platform::LogError("Password of the account could not be stored");
}

void PlayerProfile::SetId(const std::string& value) {
    RequireValue(value);
    _id = value;
    if (!detached_) Prefs::SetString(kIdKey, value);
}

void PlayerProfile::SetIcon(int value) {
    // An index outside the avatars is pulled to the nearest end: -1 becomes 0 and 9 becomes 4. The
    // clamped value is also the one stored.
    _icon = std::clamp(value, 0, kMaxIcon);
    StoreInt("Icon", _icon);
}

void PlayerProfile::SetRank(int value) {
    _rank = std::clamp(value, 0, kMaxRank);
    StoreInt("Rank", value);
}

void PlayerProfile::SetScoreClassic(int value) {
    _scoreClassic = value;
    StoreInt("ScoreClassic", value);
}

void PlayerProfile::SetScoreArcade(int value) {
    _scoreArcade = value;
    StoreInt("ScoreArcade", value);
}

void PlayerProfile::SetScoreMultiplayer(int value) {
    _scoreMultiplayer = value;
    StoreInt("ScoreMultiplayer", value);
}

std::string PlayerProfile::ToString() const {
    return "Name: " + _name + "\nEmail: " + _email + "\nId: " + _id +
           "\nProfileIcon (index): " + std::to_string(_icon) +
           "\nScoreClassic: " + std::to_string(_scoreClassic) +
           "\nScoreArcade: " + std::to_string(_scoreArcade) +
           "\nScoreMultiplayer: " + std::to_string(_scoreMultiplayer) + "\nRank: " + std::to_string(_rank);
}

std::string PlayerProfile::ToRecord() const {
    // ordered_json writes members in the order they are added, while plain json would sort them by
    // name; keep the assignments in the order of the fields.
    nlohmann::ordered_json j;
    j["_scoreMultiplayer"] = _scoreMultiplayer;
    j["_scoreArcade"] = _scoreArcade;
    j["_scoreClassic"] = _scoreClassic;
    j["_icon"] = _icon;
    j["_rank"] = _rank;
    j["_email"] = _email;
    j["_name"] = _name;
    // The member stays so the record keeps its nine fields, but the password itself is left out of
    // what an opponent receives.
    j["_pwd"] = "";
    j["_id"] = _id;
    // Replacing bad UTF-8 keeps a damaged name from making the record unsendable.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<PlayerProfile> PlayerProfile::FromRecord(const std::string& text) {
    // With exceptions switched off, bad text gives a discarded value, which the next line turns
    // into nullopt.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    PlayerProfile p;
    // The fields below are filled directly rather than through the setters, because those throw on
    // an empty string and a record may hold one.
    p.detached_ = true;
    TakeInt(j, "_scoreMultiplayer", p._scoreMultiplayer);
    TakeInt(j, "_scoreArcade", p._scoreArcade);
    TakeInt(j, "_scoreClassic", p._scoreClassic);
    TakeInt(j, "_icon", p._icon);
    TakeInt(j, "_rank", p._rank);
    TakeString(j, "_email", p._email);
    TakeString(j, "_name", p._name);
    TakeString(j, "_pwd", p._pwd);
    TakeString(j, "_id", p._id);
    // Held within the avatars and ranks there are, as the setters hold them: the record comes from a peer.
    p._icon = std::clamp(p._icon, 0, kMaxIcon);
    p._rank = std::clamp(p._rank, 0, kMaxRank);
    return p;
}

}  // namespace bubbles
