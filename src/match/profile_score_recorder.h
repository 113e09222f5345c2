#pragma once
// What every result recorder shares: the profile it writes to, the once-per-scene guard and the end
// event it listens to. A category is the profile total it adds to (as data) and where the finished
// match's score comes from.
#include <optional>
#include <vector>

#include "platform/event.h"
#include "platform/game_object.h"
#include "profile/player_profile.h"

namespace bubbles {

// One of the profile's running totals.
struct ProfileTotal {
    int (PlayerProfile::*get)() const;
    void (PlayerProfile::*set)(int);
};

class ProfileScoreRecorder : public platform::Component {
  public:
    // Loaded from the signed-in account when the scene starts, unless set before.
    std::optional<PlayerProfile> _playerProfile;
    bool _isSendingScore = false;

    void Start() override;

    void AddScore();

  protected:
    explicit ProfileScoreRecorder(ProfileTotal total) : total_(total) {}
    // Subscribes AddScore to the end this category listens to (an empty subscription when there is none).
    virtual platform::Subscription ListenForEnd() = 0;
    // The finished match's scores, each added to the total in turn; false when there is no match to
    // record, so a later end may still count.
    virtual bool MatchScores(std::vector<int>& scores) const = 0;
    // AddScore, called when end is raised.
    platform::Subscription RecordOn(platform::Event& end);

  private:
    ProfileTotal total_;
    platform::Subscription endGame_;
};

}  // namespace bubbles
