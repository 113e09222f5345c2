/*
 * Keeps an end window in step with the last finished match. A routine started on enable calls
 * Refresh at the end of each frame, and Refresh rewrites the widgets only when the id of the kept
 * match changes. The two build functions create the widgets hidden and hand them to the component;
 * a window built with the button alone leaves caption and digits unset, which is why each use
 * checks alive() first.
 */
#include "app/end_window_best.h"

#include <cstdio>

#include "app/finished_match.h"
#include "app/ui_factory.h"
#include "i18n/localized_text.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "platform/video.h"

namespace app {

using namespace platform;

namespace {
constexpr float kCaptionX = -70.0f;

// Pads with zeros to eight places, so 1234 gives "00001234"; a negative value shows as "00000000".
// The buffer also holds the ten digits of the largest int.
std::string EightDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08d", value < 0 ? 0 : value);
    return text;
}
}  // namespace

void EndWindowBest::OnEnable() { StartRoutine(Follow()); }

Routine EndWindowBest::Follow() {
    for (;;) {
        Refresh();
        co_await EndOfFrame();
    }
}

void EndWindowBest::Refresh() {
    const std::optional<FinishedMatch>& last = LastFinishedMatch();
    const std::string id = last ? last->replay.matchId : std::string();
    // Both ids start empty, so nothing is touched until a match is kept. Once the kept match is
    // forgotten the id turns empty again, and the lines below hide all three widgets.
    if (id == shownMatch_) return;
    shownMatch_ = id;
    if (caption.alive()) caption->SetEnabled(last.has_value());
    if (digits.alive()) digits->SetEnabled(last && last->best.has_value());
    if (watch.alive()) watch->gameObject().SetActive(last && !last->storedPath.empty());
    if (!last) return;
    if (caption.alive())
        shell::LocalizedText::Set(*caption, !last->best          ? "Practice (unscored)"
                                            : last->best->beaten ? "New best!"
                                                                 : "Best so far");
    if (digits.alive() && last->best) digits->text = EightDigits(last->best->best);
    // Without digits beside it the line stands in the middle.
    if (caption.alive() && caption->rect()) {
        // Beside the digits the caption is right-aligned at -70: its 240 wide box then ends at 50,
        // and the 140 wide digits box around 134 starts at 64.
        caption->alignment = last->best ? TextAlign::MiddleRight : TextAlign::MiddleCenter;
        caption->rect()->anchoredPosition.x = last->best ? kCaptionX : 0.0f;
    }
}

void EndWindowBest::Watch() {
    const std::optional<FinishedMatch>& last = LastFinishedMatch();
    // Checked again here because Watch is public and can be called without the button, which is
    // shown only for a stored replay.
    if (!last || last->storedPath.empty()) return;
    if (Video::IsHeadless()) {
        StateOutput::Emit({{"event", "watch"}, {"replay", last->storedPath}});
        return;
    }
    Application::StartAnotherRun({"--replay", last->storedPath});
}

namespace {
Button& MakeWatchButton(GameObject& window, EndWindowBest& best, float buttonY) {
    Button& watch = MakeButton(window, "WatchReplay", "", UIAnchor::Center, {0, buttonY}, {320, 64});
    shell::LocalizedText::Set(*watch.gameObject().FindChild("Label")->GetComponent<UIText>(), "Watch replay");
    watch.onClick.Add(&best, "watch", [&best] { best.Watch(); });
    best.watch = &watch;
    // Refresh does nothing before the first kept match, so the hidden state has to be set here.
    watch.gameObject().SetActive(false);
    return watch;
}
}  // namespace

void BuildEndWindowWatch(GameObject& window, float buttonY) {
    MakeWatchButton(window, window.AddComponent<EndWindowBest>(), buttonY);
}

void BuildEndWindowBest(GameObject& window, float lineY, float buttonY) {
    auto& best = window.AddComponent<EndWindowBest>();
    UIText& caption = MakeCaption(window, "BestCaption", "Best so far", UIAnchor::Center, {kCaptionX, lineY},
                                  {240, 30}, 22, TextAlign::MiddleRight);
    caption.bestFit = true;
    caption.wrap = false;
    caption.minFontSize = kMinCaptionPx;
    UIText& digits = MakeLabel(window, "BestDigits", "00000000", UIAnchor::Center, {134, lineY}, {140, 30},
                               24, palette::kTextDark);
    digits.shadow = false;
    MakeWatchButton(window, best, buttonY);
    best.caption = &caption;
    best.digits = &digits;
    caption.SetEnabled(false);
    digits.SetEnabled(false);
}

}  // namespace app
