#pragma once
// A clean world drawing headless into the off-screen surface, with input, UI events and the renderer
// hooked in; plus small helpers to make sprites and read pixels back.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include "platform/image.h"
#include "platform/input.h"
#include "platform/renderer.h"
#include "platform/ui/ui_event_system.h"
#include "platform/video.h"
#include "world_fixture.h"

class RenderTest : public WorldTest {
  protected:
    void SetUp() override {
        WorldTest::SetUp();
        platform::VideoOptions options;
        options.headless = true;
        ASSERT_TRUE(platform::Video::Init(options));
        platform::UIEventSystem::Install();
        platform::Renderer::Install();
    }
    void TearDown() override {
        WorldTest::TearDown();
        platform::Renderer::Uninstall();
        platform::UIEventSystem::Uninstall();
        platform::Input::Uninstall();
        platform::Input::Clear();
        platform::Video::Shutdown();
    }

    // The last drawn frame.
    platform::Image Frame() {
        platform::Image img;
        EXPECT_TRUE(platform::Video::ReadFrame(img));
        return img;
    }
};

// A w x h picture of one colour.
inline platform::SpriteRef SolidSprite(int w, int h, platform::Rgba c, float pixelsPerUnit = 100.0f) {
    auto image = std::make_shared<platform::Image>(w, h);
    for (auto& p : image->pixels) p = c;
    auto sprite = std::make_shared<platform::Sprite>();
    sprite->name = "solid";
    sprite->image = image;
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

inline bool Near(platform::Rgba a, platform::Rgba b, int tolerance = 8) {
    auto d = [](int x, int y) { return x > y ? x - y : y - x; };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

namespace platform {
// Lets assertions print pixels.
inline std::ostream& operator<<(std::ostream& os, const Rgba& c) {
    return os << "rgba(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}
}  // namespace platform
