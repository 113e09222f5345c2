/*
 * Feeds the due script events into the engine's input, polled once per frame. PollInput walks
 * next_ through the list and injects plain pointer and key events at once. Caption taps and typing
 * go to TryCaption and TryType, which return false to be asked again in the next poll, holding
 * back the events behind them. A timeout fills failure_, which ends the playing for good and asks
 * the application to quit.
 */
#include "app/input_script_player.h"

#include "platform/camera.h"
#include "platform/input.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_query.h"
#include "platform/world.h"

namespace app {

using platform::Input;

bool InputScriptPlayer::TryCaption(const PointerEvent& e) {
    const float now = platform::Time::unscaledTime();
    // A negative value means no wait is running. The limit counts from the first attempt, not from
    // the event's scripted time.
    if (waitSince_ < 0.0f) waitSince_ = now;
    const auto buttons = platform::VisibleButtons();
    // The topmost match: later in draw order is nearer the player.
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        if (!platform::ButtonMatches(*it, e.caption)) continue;
        // A new match, or one that has moved since the last poll, is only remembered. The click
        // goes out when the same button is found at the same centre again, so a sliding button is
        // not tapped mid-way.
        if (lastMatch_ != it->button || lastCenter_ != it->center) {
            lastMatch_ = it->button;
            lastCenter_ = it->center;
            return false;
        }
        Input::InjectClick(it->center);
        waitSince_ = -1.0f;
        lastMatch_ = nullptr;
        return true;
    }
    lastMatch_ = nullptr;
    if (now - waitSince_ < kCaptionWaitSec) return false;
    // Lists the names on screen for the failure message, preferring the caption to the accessible
    // name; buttons with neither are left out.
    std::string visible;
    for (const auto& b : buttons) {
        const std::string& name = b.caption.empty() ? b.accessibleName : b.caption;
        if (name.empty()) continue;
        visible += (visible.empty() ? "\"" : ", \"") + name + "\"";
    }
    failure_ = "no button \"" + e.caption + "\" appeared within " +
               std::to_string(static_cast<int>(kCaptionWaitSec)) +
               " s; visible: " + (visible.empty() ? "none" : visible);
    platform::Application::Quit();
    waitSince_ = -1.0f;
    // True means finished, not successful: the caller moves on, and failure_ then stops its loop.
    return true;
}

namespace {

std::string Folded(std::string s) {
    // std::tolower is undefined for negative values other than EOF, which a plain char can hold,
    // hence the unsigned cast.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

void InputScriptPlayer::GiveUp(const std::string& what) {
    failure_ = what;
    platform::Application::Quit();
    waitSince_ = -1.0f;
}

bool InputScriptPlayer::TryType(const PointerEvent& e) {
    const float now = platform::Time::unscaledTime();
    if (waitSince_ < 0.0f) waitSince_ = now;
    const std::string wanted = Folded(e.caption);
    for (auto* field : platform::World::Get().FindObjectsOfType<platform::InputField>()) {
        if (!field->interactable) continue;
        // Either the placeholder or the object name may match, ignoring case; the first
        // interactable field that fits is used.
        const bool byPlaceholder = field->placeholder && Folded(field->placeholder->text) == wanted;
        if (!byPlaceholder && Folded(field->gameObject().name()) != wanted) continue;
        field->ActivateInputField();
        field->ProcessTyping(e.text);
        waitSince_ = -1.0f;
        return true;
    }
    if (now - waitSince_ < kCaptionWaitSec) return false;
    GiveUp("no input field \"" + e.caption + "\" appeared within " +
           std::to_string(static_cast<int>(kCaptionWaitSec)) + " s");
    return true;
}

void InputScriptPlayer::PollInput() {
    while (failure_.empty() && next_ < script_.events.size() &&
           script_.events[next_].timeSec <= platform::Time::unscaledTime() + 1e-6f) {
        const PointerEvent& e = script_.events[next_];
        if (e.action == PointerAction::TypeText) {
            // A field behind a click that is still landing (a panel about to open) is not typed into.
            if (framesSinceTap_ < 2) {
                ++framesSinceTap_;
                return;
            }
            if (!TryType(e)) return;
            ++next_;
            continue;
        }
        if (e.action == PointerAction::TapCaption) {
            if (!TryCaption(e)) return;
            ++next_;
            framesSinceTap_ = 0;
            // The click's press and release take this frame and the next; nothing else mixes in.
            return;
        }
        // Plain events cannot fail, so the index moves on first and several due events can go out
        // in one poll.
        ++next_;
        platform::Vec2 screen = e.point;
        if (e.world) {
            // Converted at play time, so the point follows wherever the camera is now; with no
            // main camera the default view is used.
            const platform::Camera* cam = platform::Camera::main();
            screen = cam ? cam->WorldToScreenPoint(e.point)
                         : platform::CameraView::Default().WorldToScreen(e.point);
        }
        switch (e.action) {
            case PointerAction::Down:
                Input::InjectMouseDown(screen);
                break;
            case PointerAction::Move:
                Input::InjectMouseMove(screen);
                break;
            case PointerAction::Up:
                Input::InjectMouseUp(screen);
                break;
            case PointerAction::KeyDown:
                Input::InjectKeyDown(e.key);
                break;
            case PointerAction::KeyUp:
                Input::InjectKeyUp(e.key);
                break;
            case PointerAction::TapCaption:
            case PointerAction::TypeText:
                break;
        }
    }
}

}  // namespace app
