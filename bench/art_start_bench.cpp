// What the first screen's art costs at start-up: each picture drawn in code, against the same picture
// read back from the cache folder a later start uses.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "app/art/bubble_art.h"
#include "app/art/canvas.h"
#include "app/art/ui_art.h"
#include "platform/image_cache.h"

namespace {

// Times the same table of named drawing functions in two ways. Each benchmark takes a table index
// as its argument and labels its row with the piece's name, so equal indexes compare directly. The
// drawing side also times the conversion to an image, while the cache side draws and stores that
// image once before its loop.
struct Piece {
    const char* name;
    std::function<art::Canvas()> draw;
};

// A piece's position is its benchmark argument: 0 is the background, 6 the clock icon.
// DenseRange(0, 6) below must change with this table, since the index is not checked.
const Piece kPieces[] = {
    {"background", [] { return art::DrawBackground(); }},
    {"bubble_0", [] { return art::DrawBubble(0); }},
    {"bubble_0_pop_2", [] { return art::DrawBubblePop(0, 2); }},
    {"bubble_highlight", [] { return art::DrawBubbleHighlight(); }},
    {"panel", [] { return art::DrawPanel(); }},
    {"button", [] { return art::DrawButton(false); }},
    {"icon_clock", [] { return art::DrawIconClock(); }},
};

void BM_DrawInCode(benchmark::State& state) {
    const Piece& piece = kPieces[state.range(0)];
    state.SetLabel(piece.name);
    for (auto _ : state) benchmark::DoNotOptimize(piece.draw().ToImage());
}

void BM_ReadFromCache(benchmark::State& state) {
    const Piece& piece = kPieces[state.range(0)];
    state.SetLabel(piece.name);
    char dir[] = "/tmp/bubbles-art-bench-XXXXXX";
    // mkdtemp writes the folder's name over the X's, so dir has to be a writable array.
    if (!mkdtemp(dir)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const platform::ImageCache cache(dir);
    cache.Store(piece.name, piece.draw().ToImage());
    for (auto _ : state) {
        platform::Image image;
        if (!cache.Load(piece.name, image)) state.SkipWithError("cache miss");
        benchmark::DoNotOptimize(image);
    }
    // std::remove deletes a folder only when it is empty, so the stored picture goes first.
    std::remove(cache.PathOf(piece.name).c_str());
    std::remove(dir);
}

}  // namespace

BENCHMARK(BM_DrawInCode)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFromCache)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
