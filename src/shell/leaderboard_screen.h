#pragma once
// The leaderboard window's behaviour: a tab per mode, this week, all time or the daily board (of today,
// UTC), the rows of the open tab in a list of a few visible lines scrolled over the top 100, the player's
// own row marked or shown below the list, a cached copy shown at once with a quiet "updating" mark while
// the fresh board loads, a plain line when the service is out of reach, and an invitation to sign in for
// guests. The builder in app/ makes the parts and hands them over; the window's opening calls Reload.
#include <string>
#include <vector>

#include "net/leaderboard_client.h"
#include "platform/game_object.h"
#include "platform/ref.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_text.h"
#include "shell/leaderboard_model.h"

namespace shell {

struct LeaderboardTab {
    std::string mode;             // as the service names it
    std::string translationName;  // the tab's caption
};
// The modes with boards of their own, in tab order; the daily board is the third period.
const std::vector<LeaderboardTab>& LeaderboardTabs();
// Today in UTC, "YYYY-MM-DD": the daily board's day.
std::string UtcDay();

struct LeaderboardRowView {
    platform::Ref<platform::GameObject> row;
    platform::Ref<platform::UIText> place;
    platform::Ref<platform::UIText> name;
    platform::Ref<platform::UIText> score;
    platform::Ref<platform::UIImage> mark;  // shown behind the player's own row
};

class LeaderboardScreen : public platform::Component {
  public:
    std::vector<LeaderboardRowView> rows;  // the visible lines, top first
    LeaderboardRowView ownRow;             // under the list, for a place beyond the top 100
    platform::Ref<platform::UIText> statusLine;
    platform::Ref<platform::UIText> updatingMark;
    platform::Ref<platform::UIText> dayLine;
    platform::Ref<platform::GameObject> guestInvitation;
    std::vector<platform::Ref<platform::Button>> modeButtons;  // in LeaderboardTabs() order
    platform::Ref<platform::Button> weekButton;
    platform::Ref<platform::Button> allTimeButton;
    platform::Ref<platform::Button> dailyButton;
    platform::Ref<platform::Button> scrollUp;
    platform::Ref<platform::Button> scrollDown;

    // Opens a mode's board (this week or all time, as chosen last; "daily" opens the daily board).
    void OpenMode(const std::string& mode);
    // "week", "all" or "day" (the daily board).
    void OpenPeriod(const std::string& period);
    // The open tab again, from its cached copy and then the service; the window runs it on opening.
    void Reload();
    // Moves the list by whole rows, within the board.
    void ScrollBy(int rowCount);
    int FirstShown() const { return first_; }
    const LeaderboardModel& Model() const { return model_; }

    void Update() override;

  private:
    platform::LeaderboardQuery CurrentQuery() const;
    // Scrolls the player's own row, when the list holds it, to the middle of the view.
    void ShowOwnRow();
    void Show();
    void ShowRow(LeaderboardRowView& view, const LeaderboardRow* row);
    void EmitState() const;

    LeaderboardModel model_;
    std::string mode_ = "tap";     // the last mode of the tabs
    std::string period_ = "week";  // "week", "all" or "day"
    std::string accountId_;
    int first_ = 0;
    bool opened_ = false;
};

// Drags the list it sits on by whole rows.
class LeaderboardDrag : public platform::UIBehaviour {
  public:
    platform::Ref<LeaderboardScreen> screen;
    float rowHeight = 48.0f;  // reference pixels

    bool IsRaycastTarget() const override { return true; }
    bool WantsPointerDown() const override { return true; }
    bool WantsDrag() const override { return true; }
    void OnPointerDown(const platform::PointerEvent& e) override;
    void OnDrag(const platform::PointerEvent& e) override;

  private:
    float carried_ = 0.0f;
};

}  // namespace shell
