/*
 * Applies a downward force of 100 on the first press; isMoving blocks later ones, even without a
 * body.
 */
#include "shell/test.h"

#include "platform/input.h"
#include "platform/rigidbody2d.h"

namespace shell {

void Test::Update() {
    if (!platform::Input::GetMouseButton(0) || isMoving) return;
    isMoving = true;
    if (auto* body = GetComponent<platform::Rigidbody2D>()) body->AddForce({0.0f, -100.0f});
}

}  // namespace shell
