#pragma once
// The runtime every component lives in: owns the objects, runs the frame, schedules routines, loads scenes.
//
// One frame, in this order: fixed steps (FixedUpdate of all, then each system's fixed step: physics and
// its callbacks) -> input -> Start of new components -> Update of all -> routines waiting for time, a frame
// or a condition -> render -> routines waiting for the end of the frame -> removal of objects destroyed
// during the frame -> a requested scene change.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/game_object.h"

namespace platform {

// A subsystem hooked into the frame (physics, input, rendering). Systems outlive scene changes.
class WorldSystem {
  public:
    virtual ~WorldSystem() = default;
    // At the frame's start, before any of its logic (what came from outside since the last frame).
    virtual void BeginFrame() {}
    virtual void FixedStep(float /*dt*/) {}
    virtual void PollInput() {}
    virtual void Render() {}
    // Called before an object's components are destroyed at removal.
    virtual void OnObjectRemoved(GameObject& /*object*/) {}
    // Called when the world is cleared (tests, shutdown).
    virtual void OnWorldReset() {}
};

enum class FramePhase { Idle, Begin, Fixed, Input, Start, Update, Routines, Render, EndOfFrame, Removal };

class World {
  public:
    static World& Get();
    // Destroys every object, routine and scene; systems stay registered.
    static void Reset();

    GameObject& CreateObject(const std::string& name, GameObject* parent = nullptr);
    // Builds an object from a template at a world position with an optional parent.
    GameObject& Instantiate(const Template& tmpl, Vec2 position = {}, GameObject* parent = nullptr,
                            const std::string& name = "");
    void Destroy(GameObject* object);
    void Destroy(Component* component);
    // Keeps an object (a root) across scene changes.
    void DontDestroyOnLoad(GameObject* object);

    void RunFrame();
    void RunFrames(int count);
    std::uint64_t frame() const { return frame_; }
    FramePhase phase() const { return phase_; }

    void AddSystem(WorldSystem* system);
    void RemoveSystem(WorldSystem* system);

    // Objects in creation order (including ones marked for destruction this frame).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    // Searches by type. An answer stays valid while no object or component came, went or changed its
    // activity (structureVersion()), so a resting frame's repeated searches cost a comparison.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        struct Found {
            std::uint64_t version = 0;
            T* result = nullptr;
        };
        static Found found[2];
        Found& f = found[includeInactive ? 1 : 0];
        if (f.version == structureVersion_) return f.result;
        f = {structureVersion_, nullptr};
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
            if (auto* c = o->GetComponent<T>()) {
                f.result = c;
                break;
            }
        }
        return f.result;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        return ObjectsOfType<T>(includeInactive);
    }
    // FindObjectsOfType without the copy: valid until the next change of structureVersion().
    template <class T>
    const std::vector<T*>& ObjectsOfType(bool includeInactive = false) const {
        struct Found {
            std::uint64_t version = 0;
            std::vector<T*> result;
        };
        static Found found[2];
        Found& f = found[includeInactive ? 1 : 0];
        if (f.version == structureVersion_) return f.result;
        f.version = structureVersion_;
        f.result.clear();
        for (const auto& o : objects_) {
            if (o->destroyRequested_ || (!includeInactive && !o->activeInHierarchy())) continue;
            for (const auto& c : o->components())
                if (!c->destroyRequested_)
                    if (auto* p = dynamic_cast<T*>(c.get())) f.result.push_back(p);
        }
        return f.result;
    }
    // Moves on whenever an object or component is created, marked for destruction or removed, or an
    // object's activeInHierarchy() changes: what the searches by type read.
    std::uint64_t structureVersion() const { return structureVersion_; }
    void MarkStructureChanged() { ++structureVersion_; }
    GameObject* Find(const std::string& name) const;
    GameObject* FindWithTag(const std::string& tag) const;
    std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) const;

    // Routine scheduling (used by Component).
    RoutineId StartRoutine(Component* owner, Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines(Component* owner);
    bool IsRoutineRunning(RoutineId id) const;
    std::size_t RoutineCount() const;

    // Scene bookkeeping used by SceneManager.
    int currentSceneSerial() const { return sceneSerial_; }
    void UnloadSceneObjects();
    void BeginSceneBuild();
    void EndSceneBuild();
    void SetPendingSceneChange(std::function<void()> change) { pendingSceneChange_ = std::move(change); }

    // Holds Awake of new components until the matching EndDeferAwake (templates, scene builders).
    void BeginDeferAwake() { ++deferAwake_; }
    void EndDeferAwake();

    // Called by objects and components.
    void OnComponentAdded(Component* component);
    void OnActiveChanged(GameObject* object, bool nowActive);

  private:
    World() = default;
    struct RoutineEntry;
    void RunFixedSteps();
    void RunStarts();
    void RunUpdates();
    void ResumeRoutines(bool endOfFrame);
    bool Resume(RoutineEntry& entry);
    void Schedule(RoutineEntry& entry);
    void RemoveDestroyed();
    void RemoveObject(GameObject* object);
    void AwakeComponent(Component* c);
    void CollectDestroyTree(GameObject* object, std::vector<GameObject*>& out);
    // The object and the descendants whose activity follows it.
    void CollectActiveTree(GameObject* object, std::vector<GameObject*>& out);
    void PurgeStoppedRoutines();

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> components_;  // creation order
    // What each pass of the frame calls, in creation order: components_ without those that need no call
    // (started already; known to do nothing each frame or step). Worked out again once dirty: after a
    // component came or went, or turned out to need no call.
    struct CallList {
        std::vector<Component*> list;
        bool dirty = true;
        // Rebuilds the list from all components when it was marked dirty: those `wanted` keeps.
        template <class Wanted>
        void Refresh(const std::vector<Component*>& all, Wanted wanted) {
            if (!dirty) return;
            list.clear();
            for (Component* c : all)
                if (wanted(*c)) list.push_back(c);
            dirty = false;
        }
    };
    CallList starts_, updates_, fixedUpdates_;
    void MarkCallListsDirty() { starts_.dirty = updates_.dirty = fixedUpdates_.dirty = true; }
    std::vector<Component*> pendingAwake_;
    std::vector<Component*> destroyedComponents_;
    std::vector<GameObject*> destroyedObjects_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<WorldSystem*> systems_;
    std::function<void()> pendingSceneChange_;
    std::uint64_t frame_ = 0;
    std::uint64_t nextRoutineId_ = 1;
    RoutineEntry* running_ = nullptr;
    double fixedAccumulator_ = 0.0;
    FramePhase phase_ = FramePhase::Idle;
    int deferAwake_ = 0;
    int sceneSerial_ = 1;
    bool anyDestroyed_ = false;
    std::uint64_t structureVersion_ = 1;
};

// Shorthands that read like the engine calls the game code was written against.
inline void Destroy(GameObject* o) { World::Get().Destroy(o); }
inline void Destroy(Component* c) { World::Get().Destroy(c); }
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}
inline GameObject& Instantiate(const Template& t, Vec2 pos = {}, GameObject* parent = nullptr) {
    return World::Get().Instantiate(t, pos, parent);
}

}  // namespace platform
