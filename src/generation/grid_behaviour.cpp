/*
 * Supplies do-nothing defaults, so a layout overrides just the fills it supports, and a random
 * draw whose -1 callers must test before indexing.
 */
#include "generation/grid_behaviour.h"

#include "platform/random.h"

namespace bubbles {

void GridBehaviour::GenerateGrid(const TemplateList&, int, int, float, float, platform::Vec2) {}
void GridBehaviour::GenerateOneLine(const TemplateList&, int, int, float, float, platform::Vec2) {}
void GridBehaviour::GenerateGridMatrixGroup(const MatrixGroup&, const TemplateList&, int, int, float, float,
                                            platform::Vec2) {}

int GridBehaviour::DrawTemplateIndex(const TemplateList& bubbles) {
    // Returns before drawing, so an empty list leaves the shared random sequence untouched.
    if (bubbles.empty()) return -1;
    return platform::Random::Range(0, static_cast<int>(bubbles.size()));
}

}  // namespace bubbles
