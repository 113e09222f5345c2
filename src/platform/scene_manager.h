#pragma once
// Scenes by name and build index. A scene is a builder function that creates its objects; loading one
// replaces every object not kept across scene changes. Changes happen at the end of the current frame.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using SceneBuilder = std::function<void()>;

struct SceneInfo {
    std::string name;
    int buildIndex = -1;
    bool IsValid() const { return buildIndex >= 0; }
};

// A background load: progress climbs to 0.9 and holds there until allowSceneActivation is set; the scene
// is then activated at the end of a frame and isDone turns true.
class AsyncOperation {
  public:
    bool allowSceneActivation = true;
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

  private:
    friend class SceneManager;
    float progress_ = 0.0f;
    bool done_ = false;
    int sceneIndex_ = -1;
};

class SceneManager {
  public:
    // Registers a scene in build order; the first registered has build index 0.
    static int Register(const std::string& name, SceneBuilder builder);
    static void ClearRegistry();
    static int SceneCount();
    static bool Exists(const std::string& name);
    static SceneInfo GetSceneByBuildIndex(int index);

    // Returns false (and logs an error) for an unknown scene.
    static bool LoadScene(const std::string& name);
    static bool LoadScene(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    // Loads at once outside a frame (start-up, tests); inside one it waits for the frame's end like
    // LoadScene.
    static bool LoadSceneNow(const std::string& name);

    static SceneInfo GetActiveScene();
    // Called by the frame loop: advances background loads.
    static void TickAsync();

  private:
    static void Activate(int index);
};

}  // namespace platform
