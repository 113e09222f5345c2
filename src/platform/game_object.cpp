/*
 * Keeps two derived states of the object tree, effective activity and world transform, in step
 * with changes. Activity is pushed down through the descendants at once, while a transform change
 * only pushes down a new version and the world pose is worked out on the next read. Routines, new
 * components and changes of activity are passed on to the world.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/world.h"

namespace platform {
namespace {
// Shared by all objects. The first change gets 2, above the 1 each object starts with, so a new
// version is larger than those handed out before.
std::uint64_t transformCounter = 1;
constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Bit for bit (0.0 and -0.0 differ, a NaN equals itself); memcpy, as the browser build's library has no
// std::bit_cast.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

Vec2 Rotate(Vec2 v, float deg) {
    if (deg == 0.0f) return v;
    const float r = deg * kDegToRad;
    const float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // A component not yet awoken, or on an inactive object, only stores the flag; no callback
    // runs.
    if (!awoken_ || !gameObject_->activeInHierarchy()) return;
    if (value)
        OnEnable();
    else
        OnDisable();
}

bool Component::isActiveAndEnabled() const { return enabled_ && gameObject_->activeInHierarchy(); }

RoutineId Component::StartRoutine(Routine routine) {
    return gameObject_->world().StartRoutine(this, std::move(routine));
}
void Component::StopRoutine(RoutineId id) { gameObject_->world().StopRoutine(id); }
void Component::StopAllRoutines() { gameObject_->world().StopAllRoutines(this); }

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() { life_->alive = false; }

// Reads the parent's stored flag, which must be right already; the recursion keeps to that by
// setting each object before its children.
void GameObject::RefreshActiveInHierarchy() {
    const bool active = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (active != activeInHierarchy_) world_.MarkStructureChanged();
    activeInHierarchy_ = active;
    for (GameObject* child : children_) child->RefreshActiveInHierarchy();
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    const bool wasActive = activeInHierarchy();
    activeSelf_ = value;
    RefreshActiveInHierarchy();
    const bool nowActive = activeInHierarchy();
    // Under an inactive parent the effective state stays false, so the world is not told.
    if (wasActive != nowActive) world_.OnActiveChanged(this, nowActive);
}

void GameObject::MarkTransformDirty() {
    localVersion_ = ++transformCounter;
    PropagateTransformVersion(localVersion_);
}

void GameObject::PropagateTransformVersion(std::uint64_t version) {
    worldVersion_ = std::max(worldVersion_, version);
    for (GameObject* child : children_) child->PropagateTransformVersion(version);
}

// Setting what is already there (to the bit) moves nothing: many components set their place every frame,
// and a transform that did not change keeps its version, so nothing below it is worked out again.
void GameObject::SetLocalPosition(Vec2 p) {
    if (SameBits(p.x, localPosition_.x) && SameBits(p.y, localPosition_.y)) return;
    localPosition_ = p;
    MarkTransformDirty();
}
void GameObject::SetLocalRotationDeg(float deg) {
    if (SameBits(deg, localRotationDeg_)) return;
    localRotationDeg_ = deg;
    MarkTransformDirty();
}
void GameObject::SetLocalScale(Vec2 s) {
    if (SameBits(s.x, localScale_.x) && SameBits(s.y, localScale_.y)) return;
    localScale_ = s;
    MarkTransformDirty();
}

// Scales, rotates, then shifts by the parent's pose. A parent at (10, 0), turned 90 degrees and
// scaled by 2, puts a child at local (3, 0) at (10, 6), as (6, 0) turns into (0, 6). The cached
// version starts at 0 against 1, so the first read computes the pose.
const GameObject::Pose& GameObject::WorldPose() const {
    if (poseVersion_ == worldVersion_) return pose_;
    if (!parent_) {
        pose_ = {localPosition_, localRotationDeg_, localScale_};
    } else {
        const Pose& p = parent_->WorldPose();
        pose_.position =
            p.position + Rotate({localPosition_.x * p.scale.x, localPosition_.y * p.scale.y}, p.rotationDeg);
        pose_.rotationDeg = p.rotationDeg + localRotationDeg_;
        pose_.scale = {p.scale.x * localScale_.x, p.scale.y * localScale_.y};
    }
    poseVersion_ = worldVersion_;
    return pose_;
}

Vec2 GameObject::TransformPoint(Vec2 local) const {
    const Pose& p = WorldPose();
    return p.position + Rotate({local.x * p.scale.x, local.y * p.scale.y}, p.rotationDeg);
}

// Undoes TransformPoint's steps in reverse order, so (10, 6) in the example at WorldPose gives (3,
// 0) again. An axis scaled to zero cannot be undone and yields 0.
Vec2 GameObject::InverseTransformPoint(Vec2 world) const {
    const Pose& p = WorldPose();
    const Vec2 s = p.scale;
    const Vec2 d = Rotate(world - p.position, -p.rotationDeg);
    return {s.x != 0.0f ? d.x / s.x : 0.0f, s.y != 0.0f ? d.y / s.y : 0.0f};
}

Vec2 GameObject::position() const { return WorldPose().position; }

void GameObject::SetPosition(Vec2 world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

float GameObject::rotationDeg() const { return WorldPose().rotationDeg; }

Vec2 GameObject::lossyScale() const { return WorldPose().scale; }

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_ || parent == this) return;
    // Parenting under a descendant would make a cycle.
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;
    // Read before the links change, while it still follows from the old parent.
    const Vec2 worldPos = position();
    const bool wasActive = activeInHierarchy();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    RefreshActiveInHierarchy();
    // Only the position is kept: local rotation and scale stay as they are, so their world values
    // can change with the parent.
    if (worldPositionStays) SetPosition(worldPos);
    // SetPosition does nothing when the local position is already right, yet the new parent alone
    // can change the world pose, so the version must move regardless.
    MarkTransformDirty();
    const bool nowActive = activeInHierarchy();
    if (wasActive != nowActive) world_.OnActiveChanged(this, nowActive);
}

GameObject* GameObject::FindChild(const std::string& name) const {
    for (auto* c : children_)
        if (c->name_ == name && !c->destroyRequested_) return c;
    return nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // Set before the world is told, since the component's own calls reach the world through this
    // pointer.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    ++componentsAdded_;
    world_.OnComponentAdded(raw);
}

}  // namespace platform
