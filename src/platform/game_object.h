#pragma once
// Scene objects and their components. The world owns every object; an object owns its components.
// Destroy only marks: removal (OnDestroy, handles expiring) happens at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/routine.h"

namespace platform {

class GameObject;
class World;

class Component {
  public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Handles read gone even when a component is freed without the removal pass (world reset).
    virtual ~Component() { life_->alive = false; }

    // When the component is created (after its whole template is built), or when its object first
    // becomes active.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Once, before the component's first Update.
    virtual void Start() {}
    // Overrides never call these two: the base's own marks the component as one with nothing to do
    // every frame (or step), which the frame loop then passes over.
    virtual void Update() { noUpdate_ = true; }
    virtual void FixedUpdate() { noFixedUpdate_ = true; }
    virtual void OnDestroy() {}

    GameObject& gameObject() const { return *gameObject_; }
    // Component enabled flag; a disabled component gets no Start, Update or FixedUpdate.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component; its body runs up to the first co_await right now.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    template <class T>
    T* GetComponent() const;

    const std::shared_ptr<LifeToken>& LifeTokenOf() const { return life_; }
    bool IsDestroyed() const { return destroyRequested_ || !life_->alive; }

  private:
    friend class GameObject;
    friend class World;
    GameObject* gameObject_ = nullptr;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool destroyRequested_ = false;
    bool noUpdate_ = false;
    bool noFixedUpdate_ = false;
};

class GameObject {
  public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    int layer = 0;

    bool activeSelf() const { return activeSelf_; }
    // Kept up to date by SetActive and SetParent, so the frame's many checks cost no walk up the tree.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Transform: local position/rotation/scale relative to the parent; world values derived.
    Vec2 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec2 p);
    float localRotationDeg() const { return localRotationDeg_; }
    void SetLocalRotationDeg(float deg);
    Vec2 localScale() const { return localScale_; }
    void SetLocalScale(Vec2 s);
    Vec2 position() const;
    void SetPosition(Vec2 world);
    float rotationDeg() const;
    Vec2 lossyScale() const;
    Vec2 TransformPoint(Vec2 local) const;
    Vec2 InverseTransformPoint(Vec2 world) const;
    // Bumped whenever this object's world transform may have changed (its own or an ancestor's).
    std::uint64_t transformVersion() const { return worldVersion_; }

    GameObject* parent() const { return parent_; }
    // worldPositionStays keeps the world position (as the engine's SetParent does by default).
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    const std::vector<GameObject*>& children() const { return children_; }
    GameObject* FindChild(const std::string& name) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        Attach(std::move(owned));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroyRequested_)
                if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy()) return nullptr;
        if (auto* p = GetComponent<T>()) return p;
        for (auto* child : children_)
            if (auto* p = child->GetComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // How many components were ever added (never goes down): a search that found none holds until it moves.
    std::uint64_t componentsAdded() const { return componentsAdded_; }

    World& world() const { return world_; }
    const std::shared_ptr<LifeToken>& LifeTokenOf() const { return life_; }
    bool IsDestroyed() const { return destroyRequested_ || !life_->alive; }
    // The scene it belongs to: 0 while kept across scene changes, otherwise the loaded scene's serial.
    int sceneSerial() const { return sceneSerial_; }

  private:
    friend class World;
    friend class Component;
    void Attach(std::unique_ptr<Component> component);
    void MarkTransformDirty();
    // The world transform, worked out again only when transformVersion() moved on.
    struct Pose {
        Vec2 position{};
        float rotationDeg = 0.0f;
        Vec2 scale{1.0f, 1.0f};
    };
    const Pose& WorldPose() const;
    // Raises the world transform version of this object and its descendants to at least version.
    void PropagateTransformVersion(std::uint64_t version);
    // Recomputes activeInHierarchy for this object and its descendants.
    void RefreshActiveInHierarchy();
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) return;
        for (auto* p : GetComponents<T>()) out.push_back(p);
        for (auto* child : children_) child->CollectInChildren<T>(out, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    int sceneSerial_ = 0;
    Vec2 localPosition_{};
    float localRotationDeg_ = 0.0f;
    Vec2 localScale_{1.0f, 1.0f};
    std::uint64_t localVersion_ = 1;
    std::uint64_t worldVersion_ = 1;  // the largest localVersion_ on the way to the root
    mutable Pose pose_;
    mutable std::uint64_t poseVersion_ = 0;  // the worldVersion_ pose_ was worked out for; 0: none
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t componentsAdded_ = 0;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}

// A template builds an object: names it, adds components and children. Instantiate runs it and then
// wakes the new components.
using Template = std::function<void(GameObject&)>;

}  // namespace platform
