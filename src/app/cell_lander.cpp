/*
 * Replays throws by waiting for the frame a landing names and then having the scene's subclass put
 * the throw on its cell. Begin fills one static state with the landings, each throw takes the next
 * index from its counter, and End clears it. The lander sees a throw, works out its landing frame,
 * waits, then lands it or, past the last landing, ends the match. The first refusal is kept and
 * quits the application.
 */
#include "app/cell_lander.h"

#include <algorithm>
#include <cmath>

#include "platform/system.h"
#include "platform/world.h"

namespace app {
namespace {

struct LandingState {
    bool active = false;
    std::vector<bubbles::ReplayLanding> landings;
    std::vector<bool> timed;
    std::uint64_t endFrame = 0;
    std::string refusal;
    int throws = 0;
};

LandingState& S() {
    static LandingState state;
    return state;
}

}  // namespace

void CellLanding::Begin(std::vector<bubbles::ReplayLanding> landings, std::vector<bool> timed,
                        std::uint64_t endFrame) {
    S() = LandingState{true, std::move(landings), std::move(timed), endFrame, {}, 0};
}
bool CellLanding::Timed(std::size_t index) { return index < S().timed.size() && S().timed[index]; }
void CellLanding::End() { S() = LandingState{}; }
bool CellLanding::Active() { return S().active; }
const std::vector<bubbles::ReplayLanding>& CellLanding::Landings() { return S().landings; }
std::uint64_t CellLanding::EndFrame() { return S().endFrame; }
const std::string& CellLanding::Refusal() { return S().refusal; }
int CellLanding::Throws() { return S().throws; }
void CellLanding::CountThrow() { ++S().throws; }

void CellLanding::Refuse(std::string detail) {
    if (!S().refusal.empty()) return;
    S().refusal = std::move(detail);
    // Nothing after the first broken rule changes the verdict.
    platform::Application::Quit();
}

std::string CellName(int column, int row) { return std::to_string(column) + "," + std::to_string(row); }

bool FlightTakes(double pathLength, double perFrame, std::uint64_t flight) {
    // With no speed to divide by there is nothing to compare, so the flight passes.
    if (!(perFrame > 0.0)) return true;
    const double expected = pathLength / perFrame;
    // Allows 4 frames plus 5 percent: a path of 1200 at 10 a frame expects 120, so 110 to 130
    // frames pass.
    return std::abs(static_cast<double>(flight) - expected) <= 4.0 + 0.05 * expected;
}

std::uint64_t CellLander::FrameNow() const { return platform::World::Get().frame() - baseFrame; }

void CellLander::Update() {
    if (!CellLanding::Refusal().empty() || MatchEnded()) return;
    const auto& landings = CellLanding::Landings();
    int kind = -1;
    if (NewThrow(kind)) {
        index_ = CellLanding::Throws();
        CellLanding::CountThrow();
        const std::string throwName = "throw " + std::to_string(index_ + 1);
        if (index_ >= static_cast<int>(landings.size())) {
            // It meets the board as the match ends.
            const std::uint64_t end = CellLanding::EndFrame();
            // Contact comes EndingFrames before the last line: an end of 500 with 20 ending frames
            // gives frame 480, but never earlier than the next frame. The comparison keeps the
            // unsigned subtraction from wrapping.
            landAt_ = std::max(FrameNow() + 1, end > EndingFrames() ? end - EndingFrames() : 0);
            inFlight_ = true;
            ending_ = true;
            return;
        }
        const bubbles::ReplayLanding& l = landings[static_cast<size_t>(index_)];
        if (l.kind != kind)
            return CellLanding::Refuse(throwName + " at " + CellName(l.column, l.row) +
                                       ": the launcher offered kind " + std::to_string(kind) +
                                       ", the replay says " + std::to_string(l.kind));
        // A landing of a file that names no frame comes as soon as a flight could end.
        thrownAt_ = FrameNow();
        landAt_ = l.frame > 0 ? l.frame : FrameNow() + 1;
        // Equal frames pass, and the code below then lands the throw within this same call.
        if (landAt_ < FrameNow())
            return CellLanding::Refuse(throwName + " lands at frame " + std::to_string(landAt_) +
                                       ", before it was thrown at frame " + std::to_string(FrameNow()));
        inFlight_ = true;
    }
    if (!inFlight_ || FrameNow() < landAt_) return;
    inFlight_ = false;
    if (ending_) {
        if (std::string error = EndMatch(); !error.empty())
            CellLanding::Refuse("throw " + std::to_string(index_ + 1) +
                                " is not in the replay's landings: " + error);
        return;
    }
    const bubbles::ReplayLanding& l = landings[static_cast<size_t>(index_)];
    // The flight length is handed on only when the landing names a frame and is marked as timed;
    // otherwise Land gets nullopt and has no time to judge.
    const std::optional<std::uint64_t> flight = l.frame > 0 && CellLanding::Timed(static_cast<size_t>(index_))
                                                    ? std::optional<std::uint64_t>(landAt_ - thrownAt_)
                                                    : std::nullopt;
    if (std::string error = Land(l, flight); !error.empty())
        CellLanding::Refuse("throw " + std::to_string(index_ + 1) + " at " + CellName(l.column, l.row) +
                            ": " + error);
}

}  // namespace app
