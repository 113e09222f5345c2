/*
 * Tests aims one after another until a flight through the walled lane can end in the target cell.
 * FindReach takes its aims from AimOrder, samples each path with PointOnPath and notes where each
 * contact first meets the bubble. It then walks on from those points through each contact's rest
 * window, asking the contact which cell results. Nothing is kept between calls: the lane and the
 * contacts' callbacks carry the game's rules.
 */
#include "app/throw_reach.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

namespace app {

ReachPoint PointOnPath(const ThrowLane& lane, double angle, double s) {
    const double width = lane.right - lane.left;
    const double y = lane.origin.y + s * std::sin(angle);
    // Without a positive width there is nothing to fold, and fmod would get a zero divisor.
    if (!(width > 0.0)) return {lane.origin.x, y};
    // Unfolded, the path is a straight line; each wall folds it back once.
    double t = std::fmod(lane.origin.x - lane.left + s * std::cos(angle), 2.0 * width);
    // fmod keeps the sign of its first operand. With width 4, an offset of -1 becomes 7 and folds
    // to 1 from the left wall.
    if (t < 0.0) t += 2.0 * width;
    return {lane.left + (t <= width ? t : 2.0 * width - t), y};
}

namespace {

// The aims in the order they are tried: nearest first to the straight line to the target or to one of
// its images in the walls (the bank shots).
std::vector<double> AimOrder(const ThrowLane& lane, ReachPoint target) {
    const double low = std::asin(std::clamp(lane.minSin, 0.0, 1.0));
    const double high = std::numbers::pi - low;
    const int count = std::max(1, static_cast<int>(std::ceil((high - low) / lane.aimStep)));
    const double width = lane.right - lane.left;
    std::vector<double> images;
    for (int n = -2; n <= 2; ++n)
        for (const double x : {target.x + 2.0 * width * n, 2.0 * lane.left - target.x + 2.0 * width * n})
            images.push_back(std::atan2(target.y - lane.origin.y, x - lane.origin.x));
    std::vector<std::pair<double, double>> keyed;
    keyed.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The middle of each slice, so the two limit angles themselves are not sampled.
        const double angle = low + (high - low) * (static_cast<double>(i) + 0.5) / static_cast<double>(count);
        double key = std::numeric_limits<double>::max();
        for (const double a : images) key = std::min(key, std::abs(angle - a));
        keyed.emplace_back(key, angle);
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<double> out;
    out.reserve(keyed.size());
    for (const auto& [key, angle] : keyed) out.push_back(angle);
    return out;
}

}  // namespace

ReachResult FindReach(const ThrowLane& lane, const std::vector<ReachContact>& contacts, ReachCell target,
                      ReachPoint targetCentre, const std::function<bool(const ReachResult&)>& accept) {
    // The largest lateBy bounds the sweep: a contact first met beyond earliest + latest could not
    // count.
    double latest = 0.0;
    for (const ReachContact& c : contacts) latest = std::max(latest, c.lateBy);
    std::vector<double> first(contacts.size());
    for (const double angle : AimOrder(lane, targetCentre)) {
        // -1 means not met yet; real lengths start at lane.step.
        std::fill(first.begin(), first.end(), -1.0);
        double earliest = std::numeric_limits<double>::max();
        for (double s = lane.step; s <= lane.maxLength && s <= earliest + latest; s += lane.step) {
            const ReachPoint p = PointOnPath(lane, angle, s);
            for (size_t k = 0; k < contacts.size(); ++k) {
                if (first[k] >= 0.0 || !contacts[k].meets(p, lane.slack)) continue;
                first[k] = s;
                earliest = std::min(earliest, s);
            }
        }
        for (size_t k = 0; k < contacts.size(); ++k) {
            if (first[k] < 0.0 || first[k] > earliest + contacts[k].lateBy) continue;
            // The extra half step keeps rounding in the summed s from losing the last sample.
            const double end = first[k] + contacts[k].restWindow + lane.step * 0.5;
            for (double s = first[k]; s <= end; s += lane.step) {
                const std::optional<ReachCell> cell = contacts[k].cellFrom(PointOnPath(lane, angle, s));
                if (!cell || !(*cell == target)) continue;
                const ReachResult found{true, static_cast<int>(k), s};
                // A refused flight does not end the search; later samples, contacts and aims still
                // get their turn.
                if (!accept || accept(found)) return found;
            }
        }
    }
    return {};
}

}  // namespace app
