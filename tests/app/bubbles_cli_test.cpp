// The executable as tools drive it: headless runs, screenshots, state lines and option errors.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>

#include "cli_runner.h"

namespace {

using testing_support::RunBubbles;
using testing_support::RunResult;

int DistinctColours(const std::string& png) {
    SDL_Surface* s = IMG_Load(png.c_str());
    if (!s) return 0;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    std::set<uint32_t> colours;
    const auto* px = static_cast<const uint32_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; y += 7)
        for (int x = 0; x < rgba->w; x += 7) colours.insert(px[y * (rgba->pitch / 4) + x] & 0xF0F0F0F0u);
    SDL_FreeSurface(rgba);
    return static_cast<int>(colours.size());
}

}  // namespace

TEST(BubblesCliTest, GalleryScreenshotShowsTheArt) {
    testing_support::TempDir dir;
    const std::string png = dir / "gallery.png";
    const RunResult r = RunBubbles("--headless --scene Gallery --frames 60 --screenshot " + png, dir);
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_GT(DistinctColours(png), 200);
}

TEST(BubblesCliTest, BadOptionsExitWithCodeTwo) {
    testing_support::TempDir dir;
    for (const char* args :
         {"--frames x", "--scene Nowhere", "--headless --board 0:0", "--taps \"1;2\"", "--wat"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(RunBubbles(args, dir).exitCode, 2);
    }
}

TEST(BubblesCliTest, ScriptedTapsPopAGroupAndReportTheSettledBoard) {
    struct Case {
        const char* scene;
        const char* board;
        const char* taps;
        const char* lastLine;
    };
    const Case cases[] = {
        // Two reds over two blues: select the reds, pop them; the blues stay, the top row empties.
        {"TapGame", "0:0=0;0:1=0;1:0=3;1:1=3;", "0,0 0,0",
         "{\"board\":\"0:0=-1;0:1=-1;1:0=3;1:1=3;\",\"columns\":2,\"event\":\"settled\",\"rows\":2,\"score\":"
         "40}"},
        // The emptied middle column closes: the left column moves right.
        {"TapGameColumns", "0:0=1;0:1=2;0:2=3;1:0=1;1:1=2;1:2=3;", "1,0 1,0",
         "{\"board\":\"0:0=-1;0:1=1;0:2=3;1:0=-1;1:1=1;1:2=3;\",\"columns\":3,\"event\":\"settled\",\"rows\":"
         "2,"
         "\"score\":40}"},
        // A lone bubble is not selected: nothing changes.
        {"TapGame", "0:0=1;0:1=2;", "0,0 0,0",
         "{\"board\":\"0:0=1;0:1=2;\",\"columns\":2,\"event\":\"settled\",\"rows\":1,\"score\":0}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.board);
        testing_support::TempDir dir;
        const RunResult r = RunBubbles(std::string("--headless --scene ") + c.scene +
                                           " --seed 1 --refill off --unlimited-time --board \"" + c.board +
                                           "\" --taps \"" + c.taps + "\" --print-state",
                                       dir);
        ASSERT_EQ(r.exitCode, 0);
        const auto lastStart = r.out.rfind('{');
        ASSERT_NE(lastStart, std::string::npos) << r.out;
        EXPECT_EQ(r.out.substr(lastStart), std::string(c.lastLine) + "\n") << r.out;
    }
}

TEST(BubblesCliTest, SameSeedGivesTheSameAutoplay) {
    testing_support::TempDir dir;
    const std::string args = "--headless --scene TapGameColumns --seed 5 --autoplay random --print-state";
    const RunResult a = RunBubbles(args, dir);
    const RunResult b = RunBubbles(args, dir);
    ASSERT_EQ(a.exitCode, 0);
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("{\"event\":\"end\""), std::string::npos);
}
