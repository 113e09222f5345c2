#include "platform/world.h"

#include <algorithm>
#include <exception>

#include "platform/log.h"
#include "platform/time.h"

namespace platform {

namespace {
// Calls `call` on every system registered when it starts that is still registered when its turn comes:
// a system may add or remove systems (a sign-in starting its client) from inside the call.
template <class Call>
void EachSystem(const std::vector<WorldSystem*>& registered, Call call) {
    const std::vector<WorldSystem*> systems = registered;
    for (WorldSystem* s : systems)
        if (std::find(registered.begin(), registered.end(), s) != registered.end()) call(*s);
}
}  // namespace

struct World::RoutineEntry {
    std::uint64_t id = 0;
    Routine::Handle handle;
    Component* owner = nullptr;
    std::shared_ptr<LifeToken> ownerLife;
    std::uint64_t readyFrame = 0;
    double resumeAt = 0.0;
    bool endOfFrame = false;
    bool stopped = false;
    bool done = false;
    int depth = 0;  // > 0 while its body runs
};

void Routine::promise_type::unhandled_exception() {
    // A failing routine stops alone; the rest of the game carries on.
    try {
        throw;
    } catch (const std::exception& e) {
        LogError(std::string("Routine stopped by an exception: ") + e.what());
    } catch (...) {
        LogError("Routine stopped by an unknown exception");
    }
}

World& World::Get() {
    // Never destroyed: objects still alive at exit would otherwise outlive the registries they use.
    static World* world = new World;
    return *world;
}

void World::Reset() {
    World& w = Get();
    for (auto& r : w.routines_) r->stopped = true;
    w.PurgeStoppedRoutines();
    // Removal order: every object, OnDestroy included, so singletons let go of their handles. OnDestroy
    // may create objects and start routines on them; a few passes take those too.
    for (int pass = 0; pass < 4 && !w.objects_.empty(); ++pass) {
        for (auto& o : w.objects_)
            if (!o->parent_) w.Destroy(o.get());
        w.RemoveDestroyed();
    }
    for (auto& r : w.routines_) r->stopped = true;
    w.PurgeStoppedRoutines();
    w.objects_.clear();
    w.components_.clear();
    w.MarkCallListsDirty();
    w.pendingAwake_.clear();
    w.pendingSceneChange_ = nullptr;
    w.frame_ = 0;
    w.fixedAccumulator_ = 0.0;
    w.phase_ = FramePhase::Idle;
    w.deferAwake_ = 0;
    w.sceneSerial_ = 1;
    w.MarkStructureChanged();
    Time::Reset();
    EachSystem(w.systems_, [](WorldSystem& s) { s.OnWorldReset(); });
}

GameObject& World::CreateObject(const std::string& name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, name);
    GameObject& o = *owned;
    o.sceneSerial_ = parent ? parent->sceneSerial_ : sceneSerial_;
    objects_.push_back(std::move(owned));
    MarkStructureChanged();
    if (parent) o.SetParent(parent, false);
    return o;
}

GameObject& World::Instantiate(const Template& tmpl, Vec2 position, GameObject* parent,
                               const std::string& name) {
    BeginDeferAwake();
    GameObject& o = CreateObject(name.empty() ? "Object" : name, parent);
    if (tmpl) tmpl(o);
    // The caller's name wins over the one a template gives its objects.
    if (!name.empty()) o.SetName(name);
    o.SetPosition(position);
    EndDeferAwake();
    return o;
}

void World::CollectDestroyTree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    for (auto* c : object->children_) CollectDestroyTree(c, out);
}

void World::CollectActiveTree(GameObject* object, std::vector<GameObject*>& out) {
    out.push_back(object);
    // An inactive child keeps its whole subtree inactive, whatever the flags below it say.
    for (auto* c : object->children_)
        if (c->activeSelf_) CollectActiveTree(c, out);
}

void World::Destroy(GameObject* object) {
    if (!object || object->destroyRequested_ || !object->life_->alive) return;
    std::vector<GameObject*> tree;
    CollectDestroyTree(object, tree);
    for (auto* o : tree) {
        if (o->destroyRequested_) continue;
        o->destroyRequested_ = true;
        destroyedObjects_.push_back(o);
    }
    anyDestroyed_ = true;
    MarkStructureChanged();
}

void World::Destroy(Component* component) {
    if (!component || component->destroyRequested_ || !component->life_->alive) return;
    // It goes with its object; queuing it too would touch it after the object is freed.
    if (component->gameObject_->destroyRequested_) return;
    component->destroyRequested_ = true;
    destroyedComponents_.push_back(component);
    anyDestroyed_ = true;
    MarkStructureChanged();
}

void World::DontDestroyOnLoad(GameObject* object) {
    if (!object) return;
    GameObject* root = object;
    while (root->parent_) root = root->parent_;
    std::vector<GameObject*> tree;
    CollectDestroyTree(root, tree);
    for (auto* o : tree) o->sceneSerial_ = 0;
}

void World::AddSystem(WorldSystem* system) {
    if (std::find(systems_.begin(), systems_.end(), system) == systems_.end()) systems_.push_back(system);
}

void World::RemoveSystem(WorldSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

GameObject* World::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->name_ == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag_ == tag) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->destroyRequested_ && o->activeInHierarchy() && o->tag_ == tag) out.push_back(o.get());
    return out;
}

// ---- lifecycle -------------------------------------------------------------------------------------

void World::AwakeComponent(Component* c) {
    if (c->awoken_ || c->destroyRequested_) return;
    c->awoken_ = true;
    c->Awake();
    if (c->enabled_ && !c->destroyRequested_ && c->gameObject_->activeInHierarchy()) c->OnEnable();
}

void World::OnComponentAdded(Component* c) {
    components_.push_back(c);
    MarkCallListsDirty();
    MarkStructureChanged();
    if (deferAwake_ > 0) {
        pendingAwake_.push_back(c);
        return;
    }
    if (c->gameObject_->activeInHierarchy()) AwakeComponent(c);
}

void World::EndDeferAwake() {
    if (--deferAwake_ > 0) return;
    deferAwake_ = 0;
    auto pending = std::move(pendingAwake_);
    pendingAwake_.clear();
    for (auto* c : pending)
        if (c->life_->alive && c->gameObject_->activeInHierarchy()) AwakeComponent(c);
}

void World::OnActiveChanged(GameObject* object, bool nowActive) {
    if (deferAwake_ > 0) return;
    std::vector<GameObject*> tree;
    CollectActiveTree(object, tree);
    for (auto* o : tree) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component* c = o->components_[i].get();
            if (c->destroyRequested_) continue;
            if (nowActive) {
                if (!c->awoken_)
                    AwakeComponent(c);
                else if (c->enabled_)
                    c->OnEnable();
            } else {
                // As in the engine the game was designed on, deactivation stops an object's routines.
                StopAllRoutines(c);
                if (c->awoken_ && c->enabled_) c->OnDisable();
            }
        }
    }
}

// ---- frame ----------------------------------------------------------------------------------------

void World::RunFrame() {
    ++frame_;
    Time::Advance(Time::NextFrameDelta());

    phase_ = FramePhase::Begin;
    EachSystem(systems_, [](WorldSystem& s) { s.BeginFrame(); });
    phase_ = FramePhase::Fixed;
    RunFixedSteps();
    phase_ = FramePhase::Input;
    EachSystem(systems_, [](WorldSystem& s) { s.PollInput(); });
    phase_ = FramePhase::Start;
    RunStarts();
    phase_ = FramePhase::Update;
    RunUpdates();
    phase_ = FramePhase::Routines;
    ResumeRoutines(false);
    phase_ = FramePhase::Render;
    EachSystem(systems_, [](WorldSystem& s) { s.Render(); });
    phase_ = FramePhase::EndOfFrame;
    ResumeRoutines(true);
    phase_ = FramePhase::Removal;
    RemoveDestroyed();
    phase_ = FramePhase::Idle;
    if (pendingSceneChange_) {
        auto change = std::move(pendingSceneChange_);
        pendingSceneChange_ = nullptr;
        change();
    }
}

void World::RunFrames(int count) {
    for (int i = 0; i < count; ++i) RunFrame();
}

void World::RunFixedSteps() {
    constexpr int kMaxStepsPerFrame = 8;
    fixedAccumulator_ += Time::deltaTime();
    int steps = 0;
    // The small tolerance keeps 0.02 s frames from drifting into an extra or missing step.
    while (fixedAccumulator_ + 1e-7 >= Time::kFixedDeltaTime && steps < kMaxStepsPerFrame) {
        fixedAccumulator_ -= Time::kFixedDeltaTime;
        ++steps;
        fixedUpdates_.Refresh(components_, [](const Component& c) { return !c.noFixedUpdate_; });
        // Components added during the pass join the next one, as they would at the end of components_.
        for (Component* c : fixedUpdates_.list) {
            if (c->noFixedUpdate_ || !c->started_ || c->destroyRequested_ || !c->enabled_ ||
                !c->gameObject_->activeInHierarchy())
                continue;
            c->FixedUpdate();
            if (c->noFixedUpdate_) fixedUpdates_.dirty = true;
        }
        EachSystem(systems_, [](WorldSystem& s) { s.FixedStep(Time::kFixedDeltaTime); });
    }
    if (steps == kMaxStepsPerFrame && fixedAccumulator_ > Time::kFixedDeltaTime) fixedAccumulator_ = 0.0;
}

void World::RunStarts() {
    starts_.Refresh(components_, [](const Component& c) { return !c.started_; });
    bool anyStarted = false;
    // By index: a Start may add components, which only marks the list for the next pass.
    for (std::size_t i = 0; i < starts_.list.size(); ++i) {
        Component* c = starts_.list[i];
        if (c->started_ || !c->awoken_ || c->destroyRequested_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        c->started_ = true;
        anyStarted = true;
        c->Start();
    }
    if (anyStarted && !starts_.dirty)
        std::erase_if(starts_.list, [](const Component* c) { return c->started_; });
}

void World::RunUpdates() {
    updates_.Refresh(components_, [](const Component& c) { return !c.noUpdate_; });
    for (Component* c : updates_.list) {
        if (c->noUpdate_ || !c->started_ || c->destroyRequested_ || !c->enabled_ ||
            !c->gameObject_->activeInHierarchy())
            continue;
        c->Update();
        if (c->noUpdate_) updates_.dirty = true;
    }
}

void World::RemoveDestroyed() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (anyDestroyed_) {
        anyDestroyed_ = false;
        MarkStructureChanged();
        auto objects = std::move(destroyedObjects_);
        destroyedObjects_.clear();
        auto comps = std::move(destroyedComponents_);
        destroyedComponents_.clear();

        auto finish = [this](Component* c) {
            if (!c->life_->alive) return;
            StopAllRoutines(c);
            if (c->awoken_) {
                if (c->enabled_ && c->gameObject_->activeInHierarchy()) c->OnDisable();
                c->OnDestroy();
            }
            c->life_->alive = false;
        };
        for (auto* c : comps) finish(c);
        for (auto* o : objects) {
            EachSystem(systems_, [o](WorldSystem& s) { s.OnObjectRemoved(*o); });
            for (size_t i = 0; i < o->components_.size(); ++i) finish(o->components_[i].get());
            o->life_->alive = false;
        }

        // Drop the dead from the update list, their objects' component lists and the hierarchy.
        components_.erase(std::remove_if(components_.begin(), components_.end(),
                                         [](Component* c) { return !c->life_->alive; }),
                          components_.end());
        MarkCallListsDirty();
        for (auto* c : comps) {
            if (c->gameObject_->destroyRequested_) continue;  // goes with its object below
            auto& list = c->gameObject_->components_;
            list.erase(std::remove_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; }),
                       list.end());
        }
        for (auto* o : objects) {
            // A parent that goes in a later pass (destroyed from OnDestroy) must not keep a freed child.
            if (o->parent_ && o->parent_->life_->alive) {
                auto& siblings = o->parent_->children_;
                siblings.erase(std::remove(siblings.begin(), siblings.end(), o), siblings.end());
            }
            // Children attached after the mark go in the next pass, no longer pointing at this object.
            for (auto* child : o->children_) {
                if (!child->life_->alive) continue;
                child->parent_ = nullptr;
                child->MarkTransformDirty();
                child->RefreshActiveInHierarchy();
                Destroy(child);
            }
        }
        PurgeStoppedRoutines();
        objects_.erase(
            std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return !o->life_->alive; }),
            objects_.end());
        // OnDestroy may have searched the world while the dead were still in it.
        MarkStructureChanged();
    }
}

void World::UnloadSceneObjects() {
    for (auto& o : objects_)
        if (o->sceneSerial_ != 0 && !o->parent_) Destroy(o.get());
    // Children of kept objects that belong to the old scene go too.
    for (auto& o : objects_)
        if (o->sceneSerial_ != 0) Destroy(o.get());
    RemoveDestroyed();
}

void World::BeginSceneBuild() {
    ++sceneSerial_;
    BeginDeferAwake();
}

void World::EndSceneBuild() { EndDeferAwake(); }

// ---- routines --------------------------------------------------------------------------------------

RoutineId World::StartRoutine(Component* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return {};
    if (!owner || owner->IsDestroyed() || !owner->gameObject_->activeInHierarchy()) {
        LogWarning("Routine not started: its object is inactive or destroyed");
        h.destroy();
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = nextRoutineId_++;
    entry->handle = h;
    entry->owner = owner;
    entry->ownerLife = owner->life_;
    RoutineEntry& e = *entry;
    routines_.push_back(std::move(entry));
    const RoutineId id{e.id};
    Resume(e);
    return id;
}

bool World::Resume(RoutineEntry& e) {
    ++e.depth;
    RoutineEntry* previous = running_;
    running_ = &e;
    e.handle.resume();
    running_ = previous;
    --e.depth;
    if (e.handle.done()) {
        e.done = true;
        return true;
    }
    if (!e.stopped) Schedule(e);
    return false;
}

void World::Schedule(RoutineEntry& e) {
    const WaitSpec& w = e.handle.promise().wait;
    const bool inFrame = phase_ != FramePhase::Idle;
    e.endOfFrame = false;
    e.readyFrame = frame_ + 1;
    switch (w.kind) {
        case WaitKind::Seconds:
            e.resumeAt = Time::timeAsDouble() + w.seconds;
            break;
        case WaitKind::EndOfFrame:
            e.endOfFrame = true;
            // Still this frame unless its end-of-frame pass has already begun.
            if (inFrame && phase_ < FramePhase::EndOfFrame) e.readyFrame = frame_;
            break;
        default:
            break;
    }
}

void World::ResumeRoutines(bool endOfFrame) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineEntry& e = *routines_[i];
        if (e.done || e.stopped || e.endOfFrame != endOfFrame || e.readyFrame > frame_) continue;
        if (!e.ownerLife->alive) {
            e.stopped = true;
            continue;
        }
        const WaitSpec& w = e.handle.promise().wait;
        bool ready = true;
        switch (w.kind) {
            case WaitKind::Seconds:
                ready = Time::timeAsDouble() + 1e-6 >= e.resumeAt;
                break;
            case WaitKind::Until:
                ready = w.predicate && w.predicate();
                break;
            case WaitKind::While:
                ready = !w.predicate || !w.predicate();
                break;
            case WaitKind::Routine:
                ready = !IsRoutineRunning(RoutineId{w.routineId});
                break;
            default:
                break;
        }
        // The predicate may have stopped this routine.
        if (ready && !e.stopped) Resume(e);
    }
    PurgeStoppedRoutines();
}

void World::StopRoutine(RoutineId id) {
    for (auto& r : routines_)
        if (r->id == id.value) r->stopped = true;
}

void World::StopAllRoutines(Component* owner) {
    for (auto& r : routines_)
        if (r->owner == owner) r->stopped = true;
}

bool World::IsRoutineRunning(RoutineId id) const {
    for (const auto& r : routines_)
        if (r->id == id.value) return !r->done && !r->stopped;
    return false;
}

std::size_t World::RoutineCount() const {
    std::size_t n = 0;
    for (const auto& r : routines_)
        if (!r->done && !r->stopped) ++n;
    return n;
}

void World::PurgeStoppedRoutines() {
    auto it = std::stable_partition(
        routines_.begin(), routines_.end(),
        [](const std::unique_ptr<RoutineEntry>& r) { return !((r->done || r->stopped) && r->depth == 0); });
    // Destroy frames only after the vector no longer refers to them; a frame's locals may stop routines.
    std::vector<std::unique_ptr<RoutineEntry>> dead(std::make_move_iterator(it),
                                                    std::make_move_iterator(routines_.end()));
    routines_.erase(it, routines_.end());
    for (auto& r : dead) r->handle.destroy();
}

}  // namespace platform
