#pragma once
// The art and sound gallery: every sprite with its name, and every sound played once.
namespace app {
void BuildGalleryScene();
}
