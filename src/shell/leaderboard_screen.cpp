/*
 * Shows one leaderboard tab in a fixed set of row views that slide over a longer list. Choosing a
 * mode or period ends in Reload, which puts the cached copy on screen first and then asks the
 * service; the answer is cached, handed to the model and drawn. first_ is the list index of the
 * top visible row, and scrolling, dragging and new answers all pass through ScrollBy, which keeps
 * it in range before Show redraws.
 */
#include "shell/leaderboard_screen.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "i18n/localized_text.h"
#include "net/auth_service.h"
#include "platform/state_output.h"
#include "platform/ui/ui_rect.h"
#include "profile/leaderboard_cache.h"
#include "profile/player_profile.h"

namespace shell {

using namespace platform;

// The order matters: Show pairs modeButtons with these entries by index. The daily board has no
// entry because it is opened as a period.
const std::vector<LeaderboardTab>& LeaderboardTabs() {
    static const std::vector<LeaderboardTab> tabs = {
        {"tap", "Tap game"},  {"tapColumns", "Columns"},        {"gun", "Gun game"},
        {"arcade", "Arcade"}, {"computer", "Tab: Vs computer"}, {"online", "Online"},
    };
    return tabs;
}

std::string UtcDay() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &utc);
    return text;
}

namespace {

void Tint(const Ref<Button>& button, bool selected) {
    if (!button) return;
    button->normalColor = selected ? Color::White() : Color::Rgb(150, 158, 205);
}

}  // namespace

// While the daily board is open mode_ is not used but keeps its value, so going back to the week
// or all-time list returns to the mode shown before.
LeaderboardQuery LeaderboardScreen::CurrentQuery() const {
    if (period_ == "day") return {"daily", "day", UtcDay()};
    return {mode_, period_, {}};
}

void LeaderboardScreen::OpenMode(const std::string& mode) {
    if (mode == "daily") return OpenPeriod("day");
    mode_ = mode;
    // Left at "day", the period would make CurrentQuery ignore the mode just chosen.
    if (period_ == "day") period_ = "week";
    Reload();
}

void LeaderboardScreen::OpenPeriod(const std::string& period) {
    // Any text other than "all" or "day" opens the week.
    period_ = period == "all" || period == "day" ? period : "week";
    Reload();
}

void LeaderboardScreen::Reload() {
    AuthService& auth = AuthService::DefaultInstance();
    const auto& user = auth.CurrentUser();
    accountId_ = user ? user->UserId : std::string();
    // Taken once, so that cache, model and request share the same day even when midnight UTC
    // passes before the answer comes; a query built anew would no longer match in Answer.
    const LeaderboardQuery query = CurrentQuery();
    // Guests have no account id, so their cached boards are kept under one common name.
    const std::string cacheOwner = accountId_.empty() ? bubbles::PlayerProfile::kGuest : accountId_;
    model_.Open(query, accountId_, bubbles::LeaderboardCache::Load(cacheOwner, query));
    first_ = 0;
    ShowOwnRow();
    opened_ = true;
    EmitState();
    Ref<LeaderboardScreen> self(this);
    LeaderboardClient::Shared().Fetch(
        query, auth.AccessToken(), [self, query, cacheOwner](FetchResult result) {
            // Stored before the checks below, so the answer is cached even when the screen is gone
            // or another tab is open by then.
            if (result.board) {
                // An answer that names no day gets the one asked for; outside the daily board that
                // is empty as well.
                if (result.board->day.empty()) result.board->day = query.day;
                bubbles::LeaderboardCache::Store(cacheOwner, query, *result.board);
            }
            if (!self || !self->model_.Answer(query, result)) return;
            // A list the player has scrolled stays where it is.
            if (self->first_ == 0) self->ShowOwnRow();
            // The new list may be shorter than the cached one, so a kept position is brought back
            // into range; this also redraws the status when no board came.
            self->ScrollBy(0);
            self->EmitState();
        });
}

// Puts the player's row near the middle of the views. With 10 views, index 40 gives first_ = 35;
// index 2 gives 0, as the list cannot start earlier. Without an own row in the list, first_ stays
// as it is.
void LeaderboardScreen::ShowOwnRow() {
    if (const auto own = model_.OwnRowIndex(); own && !rows.empty())
        first_ = std::max(0, static_cast<int>(*own) - static_cast<int>(rows.size()) / 2);
    ScrollBy(0);
}

void LeaderboardScreen::ScrollBy(int rowCount) {
    const int total = static_cast<int>(model_.Rows().size());
    const int shown = static_cast<int>(rows.size());
    // With 100 rows and 10 views first_ stays within 0 and 90. The inner max keeps the upper bound
    // at 0 for a list shorter than the views, since std::clamp needs its bounds in order.
    first_ = std::clamp(first_ + rowCount, 0, std::max(0, total - shown));
    Show();
}

// A null row hides the view and leaves its texts untouched. Each part of a view is optional.
void LeaderboardScreen::ShowRow(LeaderboardRowView& view, const LeaderboardRow* row) {
    if (view.row) view.row->SetActive(row != nullptr);
    if (!row) return;
    if (view.place) view.place->text = std::to_string(row->rank) + ".";
    if (view.name) {
        if (row->name.empty() && row->mine) {
            // The service names only the place and score beyond the top 100: the name is the player's own.
            const auto& user = AuthService::DefaultInstance().CurrentUser();
            view.name->text = user ? user->DisplayName : std::string();
        } else {
            view.name->text = row->name;
        }
    }
    if (view.score) view.score->text = std::to_string(row->score);
    if (view.mark) view.mark->gameObject().SetActive(row->mine);
}

// Redraws everything from the model and first_, so it has to run after either changes. It does not
// check first_ itself; ScrollBy does that beforehand.
void LeaderboardScreen::Show() {
    const auto& all = model_.Rows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t index = static_cast<std::size_t>(first_) + i;
        // Views past the end of the list get null and are hidden.
        ShowRow(rows[i], index < all.size() ? &all[index] : nullptr);
    }
    ShowRow(ownRow, model_.OwnRowBelow() ? &*model_.OwnRowBelow() : nullptr);

    const LeaderboardStatus status = model_.Status();
    if (updatingMark) updatingMark->gameObject().SetActive(status == LeaderboardStatus::Loading);
    if (statusLine) {
        std::string message;
        if (status == LeaderboardStatus::Unreachable) {
            message = "Leaderboards are out of reach right now";
        } else if (status == LeaderboardStatus::Fresh && all.empty()) {
            message = "No scores yet";
        }
        // While loading there is no message, so the line stays hidden and only updatingMark shows.
        statusLine->gameObject().SetActive(!message.empty());
        // What went wrong stands out; an empty board is no fault.
        statusLine->color =
            status == LeaderboardStatus::Unreachable ? Color::Rgb(170, 60, 40) : Color::Rgb(52, 40, 96);
        if (!message.empty()) LocalizedText::Set(*statusLine, message);
    }
    const bool daily = period_ == "day";
    if (dayLine) {
        dayLine->gameObject().SetActive(daily);
        dayLine->text = daily ? CurrentQuery().day : std::string();
    }
    if (guestInvitation) guestInvitation->SetActive(accountId_.empty());
    const auto& tabs = LeaderboardTabs();
    // Stops at the shorter of the two lists, so a scene with fewer buttons works. On the daily
    // board no mode is highlighted, although mode_ still holds one.
    for (std::size_t i = 0; i < modeButtons.size() && i < tabs.size(); ++i)
        Tint(modeButtons[i], !daily && tabs[i].mode == mode_);
    Tint(weekButton, period_ == "week");
    Tint(allTimeButton, period_ == "all");
    Tint(dailyButton, daily);
    const int total = static_cast<int>(all.size());
    if (scrollUp) scrollUp->interactable = first_ > 0;
    if (scrollDown) scrollDown->interactable = first_ + static_cast<int>(rows.size()) < total;
}

void LeaderboardScreen::EmitState() const {
    // Nothing is written before the first Reload, when the model has no query yet.
    if (!StateOutput::Enabled() || !opened_) return;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& r : model_.Rows())
        list.push_back({{"rank", r.rank}, {"name", r.name}, {"score", r.score}, {"mine", r.mine}});
    const LeaderboardStatus status = model_.Status();
    nlohmann::json line = {{"event", "leaderboard"},
                           {"mode", model_.Query().mode},
                           {"period", model_.Query().period},
                           {"rows", list},
                           {"cached", model_.ShowsCachedCopy()},
                           {"status", status == LeaderboardStatus::Fresh     ? "fresh"
                                      : status == LeaderboardStatus::Loading ? "updating"
                                                                             : "unreachable"}};
    // "day" and "below" are left out when they do not apply, so a reader has to test for them.
    if (!model_.Query().day.empty()) line["day"] = model_.Query().day;
    if (const auto& own = model_.OwnRowBelow()) {
        line["below"] = {{"rank", own->rank}, {"score", own->score}};
    }
    StateOutput::Emit(line);
}

void LeaderboardScreen::Update() { LeaderboardClient::Shared().Dispatch(); }

// Each press starts from zero, so a part of a row left from the last drag does not count.
void LeaderboardDrag::OnPointerDown(const PointerEvent&) { carried_ = 0.0f; }

void LeaderboardDrag::OnDrag(const PointerEvent& e) {
    if (!screen) return;
    // Turns screen movement into the layout's own units, to compare with rowHeight; the lower
    // limit avoids dividing by zero.
    const float scale = rect() ? std::max(rect()->screenScale().y, 0.01f) : 1.0f;
    // Dragging up brings later rows into view.
    carried_ -= e.delta.y / scale;
    // The cast cuts toward zero in both directions and the rest is carried into the next event, so
    // slow drags add up. With a rowHeight of 60, a carried 150 scrolls 2 rows and leaves 30; -50
    // scrolls none and is kept.
    const int whole = static_cast<int>(carried_ / rowHeight);
    if (whole == 0) return;
    carried_ -= static_cast<float>(whole) * rowHeight;
    screen->ScrollBy(whole);
}

}  // namespace shell
