/*
 * Keeps the enabled cameras in a list sorted by creation serial and turns a camera's position and
 * size into the plain numbers of a CameraView. OnEnable and OnDisable maintain the list, main()
 * picks from it, and both View() and the default view go through ViewFor, so they follow the
 * current screen size.
 */
#include "platform/camera.h"

#include <algorithm>

#include "platform/screen.h"
#include "platform/serial.h"

namespace platform {
namespace {

struct Entry {
    std::uint64_t serial;
    Camera* camera;
};

// Enabled cameras on active objects, kept in creation order.
std::vector<Entry>& Enabled() {
    static std::vector<Entry> list;
    return list;
}

CameraView ViewFor(Vec2 center, float orthographicSize) {
    CameraView v;
    v.center = center;
    v.screenWidth = static_cast<float>(Screen::width());
    v.screenHeight = static_cast<float>(Screen::height());
    // Keeps the division below finite for a zero or negative size. A height of 960 with size 5
    // gives 960 / 10 = 96 pixels per unit.
    const float size = orthographicSize > 1e-4f ? orthographicSize : 1e-4f;
    v.pixelsPerUnit = v.screenHeight / (2.0f * size);
    return v;
}

}  // namespace

CameraView CameraView::Default() { return ViewFor({}, 5.0f); }

Camera::Camera() : serial_(NextSerial()) {}

// The list holds raw pointers, so a camera must leave it before its memory goes.
Camera::~Camera() { OnDisable(); }

Camera* Camera::main() {
    for (const Entry& e : Enabled())
        if (e.camera->isActiveAndEnabled() && !e.camera->IsDestroyed()) return e.camera;
    return nullptr;
}

CameraView Camera::View() const { return ViewFor(gameObject().position(), orthographicSize); }

float Camera::aspect() const { return Screen::width() / static_cast<float>(Screen::height()); }

Vec2 Camera::viewSizeWorld() const { return {2.0f * orthographicSize * aspect(), 2.0f * orthographicSize}; }

void Camera::OnEnable() {
    auto& list = Enabled();
    // Enabling twice must not add a second entry.
    if (std::any_of(list.begin(), list.end(), [this](const Entry& e) { return e.camera == this; })) return;
    // A camera enabled again returns to its place by serial: 2 goes between 1 and 3, not to the
    // end.
    list.insert(std::upper_bound(list.begin(), list.end(), serial_,
                                 [](std::uint64_t s, const Entry& e) { return s < e.serial; }),
                Entry{serial_, this});
}

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [this](const Entry& e) { return e.camera == this; }),
               list.end());
}

void Camera::OnDestroy() { OnDisable(); }

}  // namespace platform
