#pragma once
// The developer scene "PhysicsTest": a bubble on a floor that the first press pushes down once.
#include "app/scene_context.h"

namespace app {
void BuildPhysicsTestScene(const SceneContext& context);
}
