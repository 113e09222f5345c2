/*
 * Builds one static table of scenes and serves it three ways: as builders registered with
 * SceneManager, as name lists, and as the rules for checking a run's options before it starts.
 * Each registered closure keeps its own copy of the context and a build counter, and reports to
 * ReplaySession before calling the builder. Validation follows the table's leadsTo links, so an
 * option counts as used when a scene further along the run reads it. StartFirstScene loads by
 * name, so RegisterScenes has to run before it.
 */
#include "app/scene_registry.h"

#include <algorithm>
#include <memory>
#include <set>

#include "app/ai_game_scene.h"
#include "app/arcade_scene.h"
#include "app/first_scene.h"
#include "app/gallery_scene.h"
#include "app/gun_tutorial_scene.h"
#include "app/gungame_scenes.h"
#include "app/menu_scene.h"
#include "app/online_scenes.h"
#include "app/physics_test_scene.h"
#include "app/replay_session.h"
#include "app/signin_scene.h"
#include "app/tapgame_scenes.h"
#include "app/tutorial_scenes.h"
#include "platform/scene_manager.h"

namespace app {

using platform::SceneManager;

namespace {

using Validator = SceneEntry::Validator;

// Shared by TapGame, TapGameColumns and AiGame: an option added here is accepted for all three,
// and for the scenes that lead to them.
const std::vector<std::string> kTapGameOptions = {"--mode",   "--motion",         "--board",   "--taps",
                                                  "--refill", "--unlimited-time", "--autoplay"};

const std::vector<std::string> kOnlineOptions = {"--server", "--wait", "--board-wait"};
// Shorter than the tap game's list, yet --taps still passes for OnlineGame: it leads to
// Matchmaking, which leads to AiGame, and that one reads it.
const std::vector<std::string> kOnlineGameOptions = {"--mode", "--motion", "--board", "--autoplay",
                                                     "--board-wait"};
const std::vector<std::string> kGunGameOptions = {"--board", "--aims", "--descent"};

// One line per scene, in build order; a new scene adds its line here (see SceneEntry). The way back to
// the menu from a game is not listed: options given for a game are not meant for the games after it.
const std::vector<SceneEntry>& Scenes() {
    // Static because Find and Reachable hand out pointers into it. The entries copy the option
    // lists above, so the first call must come after those are initialised.
    static const std::vector<SceneEntry> scenes = {
        {"First", BuildFirstScene, {}, {"SignIn"}},
        {"SignIn", BuildSignInScene, {}, {"Menu"}},
        {"Menu",
         BuildMenuScene,
         {"--developer"},
         {"TapGame", "TapGameColumns", "Daily", "TapTutorial", "GunGame", "GunTutorial", "Arcade", "AiGame",
          "Matchmaking", "MatchmakingClassic", "PhysicsTest"}},
        {"TapGame", BuildTapGameScene, kTapGameOptions, {}, ValidateTapGameOptions},
        {"TapGameColumns", BuildTapGameColumnsScene, kTapGameOptions, {}, ValidateTapGameOptions},
        {"Daily", BuildDailyScene, {"--autoplay"}, {}},
        {"TapTutorial", BuildTapTutorialScene, {}, {"TapGame"}},
        {"GunTutorial", BuildGunTutorialScene, {}, {"GunGame"}},
        {"PhysicsTest", BuildPhysicsTestScene, {}, {}},
        {"Gallery", [](const SceneContext&) { BuildGalleryScene(); }, {}, {}},
        {"AiGame", BuildAiGameScene, kTapGameOptions, {}, ValidateTapGameOptions},
        {"Matchmaking", BuildMatchmakingScene, kOnlineOptions, {"OnlineGame", "AiGame"}},
        {"MatchmakingClassic", BuildMatchmakingClassicScene, kOnlineOptions, {"OnlineGame", "AiGame"}},
        {"OnlineGame", BuildOnlineGameScene, kOnlineGameOptions, {"Matchmaking"}, ValidateTapGameOptions},
        {"GunGame", BuildGunGameScene, kGunGameOptions, {}, ValidateGunGameOptions},
        {"Arcade", BuildArcadeScene, {"--field", "--aims", "--periodic"}, {}, ValidateArcadeOptions},
    };
    return scenes;
}

// The first entry with the name wins, so names must be unique in a table. The pointer is valid
// only as long as the table passed in.
const SceneEntry* Find(const std::vector<SceneEntry>& scenes, const std::string& name) {
    for (const SceneEntry& e : scenes)
        if (name == e.name) return &e;
    return nullptr;
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The scene and every scene a run can go on to from it, in the table's order.
std::vector<const SceneEntry*> Reachable(const std::vector<SceneEntry>& scenes, const std::string& target) {
    // Names already visited. Without this set the walk would never end, as Matchmaking and
    // OnlineGame lead to each other.
    std::set<std::string> seen;
    std::vector<std::string> todo = {target};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        const SceneEntry* e = Find(scenes, name);
        // Skips a leadsTo name that the table lacks as well as a repeated one; insert reports
        // false for the latter.
        if (!e || !seen.insert(name).second) continue;
        todo.insert(todo.end(), e->leadsTo.begin(), e->leadsTo.end());
    }
    // A second pass over the table, so the order of the result, and with it which check fails
    // first, does not depend on the walk.
    std::vector<const SceneEntry*> out;
    for (const SceneEntry& e : scenes)
        if (seen.contains(e.name)) out.push_back(&e);
    return out;
}

}  // namespace

void RegisterScenes(const SceneContext& context) {
    for (const SceneEntry& e : Scenes()) {
        // The counter sits behind a shared pointer so that copies of the closure count together,
        // and so the closure can change it without being mutable.
        SceneManager::Register(e.name, [name = std::string(e.name), build = e.build, context,
                                        builds = std::make_shared<int>(0)] {
            SceneContext c = context;
            // With sceneBuildsBefore at 2, this scene's first build gets 2 and its next gets 3.
            // Each scene counts separately.
            c.builtBefore = context.options.sceneBuildsBefore + (*builds)++;
            ReplaySession::OnSceneBuild(name, c);
            build(c);
        });
    }
}

std::string DefaultSceneName() { return "First"; }

namespace {
std::vector<std::string> NamesOf(const std::vector<SceneEntry>& scenes) {
    std::vector<std::string> names;
    for (const SceneEntry& e : scenes) names.emplace_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
}
}  // namespace

std::vector<std::string> SceneNames() { return NamesOf(Scenes()); }

std::string ValidateSceneOptions(const std::string& target, const CommandLine& options) {
    return ValidateSceneOptions(Scenes(), target, options);
}

// Stops at the first problem: an unknown scene, then an unused option in the order given, then a
// failed value check.
std::string ValidateSceneOptions(const std::vector<SceneEntry>& scenes, const std::string& target,
                                 const CommandLine& options) {
    // Without this, an unknown scene given no options would pass, since Reachable would return
    // nothing and both loops below would have nothing to refuse.
    if (!Find(scenes, target))
        return "unknown scene '" + target + "' (scenes: " + JoinNames(NamesOf(scenes)) + ")";
    const std::vector<const SceneEntry*> reachable = Reachable(scenes, target);
    for (const std::string& given : options.given) {
        if (IsCommonOption(given)) continue;
        // --descent passes for GunTutorial, which leads to GunGame, but for TapGame it is refused
        // as "only by GunGame".
        const bool used = std::any_of(reachable.begin(), reachable.end(), [&](const SceneEntry* e) {
            return std::find(e->options.begin(), e->options.end(), given) != e->options.end();
        });
        if (used) continue;
        // Searches the whole table, not just the reachable scenes, to tell the user where the
        // option belongs. An option no scene reads gets the message without the bracketed part.
        std::vector<std::string> users;
        for (const SceneEntry& e : scenes)
            if (std::find(e.options.begin(), e.options.end(), given) != e.options.end())
                users.emplace_back(e.name);
        return given + " is not used by scene " + target +
               (users.empty() ? std::string() : " (only by " + JoinNames(users) + ")");
    }
    // Several scenes share a validator, so the function pointers are remembered and each check
    // runs once.
    std::set<Validator> checked;
    for (const SceneEntry* e : reachable) {
        if (!e->validate || !checked.insert(e->validate).second) continue;
        if (std::string error = e->validate(options); !error.empty()) return error;
    }
    return {};
}

void StartFirstScene(const std::string& target) {
    // Set before the load, as First may be built during that call. A target of First is not passed
    // on, so it is not told to go on to itself.
    SetSceneAfterFirst(target == "First" ? "" : target);
    SceneManager::LoadSceneNow("First");
}

}  // namespace app
