/*
 * Answers which controls a player could press by running a fresh layout pass and probing each
 * control's centre against the nodes drawn over it. Both public lists come from Collect, which
 * keeps a control only if the topmost pointer-catching node at that centre is the control's own
 * object or lies below it in the hierarchy. The UIFrame lives only for that call, while the
 * returned entries hold plain pointers to components, so they must be used while those objects
 * exist.
 */
#include "platform/ui/ui_query.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/button.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/toggle.h"
#include "platform/ui/ui_layout.h"
#include "platform/ui/ui_text.h"
#include "platform/utf8.h"

namespace platform {
namespace {

bool CatchesPointer(const GameObject* o) {
    for (const auto& c : o->components()) {
        if (!c->enabled() || c->IsDestroyed()) continue;
        if (auto* b = dynamic_cast<const UIBehaviour*>(c.get()); b && b->IsRaycastTarget()) return true;
    }
    return false;
}

// The topmost node catching the pointer at p, as the event system finds it.
int TopNodeAt(const UIFrame& f, Vec2 p) {
    // Nodes are stored bottom first, so the walk from the back meets the topmost one first; -1
    // means nothing caught the point.
    for (auto i = static_cast<int>(f.nodes.size()) - 1; i >= 0; --i) {
        const UINode& n = f.nodes[i];
        if (n.blocksRaycasts && n.Catches(p) && CatchesPointer(n.object)) return i;
    }
    return -1;
}

// An object counts as inside itself, so a button whose own graphic catches the pointer passes, as
// does one covered by its own child.
bool IsInside(const GameObject* object, const GameObject* ancestor) {
    for (const GameObject* o = object; o; o = o->parent())
        if (o == ancestor) return true;
    return false;
}

std::string Folded(const std::string& s) { return Utf8ToUpper(s); }

// withOthers: sliders, toggles and input fields too.
std::vector<VisibleButton> Collect(bool withOthers) {
    UIFrame frame;
    UILayout::Build(frame);
    std::vector<VisibleButton> out;
    for (const UINode& n : frame.nodes) {
        auto* button = n.object->GetComponent<Button>();
        auto* slider = withOthers ? n.object->GetComponent<Slider>() : nullptr;
        auto* toggle = withOthers ? n.object->GetComponent<Toggle>() : nullptr;
        auto* field = withOthers ? n.object->GetComponent<InputField>() : nullptr;
        // With several controls on one object the first wins: button, slider, toggle, then field.
        // A null field stays null through the cast, which is how a node without a control is
        // dropped below.
        Selectable* control = button   ? static_cast<Selectable*>(button)
                              : slider ? static_cast<Selectable*>(slider)
                              : toggle ? static_cast<Selectable*>(toggle)
                                       : static_cast<Selectable*>(field);
        if (!control || !control->IsInteractable() || !n.interactable || n.alpha <= 0.01f) continue;
        const Vec2 center{n.screen.x + n.screen.width * 0.5f, n.screen.y + n.screen.height * 0.5f};
        const int top = TopNodeAt(frame, center);
        // Covered by something else (a window over it) is not visible to the player.
        if (top < 0 || !IsInside(frame.nodes[static_cast<size_t>(top)].object, n.object)) continue;
        VisibleButton v;
        v.control = control;
        v.button = button;
        // Exactly one of the four typed pointers ends up set, matching control.
        v.slider = button ? nullptr : slider;
        v.toggle = button || slider ? nullptr : toggle;
        v.field = button || slider || toggle ? nullptr : field;
        v.center = center;
        v.screen = n.screen;
        v.accessibleName = control->accessibleName;
        if (auto* text = n.object->GetComponentInChildren<UIText>()) v.caption = text->text;
        out.push_back(std::move(v));
    }
    return out;
}

}  // namespace

std::vector<VisibleButton> VisibleButtons() { return Collect(false); }

std::vector<VisibleButton> VisibleControls() {
    auto out = Collect(true);
    // Rows by centre height (controls on one row differ by a few pixels at most), then left to right.
    std::stable_sort(out.begin(), out.end(), [](const VisibleButton& a, const VisibleButton& b) {
        if (std::fabs(a.center.y - b.center.y) > 8.0f) return a.center.y < b.center.y;
        return a.center.x < b.center.x;
    });
    return out;
}

// Both sides are folded, so "start" matches "Start". The empty checks keep a button without a
// caption or name from matching an empty request.
bool ButtonMatches(const VisibleButton& button, const std::string& caption) {
    const std::string wanted = Folded(caption);
    return (!button.caption.empty() && Folded(button.caption) == wanted) ||
           (!button.accessibleName.empty() && Folded(button.accessibleName) == wanted);
}

}  // namespace platform
