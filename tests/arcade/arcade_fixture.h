#pragma once
// An arcade match in a clean world, without the scene's art: a field laid out from text, the controller
// with its generator, and helpers that land bubbles as a shot's flight does and read the field back.
#include <gtest/gtest.h>

#include <string>

#include "../i18n/shell_fixture.h"
#include "arcade/bubble_generator.h"
#include "arcade/field_text.h"
#include "arcade/game_controller.h"
#include "arcade/game_field.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/world.h"

class ArcadeTest : public ShellTest {
  protected:
    arcade::GameController* controller = nullptr;
    arcade::GameField* field = nullptr;
    arcade::BubbleGenerator* generator = nullptr;
    int ends = 0;

    static platform::Template PlainBubble() {
        return [](platform::GameObject& o) {
            o.AddComponent<arcade::Bubble>();
            auto& body = o.AddComponent<platform::Rigidbody2D>();
            body.gravityScale = 0.0f;
            o.AddComponent<platform::CircleCollider2D>(0.18f, platform::Vec2{0.2f, -0.2f});
        };
    }

    // Builds the match and runs its first frame (the controller's start). fieldText lists the bubbles,
    // as the scripted runs take it; cells not named are empty.
    void Build(const std::string& fieldText, bool periodic = false, int tickDownSec = 5) {
        platform::World& w = world();
        platform::GameObject& root = w.CreateObject("GameField");
        field = &root.AddComponent<arcade::GameField>();
        field->_gameFieldRoot = &root;
        generator = &w.CreateObject("BubbleGenerator").AddComponent<arcade::BubbleGenerator>();
        generator->_rootGameField = &root;
        generator->_bubblePrefab = PlainBubble();
        generator->seed = 1;
        generator->_bombPercent = 0.0f;
        platform::GameObject& spawn = w.CreateObject("Spawn");
        spawn.SetPosition({1.0f, -5.0f});
        controller = &w.CreateObject("GameController").AddComponent<arcade::GameController>();
        controller->_gameField = field;
        controller->_bubbleGenerator = generator;
        controller->_spawnPoint = &spawn;
        controller->_tickDown = tickDownSec;
        controller->periodic = periodic;
        const arcade::FieldTextResult parsed = arcade::ParseFieldText(fieldText);
        ASSERT_EQ(parsed.error, "");
        controller->presetField = parsed.bubbles;
        controller->OnEndGame.Add(this, "count", [this] { ++ends; });
        w.RunFrame();
    }

    // The field takes a bubble the way a shot's flight hands it over: placed with the removal rules.
    arcade::Bubble* Land(arcade::Point cell, int kind, bool bomb = false) {
        arcade::Bubble* b = generator->Create(static_cast<arcade::BubbleType>(kind), bomb);
        field->SetBubble(cell, b, true);
        return b;
    }

    // The occupied cells only, "{row}:{column}={kind};" in field order.
    std::string Occupied() const {
        const std::string text = arcade::FieldText(*field);
        std::string out;
        size_t pos = 0;
        while (pos < text.size()) {
            const size_t end = text.find(';', pos);
            const std::string item = text.substr(pos, end - pos + 1);
            if (item.find("=-1") == std::string::npos) out += item;
            pos = end + 1;
        }
        return out;
    }
};
