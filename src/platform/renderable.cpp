/*
 * Keeps one shared list of enabled renderables; a version number moves with every real change, so
 * callers can reuse an order they sorted earlier.
 */
#include "platform/renderable.h"

#include <algorithm>

#include "platform/serial.h"

namespace platform {
namespace {

std::vector<Renderable*>& List() {
    static std::vector<Renderable*> list;
    return list;
}

std::uint64_t listVersion = 0;

void Unregister(Renderable* r) {
    auto& list = List();
    // Swap-and-pop: the draw pass sorts anyway.
    auto it = std::find(list.begin(), list.end(), r);
    // Disable, destroy and the destructor may all come here for one object; repeats change
    // nothing.
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
    ++listVersion;
}

}  // namespace

Renderable::Renderable() : serial_(NextSerial()) {}

Renderable::~Renderable() { Unregister(this); }

const std::vector<Renderable*>& Renderable::Enabled() { return List(); }

std::uint64_t Renderable::EnabledVersion() { return listVersion; }

void Renderable::OnEnable() {
    auto& list = List();
    // Unregister removes a single entry, so a duplicate would outlive the object as a dangling
    // pointer.
    if (std::find(list.begin(), list.end(), this) != list.end()) return;
    list.push_back(this);
    ++listVersion;
}

void Renderable::OnDisable() { Unregister(this); }

void Renderable::OnDestroy() { Unregister(this); }

}  // namespace platform
