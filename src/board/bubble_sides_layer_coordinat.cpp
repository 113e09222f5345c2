/*
 * Start computes one slot per column for the top and bottom rows from the grid preset, and the
 * lookups then search those slots by distance. Until Start has filled them, or when there is no
 * preset, the position lookups return the point they were given.
 */
#include "board/bubble_sides_layer_coordinat.h"

#include "generation/bubble_game_setting.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {
namespace {
int NearestIndex(const std::vector<platform::Vec2>& slots, platform::Vec2 p) {
    int best = 0;
    float bestDistance = 10000.0f;
    for (size_t i = 0; i < slots.size(); ++i) {
        const float d = platform::Vec2::Distance(p, slots[i]);
        // With slots at x 0, 1 and 2 on one line and a point at 1.5, slots 1 and 2 are both 0.5
        // away; the equal distance is skipped and 1 wins.
        if (d >= bestDistance) continue;
        best = static_cast<int>(i);
        bestDistance = d;
    }
    return best;
}

platform::Vec2 SlotAt(const std::vector<platform::Vec2>& slots, int index, platform::Vec2 fallback) {
    // NearestIndex returns 0 even for an empty list, so this check must come before the indexing.
    if (slots.empty()) return fallback;
    return slots[static_cast<size_t>(index)];
}
}  // namespace

void BubbleSidesLayerCoordinat::Awake() {
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component)) return;
}

void BubbleSidesLayerCoordinat::Start() {
    if (BubbleGameSetting::Instance.alive())
        currentGridPreset = BubbleGameSetting::Instance->_currentGridPreset;
    CalculateTopLayerCoordinat();
    CalculateBottomLayerCoordinat();
}

void BubbleSidesLayerCoordinat::CalculateTopLayerCoordinat() {
    if (!currentGridPreset) return;
    const GridPreset& g = *currentGridPreset;
    // Slots are appended without clearing, so a second call would list each column twice.
    for (int i = 0; i < g.colums; ++i)
        topCoordinat.push_back(
            {g.startPositionForGenerate.x + g.offsetX * static_cast<float>(i), g.startPositionForGenerate.y});
}

void BubbleSidesLayerCoordinat::CalculateBottomLayerCoordinat() {
    if (!currentGridPreset) return;
    const GridPreset& g = *currentGridPreset;
    // Row 0 lies on the start position, so the last row is rows - 1 steps down: start 4, step 1
    // and 9 rows give -4.
    const float y = g.startPositionForGenerate.y - g.offsetY * static_cast<float>(g.rows - 1);
    for (int i = 0; i < g.colums; ++i)
        bottomCoordinat.push_back({g.startPositionForGenerate.x + g.offsetX * static_cast<float>(i), y});
}

int BubbleSidesLayerCoordinat::GetTopLayerIndex(platform::Vec2 p) const {
    return NearestIndex(topCoordinat, p);
}
platform::Vec2 BubbleSidesLayerCoordinat::GetTopLayerPosition(platform::Vec2 p) const {
    return SlotAt(topCoordinat, GetTopLayerIndex(p), p);
}
int BubbleSidesLayerCoordinat::GetBottomLayerIndex(platform::Vec2 p) const {
    return NearestIndex(bottomCoordinat, p);
}
platform::Vec2 BubbleSidesLayerCoordinat::GetBottomLayerPosition(platform::Vec2 p) const {
    return SlotAt(bottomCoordinat, GetBottomLayerIndex(p), p);
}

}  // namespace bubbles
