/*
 * Builds a small physics scene: a static floor, a dynamic ball whose centre starts six units above
 * the floor's, and a button back to the menu. The scene controller is added first because the
 * button needs it.
 */
#include "app/physics_test_scene.h"

#include "app/art/art_catalogue.h"
#include "app/match_hud.h"
#include "app/menu_ui.h"
#include "app/ui_factory.h"
#include "platform/camera.h"
#include "platform/collider2d.h"
#include "platform/rigidbody2d.h"
#include "platform/sprite_renderer.h"
#include "platform/world.h"
#include "shell/app_scene_controller.h"
#include "shell/test.h"

namespace app {

using namespace platform;

void BuildPhysicsTestScene(const SceneContext& /*context*/) {
    World& w = World::Get();
    GameObject& shellRoot = BuildSceneBackdrop();
    auto& scenes = shellRoot.AddComponent<shell::AppSceneController>();

    GameObject& floor = w.CreateObject("Floor");
    floor.SetPosition({0.0f, -4.0f});
    floor.AddComponent<Rigidbody2D>(RigidbodyType2D::Static);
    floor.AddComponent<BoxCollider2D>(Vec2{10.0f, 0.5f});

    GameObject& ball = w.CreateObject("Ball");
    ball.SetPosition({0.0f, 2.0f});
    ball.AddComponent<SpriteRenderer>(art::ArtCatalogue::Get().Find("bubble_2"), 0);
    ball.AddComponent<Rigidbody2D>(RigidbodyType2D::Dynamic);
    ball.AddComponent<CircleCollider2D>(0.5f);
    // Sits on the ball's own object, next to the body it is meant to push.
    ball.AddComponent<shell::Test>();

    GameObject& canvas = MakeCanvas("Ui", 5);
    MakeSceneButton(canvas, scenes, "Menu", "Menu", "Menu", {0, 400}, {260, 76});
    // Stays last, since only buttons that already exist get the click sound.
    HookButtonSounds(shellRoot);
}

}  // namespace app
