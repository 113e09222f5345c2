#pragma once
// Whether a shooter's throw can reach a cell: every aim the launcher allows, flown as a straight line
// that bounces off the side walls, is swept in double precision until the bubble first meets something;
// the cell it would snap to from there is compared with the target. A little slack on every contact and
// on where the bubble comes to rest keeps devices that round otherwise from being refused.
#include <functional>
#include <optional>
#include <vector>

namespace app {

struct ReachPoint {
    double x = 0.0;
    double y = 0.0;
};

struct ReachCell {
    int column = -1;
    int row = -1;
    bool operator==(const ReachCell&) const = default;
};

// One kind of thing a flying bubble can meet first (a bubble, the ceiling), with the game's rule for
// where the bubble goes from there.
struct ReachContact {
    // Whether a bubble centred at p meets it; slack > 0 meets it a little earlier.
    std::function<bool(ReachPoint p, double slack)> meets;
    // How far along the path after the earliest contact of any kind this one still ends the flight.
    double lateBy = 0.0;
    // How far past its own contact the bubble may come to rest (the game's probe samples, its steps).
    double restWindow = 0.0;
    // The cell a bubble resting at p goes to; nullopt for none.
    std::function<std::optional<ReachCell>(ReachPoint p)> cellFrom;
};

struct ThrowLane {
    ReachPoint origin;    // the bubble's centre on the launcher
    double minSin = 0.0;  // an aim rises at least this steeply (sine of its elevation)
    double left = 0.0;    // the centre's bounce lines: the walls' faces moved in by the radius
    double right = 0.0;
    double step = 0.02;       // path sampling
    double maxLength = 60.0;  // no flight is longer
    double aimStep = 0.001;   // radians between aims tried
    double slack = 0.03;      // how much earlier every contact may come (world units)
};

struct ReachResult {
    bool reached = false;
    int contact = -1;         // which of the contacts ended the flight there
    double pathLength = 0.0;  // from the launcher to where it rests
};

// The first aim found whose flight ends on target (aims towards the target and its mirror images in
// the walls are tried first). accept, when given, must also hold for the flight (its path length).
ReachResult FindReach(const ThrowLane& lane, const std::vector<ReachContact>& contacts, ReachCell target,
                      ReachPoint targetCentre, const std::function<bool(const ReachResult&)>& accept = {});

// Where the path of an aim (radians above the horizontal) has come after length s, walls folded in.
ReachPoint PointOnPath(const ThrowLane& lane, double angle, double s);

}  // namespace app
