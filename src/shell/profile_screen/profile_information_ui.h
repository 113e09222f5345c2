#pragma once
// The profile screen: the current account's name, its three running totals, its personal bests, its rank
// (title and badge, recomputed and stored on every refresh) and its avatar, with the choice of another
// avatar.
#include <string>
#include <vector>

#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "profile/player_profile.h"
#include "profile/player_raiting.h"
#include "profile/profile_icons.h"

namespace bubbles {

class ProfileInformationUI : public platform::Component {
  public:
    platform::Ref<platform::UIText> _name;
    platform::Ref<platform::UIText> _classicScore;
    platform::Ref<platform::UIText> _arcadeScore;
    platform::Ref<platform::UIText> _multiplayerScore;
    // The personal bests: a mode (PersonalBests::Modes), the translation name it is listed under, its line.
    struct BestLine {
        std::string mode;
        std::string label;
        platform::Ref<platform::UIText> text;
    };
    std::vector<BestLine> _bests;
    platform::Ref<platform::UIText> _raitingText;
    platform::Ref<platform::UIImage> _raitingIcon;
    // The rank ladder, lowest first (scene data).
    RankLadder _raitings;
    // Index into the ladder of the entry shown now; -1 for none.
    int _currentRaiting = -1;
    platform::Ref<platform::UIImage> _avatar;
    platform::Ref<ProfileIcons> _icons;
    PlayerProfile _playerProfile;

    void Awake() override;
    // Refreshes the screen at the end of this frame.
    void UpdateInformation();
    void ChangeAvatar(int index);
    // Climbs the ladder from the bottom, stores the rank and returns its index (-1 for an empty ladder).
    int CalculateRaiting();
    bool CheckPromotionRank(int currentIndex);

    // "Classic: 00001234": at least eight digits, a minus sign ahead of them, longer numbers in full.
    static std::string ScoreLine(const std::string& label, int value);

  private:
    platform::Routine Refresh();
    void ShowAvatar(int index);
};

}  // namespace bubbles
