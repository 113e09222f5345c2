/*
 * Builds boards without shifted rows, from drawn templates or from a matrix of template indices,
 * and adds single rows. Bubbles are created through Place, which sets the body type and removes
 * the box collider: the two board builders ask for static bodies, the single row for kinematic
 * ones. Both board builders end by asking the matrix controller, if one is alive, for raycasts in
 * the next frame; GenerateOneLine does not.
 */
#include "layouts/grid_variant2.h"

#include <string>

#include "board/bubble_behaviour.h"
#include "board/matrix_controller.h"
#include "platform/collider2d.h"
#include "platform/log.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

namespace bubbles {
namespace {
// Body and box collider are both optional, so a template lacking either is still placed. The
// result is the address of a reference, which is why callers use it without a null check.
platform::GameObject* Place(const platform::Template& tmpl, platform::Vec2 at, platform::GameObject* parent,
                            const std::string& name, platform::RigidbodyType2D bodyType) {
    platform::GameObject& o = platform::World::Get().Instantiate(tmpl, at, parent, name);
    if (auto* body = o.GetComponent<platform::Rigidbody2D>()) body->bodyType = bodyType;
    if (auto* box = o.GetComponent<platform::BoxCollider2D>()) platform::Destroy(box);
    return &o;
}

void RefreshBoard() {
    if (MatrixController::Instance.alive()) MatrixController::Instance->RaycastAllGameObjectsInNextFrame();
}
}  // namespace

void GridVariant2::GenerateGrid(const TemplateList& bubbles, int rows, int columns, float offX, float offY,
                                platform::Vec2 startPos) {
    platform::GameObject* parent = platform::World::Get().FindWithTag("Respawn");
    // Without the holder the bubbles still make a playable board, only unparented.
    if (!parent)
        platform::LogWarning("GridVariant2: no object tagged Respawn; bubbles are placed at the root");
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            const int t = DrawTemplateIndex(bubbles);
            if (t < 0 || !bubbles[static_cast<size_t>(t)]) continue;
            Place(bubbles[static_cast<size_t>(t)],
                  {startPos.x + static_cast<float>(j) * offX, startPos.y - static_cast<float>(i) * offY},
                  parent, std::to_string(i) + "-" + std::to_string(j), platform::RigidbodyType2D::Static);
        }
    }
    // Asked for once, after the loops, when the whole board has been placed.
    RefreshBoard();
}

void GridVariant2::GenerateGridMatrixGroup(const MatrixGroup& matrixGroup, const TemplateList& bubbles,
                                           int rows, int columns, float offX, float offY,
                                           platform::Vec2 startPos) {
    bool skipped = false;
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            // A short or out-of-range matrix leaves those cells empty instead of reading past the lists.
            if (i >= static_cast<int>(matrixGroup.size()) ||
                j >= static_cast<int>(matrixGroup[static_cast<size_t>(i)].size())) {
                // Rows are measured one by one and may differ in length: with 6 columns, a row of
                // 4 indices leaves columns 4 and 5 empty.
                skipped = true;
                continue;
            }
            const int t = matrixGroup[static_cast<size_t>(i)][static_cast<size_t>(j)];
            if (t < 0 || t >= static_cast<int>(bubbles.size()) || !bubbles[static_cast<size_t>(t)]) {
                // An index of -1 leaves the cell empty without a warning; -2, an empty template,
                // or 7 with five templates sets the flag.
                if (t != -1) skipped = true;
                continue;
            }
            // With both offsets 1 and startPos (0, 5), row 2, column 3 lands at (3, 3) and is
            // named "2-3".
            Place(bubbles[static_cast<size_t>(t)],
                  {startPos.x + static_cast<float>(j) * offX, startPos.y - static_cast<float>(i) * offY},
                  nullptr, std::to_string(i) + "-" + std::to_string(j), platform::RigidbodyType2D::Static);
        }
    }
    // One warning covers the whole board, however many cells did not fit.
    if (skipped)
        platform::LogWarning("GridVariant2: board matrix does not fit the templates; some cells left empty");
    RefreshBoard();
}

// A single row at startPos.y needs neither the row count nor the vertical offset, so both
// parameters stay unnamed.
void GridVariant2::GenerateOneLine(const TemplateList& bubbles, int, int columns, float offX, float,
                                   platform::Vec2 startPos) {
    for (int a = 0; a < columns; ++a) {
        const int t = DrawTemplateIndex(bubbles);
        if (t < 0 || !bubbles[static_cast<size_t>(t)]) continue;
        platform::GameObject* o =
            Place(bubbles[static_cast<size_t>(t)], {startPos.x + static_cast<float>(a) * offX, startPos.y},
                  nullptr, "n-" + std::to_string(a), platform::RigidbodyType2D::Kinematic);
        if (auto* b = o->GetComponent<BubbleBehaviour>()) b->SetIsMoving(false);
    }
}

}  // namespace bubbles
