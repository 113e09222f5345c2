/*
 * Lays the game's pictures out on one canvas as labelled rows and plays through the sound
 * catalogue beside them. BuildGalleryScene collects the cells of each row and passes a running y
 * to AddRow, which draws the row and moves y below it, so the order of the calls is the order on
 * screen. The sounds run separately, in a routine on an object of their own.
 */
#include "app/gallery_scene.h"

#include <string>
#include <vector>

#include "app/art/art_catalogue.h"
#include "app/art/sound_catalogue.h"
#include "app/ui_factory.h"
#include "platform/camera.h"
#include "platform/log.h"
#include "platform/routine.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "sound/sounds_play.h"

using shell::SoundsPlay;

namespace app {

using namespace platform;

namespace {

// Plays every sound of the catalogue once, one after another.
class GallerySoundTour : public Component {
  public:
    void Start() override { StartRoutine(Tour()); }

  private:
    // PlaySound is not awaited: the next clip starts 0.15 s later however long the current one is.
    // Without a SoundsPlay on the same object the tour ends before its first clip.
    Routine Tour() {
        auto* forwarder = GetComponent<SoundsPlay>();
        for (const auto& clip : art::SoundCatalogue::Get().All()) {
            if (!forwarder) co_return;
            Log("Gallery plays " + clip->name);
            forwarder->PlaySound(clip->name);
            co_await Wait(0.15f);
        }
    }
};

struct Cell {
    std::string sprite;
    std::string label;
};

// Draws a heading 18 high and one centred line of square cells under it, then leaves y where the
// next row starts. A labelHeight of 0 leaves the labels out, and the row closes up by that much.
void AddRow(GameObject& canvas, float& y, const std::string& heading, const std::vector<Cell>& cells,
            float cellSize, float labelHeight) {
    MakeLabel(canvas, heading, heading, UIAnchor::TopLeft, {12, y}, {516, 18}, 14, palette::kAccent)
        .alignment = TextAlign::MiddleLeft;
    y += 18;
    const float gap = 2.0f;
    // The last cell has no gap after it. Nine cells of 54 take 9 * 56 - 2 = 502 of the canvas
    // width of 540, so the row starts at x = 19.
    const float rowWidth = cells.size() * (cellSize + gap) - gap;
    float x = (540.0f - rowWidth) * 0.5f;
    for (const auto& c : cells) {
        MakeImage(canvas, c.sprite, c.sprite, UIAnchor::TopLeft, {x, y}, {cellSize, cellSize});
        if (labelHeight > 0) {
            auto& l = MakeLabel(canvas, c.sprite + "_label", c.label, UIAnchor::TopLeft, {x, y + cellSize},
                                {cellSize, labelHeight}, 9);
            l.shadow = false;
            l.bold = false;
            l.wrap = false;
            // Sprite names can be wider than their cell; with wrapping off, the text may shrink
            // from 9 down to 6 to stay on its single line.
            l.bestFit = true;
            l.minFontSize = 6;
        }
        x += cellSize + gap;
    }
    // A row takes 18 + cellSize + labelHeight + 4 in all: 88 for cells of 54 with labels of 12,
    // and 60 for the unlabelled pop rows.
    y += cellSize + labelHeight + 4;
}

}  // namespace

void BuildGalleryScene() {
    World& w = World::Get();
    GameObject& cam = w.CreateObject("Main Camera");
    cam.AddComponent<Camera>();
    GameObject& bg = w.CreateObject("Background");
    bg.AddComponent<SpriteRenderer>(art::ArtCatalogue::Get().Find("background"), -100);

    GameObject& canvas = MakeCanvas("GalleryCanvas", 0);
    float y = 8.0f;
    MakeLabel(canvas, "Title", "Bubbles - art gallery", UIAnchor::TopLeft, {0, y}, {540, 34}, 26,
              palette::kText);
    y += 38;

    std::vector<Cell> bubbles;
    for (int k = 0; k < 6; ++k) bubbles.push_back({art::BubbleSpriteName(k), art::BubbleSpriteName(k)});
    bubbles.push_back({"star_bubble", "star_bubble"});
    bubbles.push_back({"bomb", "bomb"});
    bubbles.push_back({"bubble_highlight", "highlight"});
    AddRow(canvas, y, "Bubbles, star, bomb, highlight", bubbles, 54, 12);

    for (int k = 0; k < 6; ++k) {
        // Each colour gets one row of twelve frames, 12 * 40 - 2 = 478 wide. The labels stay empty
        // because these rows pass a label height of 0.
        std::vector<Cell> pops;
        for (int i = 0; i < 6; ++i) pops.push_back({art::BubblePopSpriteName(k, i), ""});
        for (int i = 0; i < 6; ++i) pops.push_back({art::FigurePopSpriteName(k, i), ""});
        AddRow(canvas, y, art::BubbleSpriteName(k) + ": pop 0-5, figure pop 0-5", pops, 38, 0);
    }
    std::vector<Cell> bombPops;
    for (int i = 0; i < 6; ++i)
        bombPops.push_back({"bomb_pop_" + std::to_string(i), "bomb_pop_" + std::to_string(i)});
    AddRow(canvas, y, "Bomb pop", bombPops, 50, 12);

    std::vector<Cell> profile;
    for (int i = 0; i < 5; ++i)
        profile.push_back({"avatar_" + std::to_string(i), "avatar_" + std::to_string(i)});
    for (int i = 0; i < 4; ++i) profile.push_back({"rank_" + std::to_string(i), "rank_" + std::to_string(i)});
    AddRow(canvas, y, "Avatars and rank badges", profile, 54, 12);

    // Twelve pictures of 60 would need 742 in one row, more than the 540 available, so they are
    // split into two rows of six, 370 wide each.
    std::vector<Cell> controls, pieces;
    for (const char* n : {"panel", "button", "button_pressed", "input_field", "slider_track", "slider_fill"})
        controls.push_back({n, n});
    for (const char* n : {"slider_knob", "toggle_on", "toggle_off", "icon_clock", "icon_star", "background"})
        pieces.push_back({n, n});
    AddRow(canvas, y, "Interface", controls, 60, 12);
    AddRow(canvas, y, "Interface pieces and background", pieces, 60, 12);

    GameObject& tour = w.CreateObject("SoundTour");
    // GallerySoundTour looks this component up with GetComponent, so the two have to share one
    // object.
    tour.AddComponent<SoundsPlay>();
    tour.AddComponent<GallerySoundTour>();
}

}  // namespace app
