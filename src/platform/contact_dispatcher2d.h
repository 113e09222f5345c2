#pragma once
// Turns the physics world's contacts into enter and exit callbacks. Box2D only reports into Record* while
// a step runs; the listeners are called afterwards by Dispatch, when the world may be changed freely.
#include <box2d/b2_world_callbacks.h>

#include <cstdint>
#include <map>
#include <utility>

#include "platform/math.h"
#include "platform/ref.h"

class b2World;

namespace platform {

class Collider2D;

class ContactDispatcher2D : public b2ContactListener {
  public:
    // Contacts are noted only between these calls (a step); Box2D also ends contacts while we destroy
    // fixtures, and those are accounted for by Dispatch and Forget instead.
    void SetRecording(bool value) { recording_ = value; }
    void BeginContact(b2Contact* contact) override;

    // After a step: compares touching and overlapping pairs with the previous step's and calls listeners.
    void Dispatch(b2World& world);
    // A collider leaves the world: its pairs end; with notify, the partners hear the exits now.
    void Forget(Collider2D& collider, bool notify);
    void Clear();

  private:
    using Key = std::pair<std::uint64_t, std::uint64_t>;  // creation serials, lower first
    struct Pair {
        Ref<Collider2D> a;  // the lower serial
        Ref<Collider2D> b;
    };
    struct Begin {
        Vec2 point{};
        Vec2 normalAToB{};
        Vec2 velocityBMinusA{};
        int count = 0;
    };
    enum class Kind { CollisionEnter, CollisionExit, TriggerEnter, TriggerExit };
    struct Event {
        Kind kind;
        Pair pair;
        Begin begin;
    };

    struct Touch {
        Pair pair;
        Begin now;  // for a contact whose beginning was not recorded
    };

    static Key KeyOf(const Collider2D& x, const Collider2D& y);
    static Pair PairOf(Collider2D& x, Collider2D& y);
    // Orders a contact's sides by serial and measures it; false for sensors and foreign fixtures.
    static bool Measure(b2Contact& contact, Key& key, Pair& pair, Begin& begin);
    static std::map<Key, Touch> TouchingNow(b2World& world);
    static std::map<Key, Pair> OverlappingNow(b2World& world);
    static void Deliver(const Event& e);

    bool recording_ = false;
    std::map<Key, Begin> begun_;
    std::map<Key, Pair> touching_;
    std::map<Key, Pair> overlapping_;
};

}  // namespace platform
