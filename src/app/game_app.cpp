#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "app/art/app_icon.h"
#include "app/command_line.h"
#include "app/house_ad_provider.h"
#include "app/input_script_player.h"
#include "app/online_scenes.h"
#include "app/scene_registry.h"
#include "net/auth_service.h"
#include "net/oauth/authorization_code_client.h"
#include "net/oauth/system_browser.h"
#include "platform/audio.h"
#include "platform/background_jobs.h"
#include "platform/credential_store.h"
#include "platform/frame_pacer.h"
#include "platform/image_io.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/scene_manager.h"
#include "platform/state_output.h"
#include "platform/system.h"
#include "platform/time.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/ui_event_system.h"
#include "platform/video.h"
#include "platform/world.h"
#include "shell/ad_service.h"

namespace app {
namespace {

// A headless run with no frame or time limit still ends: at most two hours of game time.
constexpr int kHeadlessFrameCap = 60 * 60 * 60 * 2;

int Fail(const std::string& message) {
    std::fprintf(stderr, "bubbles: %s\n", message.c_str());
    return 2;
}

bool ReadFile(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

// The picture is written at the very end; a path that cannot take it must fail before the run.
std::string CheckScreenshotPath(const std::string& path) {
    if (path.empty()) return {};
    const std::filesystem::path p(path);
    if (p.extension() != ".png" || p.stem().empty())
        return "--screenshot: '" + path + "' must be a file name ending in .png";
    const std::filesystem::path dir = p.parent_path().empty() ? std::filesystem::path(".") : p.parent_path();
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return "--screenshot: folder '" + dir.string() + "' does not exist";
    if (std::filesystem::is_directory(p, ec)) return "--screenshot: '" + path + "' is a directory";
    return {};
}

}  // namespace

int RunGame(const std::vector<std::string>& args) {
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) return Fail(parsed.error);
    const CommandLine& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("bubbles %s\n", platform::Application::Version().c_str());
        return 0;
    }
    if (!o.iconFile.empty())
        return platform::SavePng(art::DrawAppIcon(256).ToImage(), o.iconFile)
                   ? 0
                   : Fail("cannot write the icon to '" + o.iconFile + "'");

    const SceneContext context{o, o.seed ? *o.seed : std::random_device{}()};
    RegisterScenes(context);
    const std::string target = o.scene.empty() ? DefaultSceneName() : o.scene;
    if (std::string err = ValidateSceneOptions(target, o); !err.empty()) return Fail(err);
    if (std::string err = CheckScreenshotPath(o.screenshot); !err.empty()) return Fail(err);

    std::unique_ptr<InputScriptPlayer> scriptPlayer;
    if (!o.inputFile.empty()) {
        std::string text;
        if (std::error_code ec; std::filesystem::is_directory(o.inputFile, ec))
            return Fail("--input: '" + o.inputFile + "' is a directory, not a script");
        if (!ReadFile(o.inputFile, text)) return Fail("cannot read input script '" + o.inputFile + "'");
        InputScript script;
        if (std::string err = ParseInputScript(text, script); !err.empty())
            return Fail(o.inputFile + ": " + err);
        scriptPlayer = std::make_unique<InputScriptPlayer>(std::move(script));
    }
    if (!o.logFile.empty() && !platform::SetLogFile(o.logFile))
        return Fail("cannot open log file '" + o.logFile + "'");

    if (!o.prefsFile.empty()) {
        platform::Prefs::Open(o.prefsFile);
        const auto dir = std::filesystem::path(o.prefsFile).parent_path();
        platform::CredentialStore::Open(dir.empty() ? "." : dir.string());
    } else {
        platform::Prefs::Open();
        platform::CredentialStore::Open();
    }
    platform::Random::Seed(context.seed);
    platform::StateOutput::SetEnabled(o.printState);
    platform::oauth::SystemBrowser::SetHeadless(o.headless);

    // An online run meets another device over the network, which keeps real time: such a headless run
    // follows the real clock too, at most 60 frames a second.
    const bool realTime = !o.headless || RunFollowsRealTime(o);
    if (!realTime)
        platform::Time::UseFixedFrameTime(1.0f / 60.0f);
    else
        platform::Time::UseRealClock();

    platform::VideoOptions video;
    video.headless = o.headless;
    if (!platform::Video::Init(video)) {
        if (o.headless) return Fail("cannot draw off-screen: " + platform::Video::LastError());
        return Fail("cannot open a window: " + platform::Video::LastError() +
                    "; use --headless for runs without a display");
    }
    platform::Audio::Init(o.headless);

    platform::World& world = platform::World::Get();
    if (scriptPlayer) world.AddSystem(scriptPlayer.get());
    platform::UIEventSystem::Install();
    platform::FocusNavigator::Install();
    platform::Renderer::Install();
    // Nobody sees a headless frame; the screenshot draws the world as it is at the end.
    platform::Renderer::SetDrawEveryFrame(!o.headless);

    // The desktop build's ads are our own house ads.
    shell::AdService::SetProvider(std::make_unique<HouseAdProvider>());
    StartFirstScene(target);

    const int frameLimit = o.frames ? *o.frames : (o.headless && !o.seconds ? kHeadlessFrameCap : -1);
    // A window shows only the frames that change, so the display no longer paces the loop by itself.
    platform::FramePacer pacer(platform::FramePacer::DisplayPeriodSec());
    for (int frame = 0; !platform::Application::QuitRequested(); ++frame) {
        if (frameLimit >= 0 && frame >= frameLimit) break;
        // Wall-clock of the run, not game time: a paused game still ends its run.
        if (o.seconds && platform::Time::unscaledTime() >= *o.seconds - 1e-4f) break;
        // The fixed clock of a headless run does not run ahead of the account service: a player waits
        // for its answer in real time too.
        if (o.headless) {
            platform::AuthService::WaitForAnswers(10.0);
            platform::oauth::AuthorizationCodeClient::WaitForAnswers(10.0);
        }
        const auto frameStart = std::chrono::steady_clock::now();
        world.RunFrame();
        if (!o.headless) pacer.WaitForNextFrame();
        if (o.headless && realTime)
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }

    int code = 0;
    if (scriptPlayer && !scriptPlayer->failure().empty()) {
        std::fprintf(stderr, "bubbles: %s\n", scriptPlayer->failure().c_str());
        code = 3;
    }
    if (!o.screenshot.empty() && !platform::Video::SaveScreenshot(o.screenshot) && code == 0) code = 1;

    if (scriptPlayer) world.RemoveSystem(scriptPlayer.get());
    // A sign-in still waiting for the browser ends with the game.
    platform::oauth::AuthorizationCodeClient::Shutdown();
    // Pictures and music still being made are not needed any more.
    platform::BackgroundJobs::Shutdown();
    platform::World::Reset();
    shell::AdService::SetProvider(nullptr);
    platform::Audio::Shutdown();
    platform::Video::Shutdown();
    platform::Prefs::Close();
    platform::CredentialStore::Close();
    platform::Application::ReleaseMediaLibrary();
    return code;
}

}  // namespace app
