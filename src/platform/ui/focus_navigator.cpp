#include "platform/ui/focus_navigator.h"

#include <algorithm>
#include <string>

#include "platform/input.h"
#include "platform/ref.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_event_system.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_query.h"
#include "platform/ui/ui_rect.h"

namespace platform {
namespace {

constexpr float kRingPx = 6.0f;
constexpr float kCorePx = 2.0f;  // the light line inside the dark band
constexpr float kSliderStep = 0.1f;
// A light line in a dark band: one of the two stands out on any background, pale panels and dark games.
constexpr Color kRingOuterColor = Color::Rgb(16, 20, 56);
constexpr Color kRingCoreColor = Color::Rgb(255, 214, 40);

struct State {
    Ref<Selectable> focused;
    Ref<GameObject> ring;
    bool arrowsClaimed = false;
    int claimedScene = -1;
    bool arrowsToFocus = false;
};

State& S() {
    static State s;
    return s;
}

FocusNavigator& System() {
    static FocusNavigator system;
    return system;
}

// Four bars on a canvas above everything, drawn around the focused control.
GameObject& Ring() {
    State& s = S();
    if (s.ring.alive()) return *s.ring;
    World& w = World::Get();
    GameObject& ring = w.CreateObject("FocusRing");
    ring.AddComponent<Canvas>(1000);
    // The dark band's four bars first, the light line's four drawn over them.
    for (const Color colour : {kRingOuterColor, kRingCoreColor}) {
        for (const char* side : {"Top", "Bottom", "Left", "Right"}) {
            GameObject& bar = w.CreateObject(side, &ring);
            bar.AddComponent<UIRect>(UIAnchor::TopLeft, Vec2{}, Vec2{});
            auto& img = bar.AddComponent<UIImage>();
            img.color = colour;
            img.raycastTarget = false;
        }
    }
    s.ring = &ring;
    return ring;
}

void PlaceRing(const VisibleButton* target) {
    GameObject& ring = Ring();
    ring.SetActive(target != nullptr);
    if (!target) return;
    const float scale = ring.GetComponent<Canvas>()->scaleFactor();
    const Rect outer{target->screen.x / scale - kRingPx, target->screen.y / scale - kRingPx,
                     target->screen.width / scale + 2 * kRingPx, target->screen.height / scale + 2 * kRingPx};
    const float inset = (kRingPx - kCorePx) / 2.0f;
    const Rect core{outer.x + inset, outer.y + inset, outer.width - 2 * inset, outer.height - 2 * inset};
    const auto& kids = ring.children();
    for (size_t i = 0; i < kids.size() && i < 8; ++i) {
        const Rect& r = i < 4 ? outer : core;
        const float t = i < 4 ? kRingPx : kCorePx;
        const Rect bars[] = {{r.x, r.y, r.width, t},
                             {r.x, r.y + r.height - t, r.width, t},
                             {r.x, r.y, t, r.height},
                             {r.x + r.width - t, r.y, t, r.height}};
        auto* rect = kids[i]->GetComponent<UIRect>();
        rect->anchoredPosition = {bars[i % 4].x, bars[i % 4].y};
        rect->size = {bars[i % 4].width, bars[i % 4].height};
    }
}

}  // namespace

void FocusNavigator::Install() {
    UIEventSystem::Install();
    World::Get().AddSystem(&System());
}

void FocusNavigator::Uninstall() { World::Get().RemoveSystem(&System()); }

Selectable* FocusNavigator::focused() { return S().focused.get(); }

void FocusNavigator::SetArrowsClaimed(bool claimed) {
    S().arrowsClaimed = claimed;
    S().claimedScene = SceneManager::GetActiveScene().buildIndex;
}

bool FocusNavigator::arrowsTakenByFocus() { return S().arrowsToFocus; }

bool FocusNavigator::arrowsClaimed() {
    // A claim lapses by itself once the active scene has another build index, so a scene need not
    // release it on leaving.
    return S().arrowsClaimed && S().claimedScene == SceneManager::GetActiveScene().buildIndex;
}

void FocusNavigator::PollInput() {
    State& s = S();
    // A text field being typed in keeps Space, Left and Right for its text.
    InputField* typing = UIEventSystem::focusedField();
    // A focused slider takes the arrows even where the scene claimed them (a board cursor, the aim).
    s.arrowsToFocus = dynamic_cast<Slider*>(s.focused.get()) != nullptr;
    const bool arrows = !arrowsClaimed() || s.arrowsToFocus;
    const bool shift = Input::GetKey(KeyCode::Shift);
    const bool tab = Input::GetKeyDown(KeyCode::Tab);
    const bool next = (tab && !shift) || (arrows && Input::GetKeyDown(KeyCode::Down));
    const bool previous = (tab && shift) || (arrows && Input::GetKeyDown(KeyCode::Up));
    const bool left = arrows && !typing && Input::GetKeyDown(KeyCode::Left);
    const bool right = arrows && !typing && Input::GetKeyDown(KeyCode::Right);
    const bool press = !typing && (Input::GetKeyDown(KeyCode::Return) || Input::GetKeyDown(KeyCode::Space));
    // A pointer press hands control back to the pointer; a field it focused is where Tab goes on from.
    if (Input::GetMouseButtonDown(0)) s.focused.reset();
    if (!s.focused.alive() && typing && (next || previous)) s.focused = typing;
    if (!s.focused.alive() && !next && !previous && !left && !right) {
        if (s.ring.alive()) s.ring->SetActive(false);
        return;
    }

    const auto controls = VisibleControls();
    auto current = std::find_if(controls.begin(), controls.end(),
                                [&s](const VisibleButton& c) { return c.control == s.focused.get(); });
    // The focused control left the screen (its window closed): start again from the top.
    if (current == controls.end()) s.focused.reset();
    const bool onSlider = current != controls.end() && current->slider;
    const int count = static_cast<int>(controls.size());

    if (count > 0) {
        int index = current == controls.end() ? -1 : static_cast<int>(current - controls.begin());
        const bool step = next || previous || (!onSlider && (left || right));
        if (step) {
            const bool forward = next || (!onSlider && right);
            index = index < 0 ? (forward ? 0 : count - 1) : (index + (forward ? 1 : count - 1)) % count;
            const VisibleButton& target = controls[static_cast<size_t>(index)];
            s.focused = target.control;
            // The focused field takes the typing; any other control ends the edit.
            if (target.field) {
                target.field->ActivateInputField();
            } else if (typing) {
                UIEventSystem::SetFocus(nullptr);
            }
        } else if (onSlider && (left || right)) {
            Slider* slider = current->slider;
            const float range = slider->maxValue - slider->minValue;
            slider->SetValue(slider->value() + (right ? 1.0f : -1.0f) * kSliderStep * range);
        }
        auto shown = std::find_if(controls.begin(), controls.end(),
                                  [&s](const VisibleButton& c) { return c.control == s.focused.get(); });
        PlaceRing(shown == controls.end() ? nullptr : &*shown);
        if (press && shown != controls.end()) {
            if (shown->button) shown->button->Press();
            if (shown->toggle) shown->toggle->OnPointerClick({});
        }
        return;
    }
    PlaceRing(nullptr);
}

void FocusNavigator::OnWorldReset() {
    S().focused.reset();
    S().ring.reset();
    S().arrowsClaimed = false;
    S().arrowsToFocus = false;
}

}  // namespace platform
