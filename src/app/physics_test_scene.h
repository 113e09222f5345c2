#pragma once
// The developer scene "PhysicsTest": a bubble on a floor that the first press pushes down once.
namespace app {
void BuildPhysicsTestScene();
}
