/*
 * Answers point, circle and ray questions against the shared PhysicsWorld, and forwards stepping
 * and gravity to it. A query rejects non-finite positions, syncs the world, then lets Box2D call a
 * collector object with candidate fixtures; the collector applies the filter and keeps the
 * colliders. Box2D reports candidates in the order of its own tree, so results are sorted
 * afterwards, by serial or, for rays, by distance and then serial. The single-result calls run the
 * full query and take its first element.
 */
#include "platform/physics2d.h"

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>

#include <algorithm>
#include <cmath>

#include "platform/collider2d.h"
#include "platform/physics_geometry2d.h"
#include "platform/physics_world.h"
#include "platform/rigidbody2d.h"

namespace platform {
namespace {

constexpr float kPointTestDistance = 1e-6f;
// Ray distances are compared at this resolution, so shapes the same distance away tie on creation order
// instead of on rounding noise.
constexpr double kDistanceResolution = 1e-5;

// The null test comes first because the two checks after it work on a reference to the collider.
bool Returnable(const Collider2D* c, const QueryFilter2D& filter) {
    return c && PhysicsWorld::IsLive(*c) && filter.Accepts(*c);
}

void SortBySerial(std::vector<Collider2D*>& out) {
    std::sort(out.begin(), out.end(),
              [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
}

class PointQuery : public b2QueryCallback {
  public:
    PointQuery(b2Vec2 point, const QueryFilter2D& filter) : point_(point), filter_(filter) {}
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        // Box2D offers fixtures whose padded tree boxes meet the query box, so a fixture offered
        // here may still miss the point; TestPoint decides.
        if (Returnable(c, filter_) && fixture->TestPoint(point_)) found.push_back(c);
        // True asks for the next fixture; false would end the query at this one.
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    b2Vec2 point_;
    // Held by reference, so the filter must outlive the collector. The collectors here live within
    // a single query call.
    const QueryFilter2D& filter_;
};

class ShapeQuery : public b2QueryCallback {
  public:
    ShapeQuery(const b2Shape& shape, const QueryFilter2D& filter) : shape_(shape), filter_(filter) {}
    bool ReportFixture(b2Fixture* fixture) override {
        Collider2D* c = ColliderOf(fixture);
        // The query shape is already in world coordinates, so it is tested with an identity
        // transform: no shift and no turn.
        if (Returnable(c, filter_) &&
            ShapeOverlapsFixture(shape_, b2Transform(b2Vec2(0, 0), b2Rot(0)), *fixture))
            found.push_back(c);
        return true;
    }
    std::vector<Collider2D*> found;

  private:
    const b2Shape& shape_;
    const QueryFilter2D& filter_;
};

class RayQuery : public b2RayCastCallback {
  public:
    RayQuery(float length, const QueryFilter2D& filter, const std::vector<Collider2D*>& inside)
        : length_(length), filter_(filter), inside_(inside) {}
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal,
                        float fraction) override {
        Collider2D* c = ColliderOf(fixture);
        // To Box2D, -1 means "ignore this fixture": the ray keeps its length and the cast goes on.
        if (!Returnable(c, filter_)) return -1.0f;
        // Already reported at distance 0 as containing the origin.
        if (std::find(inside_.begin(), inside_.end(), c) != inside_.end()) return -1.0f;
        RaycastHit2D hit;
        hit.collider = c;
        hit.point = FromB2(point);
        hit.normal = FromB2(normal);
        hit.fraction = fraction;
        // Box2D's fraction runs from 0 at the origin to 1 at the end, so on a ray 20 units long a
        // hit at 0.25 is 5 units away.
        hit.distance = fraction * length_;
        found.push_back(hit);
        // Keep going: every hit is wanted, and the order is settled afterwards.
        return 1.0f;
    }
    std::vector<RaycastHit2D> found;

  private:
    float length_;
    const QueryFilter2D& filter_;
    const std::vector<Collider2D*>& inside_;
};

// Live colliders containing the point, in creation order; the world must be synced.
std::vector<Collider2D*> ContainingPoint(Vec2 point, const QueryFilter2D& filter) {
    PointQuery query(ToB2(point), filter);
    b2AABB box;
    box.lowerBound = ToB2(point);
    box.upperBound = ToB2(point);
    PhysicsWorld::Get().world().QueryAABB(&query, box);
    SortBySerial(query.found);
    // found is a member of a local object, so without std::move it would be copied.
    return std::move(query.found);
}

}  // namespace

bool QueryFilter2D::Accepts(const Collider2D& c) const {
    if (!hitTriggers && c.isTrigger()) return false;
    if (!tag.empty() && !c.CompareTag(tag)) return false;
    // Answered before the layer is read, so the full mask also passes layers outside 0..31. For
    // other masks the range test below keeps the shift valid.
    if (layerMask == kAllLayers) return true;
    const int layer = c.gameObject().layer;
    if (layer < 0 || layer > 31) return false;
    // With mask 10 (bits 1 and 3), layer 3 gives 8 and 10 & 8 is 8, so it passes; layer 2 gives 4
    // and 10 & 4 is 0, so it fails.
    return (layerMask & (1u << layer)) != 0;
}

Rigidbody2D* RaycastHit2D::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

bool Physics2D::Simulate(float stepSec) { return PhysicsWorld::Get().Step(stepSec); }

void Physics2D::SetGravity(Vec2 gravity) { PhysicsWorld::Get().SetGravity(gravity); }

Vec2 Physics2D::gravity() { return PhysicsWorld::Get().gravity(); }

void Physics2D::SyncTransforms() { PhysicsWorld::Get().Sync(); }

Collider2D* Physics2D::OverlapPoint(Vec2 point, const QueryFilter2D& filter) {
    const auto all = OverlapPointAll(point, filter);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vec2 point, const QueryFilter2D& filter) {
    if (!IsFinite(point)) return {};
    PhysicsWorld::Get().Sync();
    return ContainingPoint(point, filter);
}

Collider2D* Physics2D::OverlapCircle(Vec2 centre, float radius, const QueryFilter2D& filter) {
    const auto all = OverlapCircleAll(centre, radius, filter);
    return all.empty() ? nullptr : all.front();
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vec2 centre, float radius, const QueryFilter2D& filter) {
    // Written as !(radius >= 0) so that NaN is rejected too. A radius of 0 is allowed.
    if (!IsFinite(centre) || !(radius >= 0.0f) || !std::isfinite(radius)) return {};
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.Sync();
    b2CircleShape circle;
    circle.m_p = ToB2(centre);
    circle.m_radius = radius;
    ShapeQuery query(circle, filter);
    b2AABB box;
    // The box around the circle: centre (2, 3) with radius 1.5 gives (0.5, 1.5) to (3.5, 4.5). Its
    // corners lie outside the circle, which is why ShapeQuery tests the exact shape.
    box.lowerBound = ToB2(centre - Vec2{radius, radius});
    box.upperBound = ToB2(centre + Vec2{radius, radius});
    physics.world().QueryAABB(&query, box);
    SortBySerial(query.found);
    return std::move(query.found);
}

RaycastHit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, const QueryFilter2D& filter) {
    const auto all = RaycastAll(origin, direction, distance, filter);
    return all.empty() ? RaycastHit2D{} : all.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                                const QueryFilter2D& filter) {
    if (!IsFinite(origin) || !IsFinite(direction)) return {};
    PhysicsWorld& physics = PhysicsWorld::Get();
    physics.Sync();

    const Vec2 dir = direction.Normalized();
    // std::min would hand a NaN first argument straight back, so NaN is turned into 0 here. Zero
    // and negative lengths then fail the length test below and become point tests.
    const float length = std::isnan(distance) ? 0.0f : std::min(distance, kMaxRayDistance);
    const Vec2 end = origin + dir * length;
    // Too short to have a direction (or lost to rounding far from the origin): a point test.
    const bool pointTest = dir == Vec2{} || !(length > kPointTestDistance) || end == origin;

    // Box2D's ray cast reports no hit for a circle or polygon that the ray starts inside, so those
    // colliders are gathered separately.
    const std::vector<Collider2D*> inside = ContainingPoint(origin, filter);
    std::vector<RaycastHit2D> hits;
    for (Collider2D* c : inside) {
        RaycastHit2D hit;
        hit.collider = c;
        hit.point = origin;
        // Distance and fraction keep their default of 0, which puts these hits at the front of the
        // sort below.
        hit.normal = -dir;
        hits.push_back(hit);
    }
    if (pointTest) return hits;

    RayQuery query(length, filter, inside);
    physics.world().RayCast(&query, ToB2(origin), ToB2(end));
    hits.insert(hits.end(), query.found.begin(), query.found.end());
    // Distances are rounded to whole steps instead of compared with a tolerance, which would not
    // give the consistent order a sort needs. 2.000001 and 2.000003 both round to step 200000, so
    // the serial decides. The longest ray reaches step 10^10, hence long long.
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        const long long da = std::llround(a.distance / kDistanceResolution);
        const long long db = std::llround(b.distance / kDistanceResolution);
        if (da != db) return da < db;
        return a.collider->serial() < b.collider->serial();
    });
    return hits;
}

}  // namespace platform
