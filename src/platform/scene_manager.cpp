#include "platform/scene_manager.h"

#include <algorithm>
#include <utility>

#include "platform/log.h"
#include "platform/state_output.h"
#include "platform/world.h"

namespace platform {
namespace {
struct Entry {
    std::string name;
    SceneBuilder builder;
};
std::vector<Entry>& Registry() {
    static std::vector<Entry> r;
    return r;
}
SceneInfo active;
bool activating = false;
int queuedIndex = -1;
std::vector<std::shared_ptr<AsyncOperation>> asyncOps;

int IndexOf(const std::string& name) {
    const auto& r = Registry();
    for (size_t i = 0; i < r.size(); ++i)
        if (r[i].name == name) return static_cast<int>(i);
    return -1;
}

// Background loads advance once per frame through a tiny component-free hook on the world's frame.
struct AsyncTicker : WorldSystem {
    void Render() override { SceneManager::TickAsync(); }
    void OnWorldReset() override {
        asyncOps.clear();
        active = {};
    }
};
AsyncTicker ticker;
void EnsureTicker() { World::Get().AddSystem(&ticker); }
}  // namespace

int SceneManager::Register(const std::string& name, SceneBuilder builder) {
    EnsureTicker();
    const int existing = IndexOf(name);
    if (existing >= 0) {
        Registry()[existing].builder = std::move(builder);
        return existing;
    }
    Registry().push_back({name, std::move(builder)});
    return static_cast<int>(Registry().size()) - 1;
}

void SceneManager::ClearRegistry() {
    Registry().clear();
    asyncOps.clear();
    active = {};
}

int SceneManager::SceneCount() { return static_cast<int>(Registry().size()); }
bool SceneManager::Exists(const std::string& name) { return IndexOf(name) >= 0; }

SceneInfo SceneManager::GetSceneByBuildIndex(int index) {
    if (index < 0 || index >= SceneCount()) return {};
    return {Registry()[index].name, index};
}

void SceneManager::Activate(int index) {
    // A load asked for while a scene is unloaded or built (from a builder, Awake or OnDestroy) follows
    // this one; running it nested would free objects the outer pass is still walking.
    if (activating) {
        queuedIndex = index;
        return;
    }
    activating = true;
    struct Done {
        ~Done() {
            activating = false;
            queuedIndex = -1;
        }
    } done;
    World& w = World::Get();
    for (int next = index; next >= 0; next = std::exchange(queuedIndex, -1)) {
        w.UnloadSceneObjects();
        active = {Registry()[next].name, next};
        StateOutput::Emit({{"event", "scene"}, {"name", active.name}});
        w.BeginSceneBuild();
        // A copy: a builder may register scenes.
        SceneBuilder builder = Registry()[next].builder;
        if (builder) builder();
        w.EndSceneBuild();
    }
}

bool SceneManager::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        return false;
    }
    World& w = World::Get();
    if (w.phase() == FramePhase::Idle) {
        Activate(buildIndex);
        return true;
    }
    w.SetPendingSceneChange([buildIndex] { Activate(buildIndex); });
    return true;
}

bool SceneManager::LoadScene(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return false;
    }
    return LoadScene(index);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        return false;
    }
    EnsureTicker();
    // Inside a frame the objects being updated must survive it, so the change waits for its end.
    if (World::Get().phase() != FramePhase::Idle) return LoadScene(index);
    Activate(index);
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncOperation>();
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        LogError("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded");
        op->done_ = true;
        return op;
    }
    EnsureTicker();
    op->sceneIndex_ = buildIndex;
    asyncOps.push_back(op);
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    const int index = IndexOf(name);
    if (index < 0) {
        LogError("Scene '" + name + "' couldn't be loaded because it has not been added to the build");
        auto op = std::make_shared<AsyncOperation>();
        op->done_ = true;
        return op;
    }
    return LoadSceneAsync(index);
}

void SceneManager::TickAsync() {
    if (asyncOps.empty()) return;
    // Builders run on the main thread, so "background" loading spreads the wait over frames and holds
    // activation back until it is allowed. A load held back for good (a pre-load nobody releases) does
    // not stand in the way of the ones after it.
    for (auto it = asyncOps.begin(); it != asyncOps.end(); ++it) {
        auto op = *it;
        if (op->progress_ < 0.9f) {
            op->progress_ = std::min(0.9f, op->progress_ + 0.3f);
            continue;
        }
        if (!op->allowSceneActivation) continue;
        asyncOps.erase(it);
        const int index = op->sceneIndex_;
        World::Get().SetPendingSceneChange([op, index] {
            Activate(index);
            op->progress_ = 1.0f;
            op->done_ = true;
        });
        return;
    }
}

SceneInfo SceneManager::GetActiveScene() { return active; }

}  // namespace platform
