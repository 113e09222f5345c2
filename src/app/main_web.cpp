// The game in a browser page: the options come from the page's address, the stored settings live in the
// browser's IndexedDB, and the browser's animation frames drive the frame loop.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "app/frame_clock.h"
#include "app/game_app.h"
#include "app/query_args.h"
#include "platform/audio.h"
#include "platform/background_jobs.h"
#include "platform/prefs.h"
#include "platform/renderer.h"

namespace {

std::unique_ptr<app::GameRun> run;
std::string dataDir;
std::uintmax_t storedSignature = 0;

// Scripted runs play on the fixed clock as fast as the page allows.
constexpr double kScriptedFrameBudgetSec = 0.012;
// Pictures and sounds made ahead of use get what is left of a frame, and more of a resting page's time.
constexpr double kJobBudgetSec = 0.004;
constexpr double kRestingJobBudgetSec = 0.04;
// A screen that has shown nothing new for this many animation frames is looked at only every few
// frames until it changes or the player touches it: a page at rest then costs next to nothing.
constexpr int kFramesBeforeRest = 30;
constexpr int kRestingFrameMs = 100;
// A page that fell further behind lets the rest of the time go; more than the resting timer's 6 frames,
// as a browser's timers come late.
constexpr int kMaxCatchUpFrames = 9;
int framesUnchanged = 0;
bool resting = false;
std::uint64_t presentedBefore = 0;

// clang-format off: JavaScript, which the C++ formatter would break
EM_JS(char*, PageQuery, (), { return allocateUTF8(window.location.search); });

EM_JS(void, MountStorage, (const char* dir), {
    const path = UTF8ToString(dir);
    FS.mkdirTree(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(
        true, function(err) {
            if (err) console.warn("bubbles: the stored settings could not be read: " + err);
            Module["_bubbles_storage_ready"]();
        });
});

// Writes the data folder through to IndexedDB; a write during a sync is written by one more sync.
EM_JS(void, PersistStorage, (), {
    if (Module.bubblesSyncing) {
        Module.bubblesSyncAgain = true;
        return;
    }
    Module.bubblesSyncing = true;
    const done = function(err) {
        if (err) console.warn("bubbles: the settings could not be stored: " + err);
        if (Module.bubblesSyncAgain) {
            Module.bubblesSyncAgain = false;
            FS.syncfs(false, done);
        } else {
            Module.bubblesSyncing = false;
        }
    };
    FS.syncfs(false, done);
});

// Browsers keep a page's sound off until the player first touches it.
EM_JS(void, ResumeSoundOnFirstInput, (), {
    const resume = function() {
        const sdl = Module["SDL2"];
        if (sdl && sdl.audioContext && sdl.audioContext.state != "running") sdl.audioContext.resume();
    };
    [ "pointerdown", "touchend", "keydown" ].forEach(
        function(kind) { document.addEventListener(kind, resume, {capture : true, passive : true}); });
});

// Input wakes a resting page at once, so a touch is answered in the next animation frame.
EM_JS(void, WakeOnInput, (), {
    const wake = function() { Module["_bubbles_wake"](); };
    [ "pointerdown", "pointermove", "touchstart", "keydown", "wheel" ].forEach(
        function(kind) { document.addEventListener(kind, wake, {capture : true, passive : true}); });
});

EM_JS(void, ReportExit, (int code), {
    Module.bubblesExitCode = code;
    if (Module.onBubblesExit) Module.onBubblesExit(code);
});
// clang-format on

// Names, sizes and times of the stored files: what a write changes.
std::uintmax_t StorageSignature() {
    std::uintmax_t signature = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir, ec)) {
        const auto size = entry.is_regular_file(ec) ? entry.file_size(ec) : 0;
        const auto time = entry.last_write_time(ec).time_since_epoch().count();
        const auto name = std::hash<std::string>{}(entry.path().filename().string());
        signature = signature * 1000003u ^ (name + size * 31u + static_cast<std::uintmax_t>(time));
    }
    return signature;
}

void PersistIfChanged() {
    const std::uintmax_t signature = StorageSignature();
    if (signature == storedSignature) return;
    storedSignature = signature;
    PersistStorage();
}

void EndRun() {
    emscripten_cancel_main_loop();
    const int code = run->Finish();
    run.reset();
    PersistIfChanged();
    std::fprintf(stderr, "bubbles: the run ended with code %d\n", code);
    ReportExit(code);
}

void Rest(bool rest) {
    if (rest == resting) return;
    resting = rest;
    framesUnchanged = 0;
    // At rest a timer instead of every animation frame: the browser then has no frames to prepare either.
    if (rest)
        emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, kRestingFrameMs);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
}

// Counts the frames that showed nothing new, and rests or wakes the loop by them.
void FollowChanges() {
    const std::uint64_t presented = platform::Renderer::presentedFrameCount();
    const bool changed = presented != presentedBefore;
    presentedBefore = presented;
    if (changed) return Rest(false);
    if (!resting && ++framesUnchanged >= kFramesBeforeRest) Rest(true);
}

// A page's frames come at the display's rate (or the resting timer's); the game plays the whole 1/60 s
// frames the real time covered, drawing only the last.
bool PlayDueFrames() {
    static app::FrameClock clock(app::kFrameSec, kMaxCatchUpFrames);
    static const auto start = std::chrono::steady_clock::now();
    const int due =
        clock.Due(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return run->CatchUp(due);
}

void Step() {
    if (!run) return;
    const bool fast = !run->RealTime();
    if (fast) {
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                             std::chrono::duration<double>(kScriptedFrameBudgetSec));
        do {
            if (!run->Frame()) return EndRun();
        } while (std::chrono::steady_clock::now() < end);
    } else if (!PlayDueFrames()) {
        return EndRun();
    }
    platform::BackgroundJobs::RunQueued(resting ? kRestingJobBudgetSec : kJobBudgetSec);
    PersistIfChanged();
    // Only a page that draws can tell a screen at rest; a headless run keeps its pace.
    if (!fast && !run->Options().headless) FollowChanges();
}

EM_BOOL OnVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    // A hidden page stops its game and its sound where they are.
    if (event->hidden) {
        emscripten_pause_main_loop();
        platform::Audio::SetPaused(true);
        PersistIfChanged();
    } else {
        platform::Audio::SetPaused(false);
        emscripten_resume_main_loop();
    }
    return EM_FALSE;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void bubbles_wake() {
    if (run) Rest(false);
}

extern "C" EMSCRIPTEN_KEEPALIVE void bubbles_storage_ready() {
    storedSignature = StorageSignature();
    char* query = PageQuery();
    std::vector<std::string> args = app::ArgsFromQuery(query ? query : "");
    std::free(query);
    // A run that prints its events is a scripted run: on the fixed clock, off-screen, as on the desktop,
    // so that it prints the same events.
    if (std::find(args.begin(), args.end(), "--print-state") != args.end())
        args.insert(args.begin(), "--headless");
    app::RunHost host;
    host.canBlock = false;
    int code = 0;
    run = app::GameRun::Start(args, code, host);
    if (!run) {
        std::fprintf(stderr, "bubbles: the run ended with code %d\n", code);
        ReportExit(code);
        return;
    }
    ResumeSoundOnFirstInput();
    WakeOnInput();
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, OnVisibilityChange);
    emscripten_set_main_loop(Step, 0, 0);
}

int main() {
    dataDir = std::filesystem::path(platform::Prefs::DefaultPath()).parent_path().string();
    MountStorage(dataDir.c_str());
    // The runtime stays alive for the main loop, which starts once the stored settings are read.
    return 0;
}
