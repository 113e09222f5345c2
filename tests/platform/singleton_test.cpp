#include "platform/singleton.h"

#include "world_fixture.h"

using namespace platform;

namespace {
struct Piece : Component {
    static inline Ref<Piece> instance;
    void Awake() override { ClaimSingleton(instance, this, DuplicateRemoval::Component); }
};
struct Whole : Component {
    static inline Ref<Whole> instance;
    void Awake() override { ClaimSingleton(instance, this, DuplicateRemoval::Object); }
};
}  // namespace

// The first to wake is the instance; a later one goes, alone or with its object, and the first stays. Once
// the instance is gone the next one to wake takes its place.
TEST_F(WorldTest, ASingletonIsClaimedOnceAndADuplicateRemovesWhatItsKindAsks) {
    GameObject& a = world().CreateObject("a");
    auto& firstPiece = a.AddComponent<Piece>();
    auto& firstWhole = a.AddComponent<Whole>();
    GameObject& b = world().CreateObject("b");
    b.AddComponent<Piece>();
    GameObject& c = world().CreateObject("c");
    c.AddComponent<Whole>();
    const Ref<GameObject> bRef(&b), cRef(&c);
    world().RunFrame();

    EXPECT_TRUE(Piece::instance.get() == &firstPiece);
    EXPECT_TRUE(Whole::instance.get() == &firstWhole);
    ASSERT_TRUE(bRef.alive()) << "a duplicate component goes alone";
    EXPECT_EQ(b.GetComponent<Piece>(), nullptr);
    EXPECT_FALSE(cRef.alive()) << "a duplicate that removes its object takes the object with it";

    world().Destroy(&a);
    world().RunFrame();
    EXPECT_FALSE(Piece::instance.alive());
    auto& next = world().CreateObject("d").AddComponent<Piece>();
    world().RunFrame();
    EXPECT_TRUE(Piece::instance.get() == &next);
}
