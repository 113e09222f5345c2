/*
 * Turns polled mouse state into UI callbacks. PollInput runs Press, Drag and Release; Press
 * hit-tests a freshly built layout and stores separate targets for down, click and drag. Later
 * events of that press go to the stored targets, whatever then lies under the pointer. The state
 * is a single static shared by the static methods and the registered system, and it holds objects
 * through Refs because callbacks may destroy them.
 */
#include "platform/ui/ui_event_system.h"

#include <functional>
#include <vector>

#include "platform/input.h"
#include "platform/ref.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_behaviour.h"
#include "platform/ui/ui_layout.h"

namespace platform {
namespace {

using Want = bool (UIBehaviour::*)() const;

struct State {
    UIFrame frame;
    bool pressing = false;
    Vec2 pressPosition{};
    Vec2 lastPosition{};
    Ref<GameObject> downTarget;
    Ref<GameObject> clickTarget;
    Ref<GameObject> dragTarget;
    Ref<InputField> focused;
};

State& S() {
    static State s;
    return s;
}

UIEventSystem& System() {
    static UIEventSystem system;
    return system;
}

bool Usable(const Component* c) { return c->enabled() && !c->IsDestroyed(); }

bool CatchesPointer(const GameObject* o) {
    for (const auto& c : o->components()) {
        if (!Usable(c.get())) continue;
        if (auto* b = dynamic_cast<const UIBehaviour*>(c.get()); b && b->IsRaycastTarget()) return true;
    }
    return false;
}

GameObject* RaycastFrame(const UIFrame& f, Vec2 p) {
    // Nodes are drawn first to last, so searching backwards finds the topmost one. A node that
    // catches nothing lets the search go on to what lies beneath it.
    for (auto i = static_cast<int>(f.nodes.size()) - 1; i >= 0; --i) {
        const UINode& n = f.nodes[i];
        if (!n.blocksRaycasts || !n.Catches(p)) continue;
        if (CatchesPointer(n.object)) return n.object;
    }
    return nullptr;
}

// The pointers are raw, so a caller that runs callbacks has to wrap them first, as Deliver does.
std::vector<UIBehaviour*> Wanting(GameObject* o, Want want) {
    std::vector<UIBehaviour*> out;
    for (const auto& c : o->components()) {
        if (!Usable(c.get())) continue;
        if (auto* b = dynamic_cast<UIBehaviour*>(c.get()); b && (b->*want)()) out.push_back(b);
    }
    return out;
}

// The hit object or the nearest parent with a component that wants this event.
GameObject* FindHandler(GameObject* hit, Want want) {
    for (GameObject* o = hit; o; o = o->parent())
        if (!Wanting(o, want).empty()) return o;
    return nullptr;
}

// Calls every wanting component of the target; the list is taken first since callbacks may change it.
void Deliver(const Ref<GameObject>& target, Want want, const std::function<void(UIBehaviour*)>& call) {
    GameObject* o = target.get();
    if (!o || o->IsDestroyed() || !o->activeInHierarchy()) return;
    std::vector<Ref<UIBehaviour>> receivers;
    for (UIBehaviour* b : Wanting(o, want)) receivers.emplace_back(b);
    // Each receiver is checked again right before its call, because an earlier one may have
    // disabled or destroyed it.
    for (const auto& r : receivers)
        if (r && Usable(r.get())) call(r.get());
}

PointerEvent MakeEvent(const State& s, Vec2 p) {
    PointerEvent e;
    e.position = p;
    e.pressPosition = s.pressPosition;
    e.delta = p - s.lastPosition;
    return e;
}

void Press(State& s, Vec2 p) {
    UILayout::Build(s.frame);
    GameObject* hit = RaycastFrame(s.frame, p);
    s.pressing = true;
    // Both positions are set before the event is made, so a press carries a zero delta.
    s.pressPosition = p;
    s.lastPosition = p;
    // The three searches are independent, so one press can serve several objects: a toggle takes
    // the click while a parent that wants drags gets the movement.
    s.downTarget = Ref<GameObject>(hit ? FindHandler(hit, &UIBehaviour::WantsPointerDown) : nullptr);
    s.clickTarget = Ref<GameObject>(hit ? FindHandler(hit, &UIBehaviour::WantsClick) : nullptr);
    s.dragTarget = Ref<GameObject>(hit ? FindHandler(hit, &UIBehaviour::WantsDrag) : nullptr);
    // A press anywhere but on the focused field ends its edit.
    if (InputField* f = s.focused.get(); f && s.clickTarget.get() != &f->gameObject())
        UIEventSystem::SetFocus(nullptr);
    const PointerEvent e = MakeEvent(s, p);
    Deliver(s.downTarget, &UIBehaviour::WantsPointerDown, [&e](UIBehaviour* b) { b->OnPointerDown(e); });
}

void Drag(State& s, Vec2 p) {
    // Made before lastPosition moves on, or the delta would be zero. Going from x 10 to x 14 gives
    // 4.
    const PointerEvent e = MakeEvent(s, p);
    s.lastPosition = p;
    Deliver(s.dragTarget, &UIBehaviour::WantsDrag, [&e](UIBehaviour* b) { b->OnDrag(e); });
}

void Release(State& s, Vec2 p) {
    if (!s.pressing) return;
    // The last movement is delivered before pointer-up, because Slider::OnDrag ignores drags once
    // the pressed flag is cleared. The slider thus ends at the release point.
    if (p != s.lastPosition) Drag(s, p);
    const PointerEvent e = MakeEvent(s, p);
    Deliver(s.downTarget, &UIBehaviour::WantsPointerDown, [&e](UIBehaviour* b) { b->OnPointerUp(e); });
    // The UI may have changed since the press; the click needs the same control under the pointer now.
    UILayout::Build(s.frame);
    GameObject* hit = RaycastFrame(s.frame, p);
    GameObject* clickNow = hit ? FindHandler(hit, &UIBehaviour::WantsClick) : nullptr;
    // The target is copied and the press state cleared before the click goes out, so a click
    // handler finds no press in progress.
    const Ref<GameObject> clickTarget = s.clickTarget;
    s.pressing = false;
    s.downTarget.reset();
    s.clickTarget.reset();
    s.dragTarget.reset();
    if (clickNow && clickTarget.get() == clickNow)
        Deliver(clickTarget, &UIBehaviour::WantsClick, [&e](UIBehaviour* b) { b->OnPointerClick(e); });
}

}  // namespace

void UIEventSystem::Install() {
    Input::Install();
    World::Get().AddSystem(&System());
}

void UIEventSystem::Uninstall() { World::Get().RemoveSystem(&System()); }

bool UIEventSystem::IsPointerOverUI(Vec2 screen) { return Raycast(screen) != nullptr; }

bool UIEventSystem::IsPointerOverUI() { return IsPointerOverUI(Input::mousePosition()); }

GameObject* UIEventSystem::Raycast(Vec2 screen) {
    // A buffer of its own, so a query made from a callback leaves the frame in State alone.
    static UIFrame query;
    UILayout::Build(query);
    return RaycastFrame(query, screen);
}

InputField* UIEventSystem::focusedField() { return S().focused.get(); }

void UIEventSystem::SetFocus(InputField* field) {
    State& s = S();
    InputField* previous = s.focused.get();
    if (previous == field) return;
    // Focus moves before onEndEdit fires, so a listener asking for focusedField gets the new one.
    s.focused = Ref<InputField>(field);
    if (previous) previous->onEndEdit.Invoke();
    Input::SetTextInputActive(field != nullptr);
}

void UIEventSystem::PollInput() {
    State& s = S();
    // A field that was disabled or locked since the last poll loses focus before it can receive
    // text.
    if (InputField* f = s.focused.get(); f && !f->IsInteractable()) SetFocus(nullptr);
    const Vec2 p = Input::mousePosition();
    if (Input::GetMouseButtonDown(0)) {
        Press(s, p);
    } else if (s.pressing && Input::GetMouseButton(0) && p != s.lastPosition) {
        Drag(s, p);
    }
    // Tested apart from the press, not as an else branch, so a tap that goes down and up within
    // one poll gets both Press and Release.
    if (Input::GetMouseButtonUp(0)) Release(s, p);
    // Focus is read again after the pointer work, so a change made by this poll's click decides
    // who gets the text.
    if (InputField* f = s.focused.get(); f && !Input::inputString().empty())
        f->ProcessTyping(Input::inputString());
}

void UIEventSystem::OnWorldReset() {
    State& s = S();
    // The frame's nodes point at objects of the old world, so they are dropped along with the
    // press.
    s.frame = {};
    s.pressing = false;
    s.downTarget.reset();
    s.clickTarget.reset();
    s.dragTarget.reset();
    // Cleared directly and not through SetFocus, so no onEndEdit fires during a reset.
    s.focused.reset();
}

}  // namespace platform
