#pragma once
// The result window of a match against the computer: both avatars, ranks, names and scores, and win,
// draw or loss.
#include <string>

#include "platform/event.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"

namespace bubbles {

class ProfileIcons;
class ProfileRanks;
class RandomNickNames;

class EndGameMessageAI : public platform::Component {
  public:
    static inline platform::Ref<EndGameMessageAI> Instance;

    platform::Ref<platform::GameObject> _messageEndGame;
    // One of the three is shown per result.
    platform::Ref<platform::GameObject> _win, _lose, _draw;
    platform::Ref<platform::UIImage> _avatarMy, _rankMy, _avatarOther, _rankOther;
    platform::Ref<platform::UIText> _textScoreMy, _nameMy, _textScoreOther, _nameOther;
    // Found when the scene starts.
    platform::Ref<ProfileIcons> _profileIcons;
    platform::Ref<ProfileRanks> _profileRanks;
    platform::Ref<RandomNickNames> _randomNickNames;
    // The computer's name on the match screen, from the start on.
    platform::Ref<platform::UIText> _nameOnBoard;

    void Awake() override;
    void Start() override;

    // Hides the three results and finds the catalogues and the name list.
    void Init();
    void ShowResult();

    // "win", "draw" or "lose"; "" before the end.
    const std::string& Outcome() const { return outcome_; }
    // The opponent's name, chosen when the scene starts.
    const std::string& OpponentName() const { return opponentName_; }

  private:
    void ChooseOpponent();
    std::string outcome_;
    std::string opponentName_;
    int opponentAvatar_ = -1;
    platform::Subscription endGame_;
};

}  // namespace bubbles
