/*
 * Turns the settings holder's presets into a board. Each generating call first refreshes its
 * copies through Init, then passes a template list to the grid preset, whose layout places the
 * bubbles. The Multiplayer variants take their templates from _defaultBubblePreset, but their
 * geometry still comes from the holder. Without a grid preset nothing is placed.
 */
#include "generation/bubble_grid_generator.h"

#include "generation/bubble_game_setting.h"
#include "platform/log.h"
#include "platform/singleton.h"
#include "platform/world.h"

namespace bubbles {
namespace {
// The result is a reference, so the fallback list is static to outlive the call. A null preset
// reads as a list without templates.
const TemplateList& TemplatesOf(const BubblePresetRef& preset) {
    static const TemplateList none;
    return preset ? preset->Bubbles : none;
}
}  // namespace

void BubbleGridGenerator::Awake() {
    if (!platform::ClaimSingleton(instance, this, platform::DuplicateRemoval::Component)) return;
}

// The presets are copied even when createAfterStart is false, so they can be read before the first
// board is requested.
void BubbleGridGenerator::Start() {
    Init();
    if (!createAfterStart) return;
    if (startMatrix.empty())
        GenerateGrid();
    else
        GenerateGridMatrix(startMatrix);
}

// When the holder is absent, the presets from an earlier copy or set directly stay in use.
void BubbleGridGenerator::Init() {
    if (!BubbleGameSetting::Instance.alive()) {
        platform::LogWarning("BubbleGridGenerator: no BubbleGameSetting in the scene");
        return;
    }
    currentBubblePreset = BubbleGameSetting::Instance->_currentBubblePreset;
    currentGridPreset = BubbleGameSetting::Instance->_currentGridPreset;
}

void BubbleGridGenerator::GenerateGrid() {
    Init();
    if (currentGridPreset) currentGridPreset->GenerateNewGrid(TemplatesOf(currentBubblePreset));
}

void BubbleGridGenerator::GenerateGridMultiplayer() {
    Init();
    if (currentGridPreset) currentGridPreset->GenerateNewGrid(TemplatesOf(_defaultBubblePreset));
}

void BubbleGridGenerator::GenerateGridMatrix(const MatrixGroup& matrixGroup) {
    Init();
    if (currentGridPreset)
        currentGridPreset->GenerateGridMatrix(matrixGroup, TemplatesOf(currentBubblePreset));
}

void BubbleGridGenerator::GenerateGridMatrixMultiplayer(const MatrixGroup& matrixGroup) {
    Init();
    if (currentGridPreset)
        currentGridPreset->GenerateGridMatrix(matrixGroup, TemplatesOf(_defaultBubblePreset));
}

void BubbleGridGenerator::GenerateOneLine() {
    Init();
    if (currentGridPreset) currentGridPreset->GenerateOneLine(TemplatesOf(currentBubblePreset));
}

}  // namespace bubbles
