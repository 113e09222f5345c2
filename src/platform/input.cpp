/*
 * Gathers window and injected input into one queue and turns it, once per frame, into the state
 * that game code reads. Window events, the Inject calls and Queue all become Pending records that
 * pass through Push, which also tells the observer. Poll clears the last frame's edges, takes the
 * window's events, applies the queue from the front until an event has to wait, and publishes a
 * copy of the touches. All of this works on one shared State, which Clear replaces. An injected
 * event therefore changes no button, key, text or touch before the next Poll.
 */
#include "platform/input.h"

#include <SDL.h>

#include <array>
#include <cstdint>
#include <deque>

#include "platform/screen.h"
#include "platform/system.h"
#include "platform/video.h"
#include "platform/world.h"

namespace platform {

// Lets the world drive Input's private Poll. It stands outside the unnamed namespace because the
// header befriends platform::InputSystem; moved inside, it would be a different class and lose
// that access.
class InputSystem final : public WorldSystem {
  public:
    void PollInput() override { Input::Poll(); }
    void OnWorldReset() override { Input::Clear(); }
};

namespace {

constexpr int kButtons = 3;
// Count closes the KeyCode list, so there is one slot per key. Slot 0 belongs to None and stays
// idle, as ValidKey refuses it.
constexpr int kKeys = static_cast<int>(KeyCode::Count);
// Part of a finger's identity: finger 0 of this device and finger 0 of device 5 are two separate
// touches.
constexpr std::int64_t kInjectedDevice = -1;

struct FingerKey {
    std::int64_t device = 0;
    std::int64_t finger = 0;
    bool operator==(const FingerKey&) const = default;
};

using Kind = InputEvent::Kind;

struct Pending {
    Kind kind = Kind::MouseMove;
    Vec2 pos{};
    int button = 0;
    FingerKey finger{};
    KeyCode key = KeyCode::None;
    bool repeat = false;
    std::string text;
};

InputEvent ToEvent(const Pending& p) {
    InputEvent e;
    e.kind = p.kind;
    e.pos = p.pos;
    e.button = p.button;
    e.device = p.finger.device;
    e.finger = p.finger.finger;
    e.key = p.key;
    e.repeat = p.repeat;
    e.text = p.text;
    return e;
}

// One button or key. held lasts from press to release; down and up are set only for the frame in
// which the change was applied.
struct Switch {
    bool held = false;
    bool down = false;
    bool up = false;
    bool changed = false;  // already changed this frame
};

struct ActiveTouch {
    FingerKey key;
    Touch touch;
    bool changed = false;
};

struct State {
    // Oldest first. An event that has to wait stays here across frames, with its successors behind
    // it.
    std::deque<Pending> queue;
    std::array<Switch, kButtons> buttons{};
    std::array<Switch, kKeys> keys{};
    Vec2 mouse{};
    std::vector<ActiveTouch> active;
    // The list the getters hand out, rebuilt from active at the end of each Poll.
    std::vector<Touch> touches;
    std::string text;
    // Injection bookkeeping, at call time.
    Vec2 lastInjectedMouse{};
    // The caller's finger number that now drives mouse button 0, or -1 when none does.
    int injectedPrimaryFinger = -1;
    std::uint64_t polledFrame = 0;  // the world frame whose input pass ran last
};

// Outside State: a recorder stays attached across Clear().
Input::QueueObserver& Observer() {
    static Input::QueueObserver observer;
    return observer;
}
// These two flags also live outside State, so a world reset leaves them as they were set.
bool windowInputIgnored = false;
bool displayPollSkipped = false;

// Fetches one event. SDL_PollEvent pumps the system's event source first, while SDL_PeepEvents
// only takes from SDL's own queue. The latter returns a count, or a negative number on failure,
// hence the test for exactly 1.
bool NextWindowEvent(SDL_Event& e) {
    if (displayPollSkipped) return SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
    return SDL_PollEvent(&e) == 1;
}

// The one way into the queue. The observer hears the event when it is queued, not when it is
// applied, which may be frames later.
void Push(State& s, Pending p) {
    if (Observer()) Observer()(ToEvent(p), s.polledFrame == World::Get().frame());
    s.queue.push_back(std::move(p));
}

State& S() {
    static State s;
    return s;
}

InputSystem& System() {
    static InputSystem system;
    return system;
}

// Letters, digits and F1 to F12 run without gaps in both SDL and KeyCode, so an offset maps them:
// SDLK_c is 2 past SDLK_a and gives A + 2, which is C. Reordering those runs in KeyCode would
// break this. Unmapped keys give None, and the caller drops them.
KeyCode FromSdl(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        default:
            return KeyCode::None;
    }
}

// SDL numbers the middle button before the right one, so the order has to be mapped by hand. Other
// buttons give -1, which the caller drops.
int ButtonFromSdl(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

bool ValidButton(int b) { return b >= 0 && b < kButtons; }
// Tested before a key is used as an index into State::keys.
bool ValidKey(KeyCode k) { return k != KeyCode::None && static_cast<int>(k) < kKeys; }

// SDL has already mapped window coordinates to the letterboxed logical screen (mouse in pixels,
// fingers normalised to the logical viewport).
void TakeWindowEvents(State& s) {
    SDL_Event e;
    // Runs until SDL has nothing left. A continue inside the switches drops the event and fetches
    // the next.
    while (NextWindowEvent(e)) {
        Pending p;
        switch (e.type) {
            case SDL_QUIT:
                Application::Quit();
                continue;
            default:
                break;
        }
        // Tested after the quit case, so closing the window still works, and inside the loop, so
        // ignored events are drained rather than left to arrive later.
        if (windowInputIgnored) continue;
        switch (e.type) {
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                p.button = ButtonFromSdl(e.button.button);
                if (p.button < 0) continue;
                p.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
                p.pos = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                break;
            case SDL_MOUSEMOTION:
                p.kind = Kind::MouseMove;
                p.pos = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                p.kind = e.type == SDL_FINGERDOWN ? Kind::TouchBegan
                         : e.type == SDL_FINGERUP ? Kind::TouchEnded
                                                  : Kind::TouchMoved;
                // Fingers come as fractions of the screen: x = 0.25 on a screen 1080 wide becomes
                // 270.
                p.pos = {e.tfinger.x * Screen::width(), e.tfinger.y * Screen::height()};
                p.finger = {static_cast<std::int64_t>(e.tfinger.touchId),
                            static_cast<std::int64_t>(e.tfinger.fingerId)};
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                p.key = FromSdl(e.key.keysym.sym);
                if (p.key == KeyCode::None) continue;
                p.kind = e.type == SDL_KEYDOWN ? Kind::KeyDown : Kind::KeyUp;
                p.repeat = e.key.repeat != 0;
                break;
            case SDL_TEXTINPUT:
                p.kind = Kind::Text;
                p.text = e.text.text;
                break;
            default:
                continue;
        }
        Push(s, std::move(p));
    }
}

// Ends the one-frame facts before new events are applied. Lifted touches go only now, so the game
// had a whole frame to see them end. held and the mouse position carry over.
void BeginFrame(State& s) {
    for (auto& b : s.buttons) b.down = b.up = b.changed = false;
    for (auto& k : s.keys) k.down = k.up = k.changed = false;
    s.text.clear();
    std::erase_if(s.active, [](const ActiveTouch& t) {
        return t.touch.phase == TouchPhase::Ended || t.touch.phase == TouchPhase::Canceled;
    });
    for (auto& t : s.active) {
        t.touch.phase = TouchPhase::Stationary;
        t.touch.deltaPosition = {};
        t.changed = false;
    }
}

ActiveTouch* FindTouch(State& s, const FingerKey& key) {
    for (auto& t : s.active)
        if (t.key == key) return &t;
    return nullptr;
}

// With 0 and 2 in use this returns 1. A touch that ended this frame is still in active, so its
// number is not given out again until the next frame.
int FreeFingerId(const State& s) {
    for (int id = 0;; ++id) {
        bool used = false;
        for (const auto& t : s.active) used = used || t.touch.fingerId == id;
        if (!used) return id;
    }
}

// Applies one event; false when it must wait for the next frame.
bool Apply(State& s, const Pending& p) {
    switch (p.kind) {
        case Kind::MouseMove:
            // A move has no edge to lose, so several may apply in one frame and the last one wins.
            s.mouse = p.pos;
            return true;
        case Kind::MouseDown:
        case Kind::MouseUp: {
            Switch& b = s.buttons[p.button];
            const bool press = p.kind == Kind::MouseDown;
            // Must come before the changed test: a second press while held is dropped at once
            // instead of holding up the queue. Two quick clicks, by contrast, take four frames:
            // down, up, down, up.
            if (b.held == press) return true;  // no change: a repeated press or a stray release
            if (b.changed) return false;
            b.held = press;
            (press ? b.down : b.up) = true;
            b.changed = true;
            s.mouse = p.pos;
            return true;
        }
        case Kind::TouchBegan: {
            if (ActiveTouch* t = FindTouch(s, p.finger)) return !t->changed;  // ends this frame: begin next
            ActiveTouch t;
            t.key = p.finger;
            t.touch.fingerId = FreeFingerId(s);
            t.touch.position = p.pos;
            t.touch.phase = TouchPhase::Began;
            t.changed = true;
            s.active.push_back(t);
            return true;
        }
        case Kind::TouchMoved: {
            ActiveTouch* t = FindTouch(s, p.finger);
            if (!t || t->touch.phase == TouchPhase::Ended || t->touch.phase == TouchPhase::Canceled)
                return true;
            // Adds up over the frame: from (10, 10) to (14, 10) and then lifted at (15, 12) gives
            // a delta of (5, 2).
            t->touch.deltaPosition += p.pos - t->touch.position;
            t->touch.position = p.pos;
            // A finger that lands and moves in the same frame still reports Began, so its start is
            // not missed.
            if (t->touch.phase != TouchPhase::Began) t->touch.phase = TouchPhase::Moved;
            return true;
        }
        case Kind::TouchEnded:
        case Kind::TouchCanceled: {
            ActiveTouch* t = FindTouch(s, p.finger);
            if (!t) return true;
            // Only a begin earlier in this frame, or an end already applied, makes this wait; a
            // move does not.
            if (t->changed) return false;
            t->touch.deltaPosition += p.pos - t->touch.position;
            t->touch.position = p.pos;
            t->touch.phase = p.kind == Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Canceled;
            t->changed = true;
            return true;
        }
        case Kind::KeyDown:
        case Kind::KeyUp: {
            Switch& k = s.keys[static_cast<int>(p.key)];
            const bool press = p.kind == Kind::KeyDown;
            // A repeat arrives with held already true, so it sets no second down but still reaches
            // the text lines below.
            if (k.held != press) {
                if (k.changed) return false;
                k.held = press;
                (press ? k.down : k.up) = true;
                k.changed = true;
            }
            // Editing keys reach text fields with their repeats.
            if (press && p.key == KeyCode::Backspace) s.text += '\b';
            if (press && p.key == KeyCode::Return) s.text += '\n';
            return true;
        }
        case Kind::Text:
            s.text += p.text;
            return true;
    }
    return true;
}

void Enqueue(Pending p) { Push(S(), std::move(p)); }

}  // namespace

void Input::Install() { World::Get().AddSystem(&System()); }

void Input::Uninstall() { World::Get().RemoveSystem(&System()); }

void Input::Poll() {
    State& s = S();
    BeginFrame(s);
    if (Video::IsInitialized() && !Video::IsHeadless()) TakeWindowEvents(s);
    // An event leaves the queue only once applied. Stopping at the first one that must wait keeps
    // the order: a move queued after a delayed release cannot overtake it.
    while (!s.queue.empty()) {
        if (!Apply(s, s.queue.front())) break;
        s.queue.pop_front();
    }
    s.touches.clear();
    for (const auto& t : s.active) s.touches.push_back(t.touch);
    // Set last, so that window events taken above are reported to the observer as coming before
    // the pass.
    s.polledFrame = World::Get().frame();
}

// Adds no mouse events for touches, unlike InjectTouch: those passed through Push as events of
// their own. Button and key are brought into range here because Apply uses them as indexes without
// a test.
void Input::Queue(const InputEvent& event) {
    Pending p;
    p.kind = event.kind;
    p.pos = event.pos;
    p.button = ValidButton(event.button) ? event.button : 0;
    p.finger = {event.device, event.finger};
    p.key = ValidKey(event.key) ? event.key : KeyCode::None;
    p.repeat = event.repeat;
    p.text = event.text;
    const bool keyEvent = p.kind == Kind::KeyDown || p.kind == Kind::KeyUp;
    if (keyEvent && p.key == KeyCode::None) return;
    Enqueue(std::move(p));
}

// An empty function detaches the observer, as Push tests for one before calling.
void Input::SetQueueObserver(QueueObserver observer) { Observer() = std::move(observer); }

void Input::SetWindowInputIgnored(bool ignored) { windowInputIgnored = ignored; }

void Input::SetDisplayPollSkipped(bool skipped) { displayPollSkipped = skipped; }

int Input::touchCount() { return static_cast<int>(S().touches.size()); }

Touch Input::GetTouch(int index) {
    const auto& t = S().touches;
    if (index < 0 || index >= static_cast<int>(t.size())) return {};
    return t[index];
}

const std::vector<Touch>& Input::touches() { return S().touches; }

// The range test comes first and short-circuits, so an unknown button reads as not pressed and the
// array is not touched.
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && S().buttons[button].down; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && S().buttons[button].held; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && S().buttons[button].up; }
Vec2 Input::mousePosition() { return S().mouse; }

bool Input::GetKeyDown(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].down; }
bool Input::GetKey(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].held; }
bool Input::GetKeyUp(KeyCode key) { return ValidKey(key) && S().keys[static_cast<int>(key)].up; }
const std::string& Input::inputString() { return S().text; }

void Input::InjectMouseDown(Vec2 screen, int button) {
    if (!ValidButton(button)) return;
    S().lastInjectedMouse = screen;
    Pending p;
    p.kind = Kind::MouseDown;
    p.pos = screen;
    p.button = button;
    Enqueue(std::move(p));
}

void Input::InjectMouseMove(Vec2 screen) {
    S().lastInjectedMouse = screen;
    Pending p;
    p.kind = Kind::MouseMove;
    p.pos = screen;
    Enqueue(std::move(p));
}

void Input::InjectMouseUp(Vec2 screen, int button) {
    if (!ValidButton(button)) return;
    S().lastInjectedMouse = screen;
    Pending p;
    p.kind = Kind::MouseUp;
    p.pos = screen;
    p.button = button;
    Enqueue(std::move(p));
}

// Uses the position noted when the earlier call was made, so it works even while that event is
// still queued. Releases button 0.
void Input::InjectMouseUp() { InjectMouseUp(S().lastInjectedMouse); }

void Input::InjectClick(Vec2 screen) {
    InjectMouseDown(screen);
    InjectMouseUp(screen);
}

void Input::InjectTouch(TouchPhase phase, Vec2 screen, int fingerId) {
    if (phase == TouchPhase::Stationary) return;  // the touch stays where it is on its own
    State& s = S();
    Pending p;
    p.pos = screen;
    p.finger = {kInjectedDevice, fingerId};
    p.kind = phase == TouchPhase::Began   ? Kind::TouchBegan
             : phase == TouchPhase::Moved ? Kind::TouchMoved
             : phase == TouchPhase::Ended ? Kind::TouchEnded
                                          : Kind::TouchCanceled;
    Enqueue(std::move(p));
    // The touch goes in before the mouse event. Began and Ended injected together queue touch
    // begin, mouse down, touch end, mouse up; the first frame applies two and the next frame the
    // other two.
    if (phase == TouchPhase::Began && s.injectedPrimaryFinger < 0) {
        s.injectedPrimaryFinger = fingerId;
        InjectMouseDown(screen);
        return;
    }
    // Further fingers are touches only. When the driving finger lifts, one already down does not
    // take over; the next finger to begin does.
    if (fingerId != s.injectedPrimaryFinger) return;
    if (phase == TouchPhase::Moved) {
        InjectMouseMove(screen);
        return;
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) {
        s.injectedPrimaryFinger = -1;
        InjectMouseUp(screen);
    }
}

void Input::InjectKeyDown(KeyCode key) {
    if (!ValidKey(key)) return;
    Pending p;
    p.kind = Kind::KeyDown;
    p.key = key;
    Enqueue(std::move(p));
}

void Input::InjectKeyUp(KeyCode key) {
    if (!ValidKey(key)) return;
    Pending p;
    p.kind = Kind::KeyUp;
    p.key = key;
    Enqueue(std::move(p));
}

void Input::InjectText(const std::string& text) {
    if (text.empty()) return;
    Pending p;
    p.kind = Kind::Text;
    p.text = text;
    Enqueue(std::move(p));
}

std::size_t Input::pendingEventCount() { return S().queue.size(); }

// Held buttons and keys become released without an up edge, and touches vanish without an Ended
// phase.
void Input::Clear() { S() = State{}; }

// SDL sends the text events that fill inputString only while text input is started; key events
// come either way.
void Input::SetTextInputActive(bool active) {
    if (!Video::IsInitialized() || Video::IsHeadless()) return;
    if (active) {
        SDL_StartTextInput();
    } else {
        SDL_StopTextInput();
    }
}

}  // namespace platform
