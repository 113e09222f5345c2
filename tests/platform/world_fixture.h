#pragma once
// A clean world on a fixed 60 Hz clock for every test.
#include <gtest/gtest.h>

#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/world.h"

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        platform::World::Reset();
        platform::SceneManager::ClearRegistry();
        platform::Time::UseFixedFrameTime(1.0f / 60.0f);
    }
    void TearDown() override {
        platform::World::Reset();
        platform::SceneManager::ClearRegistry();
    }
    platform::World& world() { return platform::World::Get(); }
};
