// Frames drawn only where they changed show the same pixels as frames drawn whole: scripted runs of the
// tap game (pops and falls), the gun game (aim line, shots) and the arcade (the next-row bar, shots) are
// played twice, once with damage tracking and once without, and compared frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "../board/board_fixture.h"
#include "app/command_line.h"
#include "app/scene_registry.h"
#include "platform/image.h"
#include "platform/renderer.h"
#include "platform/screen.h"
#include "platform/ui/ui_event_system.h"
#include "platform/video.h"

using namespace platform;

namespace {

struct Script {
    const char* name;
    const char* scene;
    app::CommandLine options;
    int frames;
};
[[maybe_unused]] void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

std::uint64_t Fingerprint(const Image& image) {
    // FNV-1a over every byte: equal pictures, equal prints; one changed pixel changes it.
    std::uint64_t h = 1469598103934665603ull;
    for (const Rgba& p : image.pixels)
        for (const std::uint8_t byte : {p.r, p.g, p.b, p.a}) {
            h ^= byte;
            h *= 1099511628211ull;
        }
    return h;
}

Script TapGame() {
    Script s{"TapGamePopsAndFalls", "TapGame", {}, 420};
    s.options.refill = "on";
    s.options.autoplay = "best";
    return s;
}

Script GunGame() {
    Script s{"GunGameShots", "GunGame", {}, 600};
    s.options.descent = "on";
    s.options.aims = "0.3,0 -2.6,0 1.5,1 -0.5,2 2.6,0 0,3";
    return s;
}

Script Arcade() {
    Script s{"ArcadeBarAndShots", "Arcade", {}, 600};
    s.options.periodic = "on";
    s.options.aims = "0.5,2 -1,2 1.2,3 -0.3,1";
    return s;
}

// The box of the pixels that differ and the largest difference, for the failure message.
std::string WhereTheyDiffer(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return "in size";
    int x0 = a.width, y0 = a.height, x1 = -1, y1 = -1, most = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const Rgba p = a.At(x, y), q = b.At(x, y);
            const int d = std::max(
                {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b), std::abs(p.a - q.a)});
            if (d == 0) continue;
            most = std::max(most, d);
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return "only between runs";
    return "in x " + std::to_string(x0) + ".." + std::to_string(x1) + ", y " + std::to_string(y0) + ".." +
           std::to_string(y1) + " by up to " + std::to_string(most);
}

class PartialRedraw : public BoardTest, public ::testing::WithParamInterface<Script> {
  protected:
    struct Run {
        std::vector<std::uint64_t> frames;
        std::uint64_t presented = 0;
        std::uint64_t pixels = 0;
    };

    // keep: a frame (from 0) whose picture is kept in kept.
    Run Play(const Script& script, DamageTracking mode, int keep = -1, Image* kept = nullptr) {
        World::Reset();
        SceneManager::ClearRegistry();
        bubbles::MatrixStatic::ResetState();
        Prefs::DeleteAll();
        Random::Seed(7);
        VideoOptions video;
        video.headless = true;
        EXPECT_TRUE(Video::Init(video));
        UIEventSystem::Install();
        Renderer::Install();
        Renderer::SetDamageTracking(mode);
        app::CommandLine o = script.options;
        o.headless = true;
        o.seed = 7;
        app::RegisterScenes({o, 7});
        app::StartFirstScene(script.scene);
        Run run;
        const std::uint64_t presented = Renderer::presentedFrameCount();
        const std::uint64_t pixels = Renderer::presentedPixelCount();
        Image frame;
        for (int i = 0; i < script.frames; ++i) {
            World::Get().RunFrame();
            EXPECT_TRUE(Video::ReadFrame(frame));
            run.frames.push_back(Fingerprint(frame));
            if (i == keep && kept) *kept = frame;
        }
        run.presented = Renderer::presentedFrameCount() - presented;
        run.pixels = Renderer::presentedPixelCount() - pixels;
        World::Reset();
        SceneManager::ClearRegistry();
        Renderer::SetDamageTracking(DamageTracking::Auto);
        Renderer::Uninstall();
        UIEventSystem::Uninstall();
        Video::Shutdown();
        return run;
    }
};

}  // namespace

TEST_P(PartialRedraw, ShowsTheSamePixelsAsWholeFramesFrameByFrame) {
    const Run whole = Play(GetParam(), DamageTracking::Reference);
    const Run partial = Play(GetParam(), DamageTracking::On);
    ASSERT_EQ(whole.frames.size(), partial.frames.size());
    for (std::size_t i = 0; i < whole.frames.size(); ++i) {
        if (whole.frames[i] == partial.frames[i]) continue;
        Image a, b;
        Play(GetParam(), DamageTracking::Reference, static_cast<int>(i), &a);
        Play(GetParam(), DamageTracking::On, static_cast<int>(i), &b);
        FAIL() << "frame " << i + 1 << " differs " << WhereTheyDiffer(a, b);
    }
    EXPECT_EQ(whole.presented, partial.presented) << "damage tracking changed which frames are shown";
    // The run must have drawn parts of frames, or it proved nothing.
    const std::uint64_t screen = static_cast<std::uint64_t>(Screen::width()) * Screen::height();
    EXPECT_EQ(whole.pixels, whole.presented * screen);
    EXPECT_LT(partial.pixels * 2, whole.pixels) << "most frames were drawn whole";
}

INSTANTIATE_TEST_SUITE_P(ScriptedRuns, PartialRedraw, ::testing::Values(TapGame(), GunGame(), Arcade()),
                         [](const auto& info) { return std::string(info.param.name); });
