/*
 * Fills the profile screen from the current account. UpdateInformation and ChangeAvatar both end
 * in Refresh, a routine that waits for the end of the frame, loads the profile again and writes
 * every widget that is present. The rank is worked out anew on each refresh, and _currentRaiting
 * keeps its ladder index.
 */
#include "shell/profile_screen/profile_information_ui.h"

#include <cstdint>
#include <cstdlib>

#include "i18n/localization_service.h"
#include "platform/log.h"
#include "platform/world.h"
#include "profile/personal_bests.h"

namespace bubbles {

using namespace platform;

// The value is widened first because the lowest int has no positive int: -2147483648 prints its
// ten digits in full. Shorter numbers are padded before the sign is added, so -50 gives
// "-00000050".
std::string ProfileInformationUI::ScoreLine(const std::string& label, int value) {
    const std::int64_t v = value;
    std::string digits = std::to_string(v < 0 ? -v : v);
    if (digits.size() < 8) digits.insert(0, 8 - digits.size(), '0');
    return label + (v < 0 ? "-" : "") + digits;
}

void ProfileInformationUI::Awake() {
    _playerProfile.Initialization();
    const int rank = _playerProfile.Rank();
    // A stored rank outside the ladder counts as none: with five entries 4 is kept and 5 becomes
    // -1.
    _currentRaiting = rank >= 0 && rank < static_cast<int>(_raitings.Entries.size()) ? rank : -1;
    _icons = FindObjectOfType<ProfileIcons>(true);
}

void ProfileInformationUI::UpdateInformation() {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(Refresh());
}

int ProfileInformationUI::CalculateRaiting() {
    const PlayerRaiting* entry = _raitings.CalculateRaiting(_playerProfile);
    if (!entry) return -1;
    // The entry must point into Entries itself, not at a copy, for the subtraction to give its
    // index; the third entry gives 2.
    return static_cast<int>(entry - _raitings.Entries.data());
}

bool ProfileInformationUI::CheckPromotionRank(int currentIndex) {
    return _raitings.CheckPromotionRank(_playerProfile, currentIndex);
}

// An index outside the icon set leaves the picture as it is.
void ProfileInformationUI::ShowAvatar(int index) {
    if (!_avatar.alive() || !_icons.alive()) return;
    if (index >= 0 && index < static_cast<int>(_icons->Avatars.size()))
        _avatar->sprite = _icons->Avatars[static_cast<size_t>(index)];
}

Routine ProfileInformationUI::Refresh() {
    co_await EndOfFrame();
    _playerProfile.Initialization();
    using shell::LocalizationService;
    if (_name.alive()) _name->text = _playerProfile.ShownName();
    const auto label = [](const char* name) { return LocalizationService::Translate(name) + " "; };
    if (_classicScore.alive())
        _classicScore->text = ScoreLine(label("Classic:"), _playerProfile.ScoreClassic());
    if (_arcadeScore.alive()) _arcadeScore->text = ScoreLine(label("Arcade:"), _playerProfile.ScoreArcade());
    if (_multiplayerScore.alive())
        _multiplayerScore->text = ScoreLine(label("Multiplayer:"), _playerProfile.ScoreMultiplayer());
    for (const BestLine& line : _bests) {
        if (!line.text.alive()) continue;
        const std::optional<int> best = PersonalBests::Best(_playerProfile.Id(), line.mode);
        // An account without a best in this mode gets a dash, which keeps it apart from a best of
        // 0.
        line.text->text =
            LocalizationService::Translate(line.label) + "  " + (best ? std::to_string(*best) : "-");
    }
    _currentRaiting = CalculateRaiting();
    // A ladder too short for the stored rank shows no title or badge rather than a wrong one.
    if (_currentRaiting >= 0) {
        const PlayerRaiting& rank = _raitings.Entries[static_cast<size_t>(_currentRaiting)];
        if (_raitingText.alive()) _raitingText->text = LocalizationService::Translate(rank.Name);
        if (_raitingIcon.alive()) _raitingIcon->sprite = rank.Icon;
    }
    ShowAvatar(_playerProfile.Icon());
}

void ProfileInformationUI::ChangeAvatar(int index) {
    Log("ChangeAvatar index:" + std::to_string(index));
    // Without the icon set the count is 0, so every index is refused and nothing is stored.
    const int count = _icons.alive() ? static_cast<int>(_icons->Avatars.size()) : 0;
    if (index < 0 || index >= count) {
        LogError("Передан неверный индекс для изменения аватара!");
        return;
    }
    ShowAvatar(index);
    _playerProfile.SetIcon(index);
    _playerProfile.Initialization();
    UpdateInformation();
}

}  // namespace bubbles
