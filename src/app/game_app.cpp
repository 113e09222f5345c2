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
#include "platform/window_icon.h"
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

// A script is a few lines per event; a file beyond this (or a device that never ends) is no script.
constexpr std::size_t kMaxInputScriptBytes = 1024 * 1024;

enum class ReadResult { Read, Unreadable, TooLarge };

// Reads at most `limit` bytes; a longer file is refused, not cut.
ReadResult ReadFileAtMost(const std::string& path, std::size_t limit, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return ReadResult::Unreadable;
    out.assign(limit + 1, '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit + 1));
    if (in.bad()) return ReadResult::Unreadable;
    out.resize(static_cast<std::size_t>(in.gcount()));
    return out.size() > limit ? ReadResult::TooLarge : ReadResult::Read;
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

std::unique_ptr<GameRun> GameRun::Start(const std::vector<std::string>& args, int& code,
                                        const RunHost& host) {
    code = 0;
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) {
        code = Fail(parsed.error);
        return nullptr;
    }
    const CommandLine& o = parsed.options;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return nullptr;
    }
    if (o.version) {
        std::printf("bubbles %s\n", platform::Application::Version().c_str());
        return nullptr;
    }
    if (!o.iconFile.empty()) {
        code = platform::SavePng(art::DrawAppIcon(256).ToImage(), o.iconFile)
                   ? 0
                   : Fail("cannot write the icon to '" + o.iconFile + "'");
        return nullptr;
    }

    const SceneContext context{o, o.seed ? *o.seed : std::random_device{}()};
    RegisterScenes(context);
    const std::string target = o.scene.empty() ? DefaultSceneName() : o.scene;
    if (std::string err = ValidateSceneOptions(target, o); !err.empty()) {
        code = Fail(err);
        return nullptr;
    }
    if (std::string err = CheckScreenshotPath(o.screenshot); !err.empty()) {
        code = Fail(err);
        return nullptr;
    }

    std::unique_ptr<GameRun> run(new GameRun(o, host));
    if (!o.inputFile.empty()) {
        std::string text;
        if (std::error_code ec; std::filesystem::is_directory(o.inputFile, ec)) {
            code = Fail("--input: '" + o.inputFile + "' is a directory, not a script");
            return nullptr;
        }
        const ReadResult read = ReadFileAtMost(o.inputFile, kMaxInputScriptBytes, text);
        if (read == ReadResult::TooLarge) {
            code = Fail("--input: '" + o.inputFile + "' is larger than 1 MiB");
            return nullptr;
        }
        if (read == ReadResult::Unreadable) {
            code = Fail("cannot read input script '" + o.inputFile + "'");
            return nullptr;
        }
        InputScript script;
        if (std::string err = ParseInputScript(text, script); !err.empty()) {
            code = Fail(o.inputFile + ": " + err);
            return nullptr;
        }
        run->scriptPlayer_ = std::make_unique<InputScriptPlayer>(std::move(script));
    }
    if (!o.logFile.empty() && !platform::SetLogFile(o.logFile)) {
        code = Fail("cannot open log file '" + o.logFile + "'");
        return nullptr;
    }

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

    if (!run->realTime_)
        platform::Time::UseFixedFrameTime(1.0f / 60.0f);
    else
        platform::Time::UseRealClock();

    platform::VideoOptions video;
    video.headless = o.headless;
    // The window's icon, drawn as the installed one is, at a size title bars and task switchers take.
    if (!o.headless) platform::SetWindowIcon(art::DrawAppIcon(64).ToImage());
    if (!platform::Video::Init(video)) {
        code = o.headless ? Fail("cannot draw off-screen: " + platform::Video::LastError())
                          : Fail("cannot open a window: " + platform::Video::LastError() +
                                 "; use --headless for runs without a display");
        return nullptr;
    }
    platform::Audio::Init(o.headless);

    platform::World& world = platform::World::Get();
    if (run->scriptPlayer_) world.AddSystem(run->scriptPlayer_.get());
    platform::UIEventSystem::Install();
    platform::FocusNavigator::Install();
    platform::Renderer::Install();
    // Nobody sees a headless frame; the screenshot draws the world as it is at the end.
    platform::Renderer::SetDrawEveryFrame(!o.headless);

    // The ads are our own house ads, on every target.
    shell::AdService::SetProvider(std::make_unique<HouseAdProvider>());
    StartFirstScene(target);
    run->frameLimit_ = o.frames ? *o.frames : (o.headless && !o.seconds ? kHeadlessFrameCap : -1);
    return run;
}

GameRun::GameRun(CommandLine options, const RunHost& host) : options_(std::move(options)), host_(host) {
    // An online run meets another device over the network, which keeps real time: such a headless run
    // follows the real clock too, at most 60 frames a second.
    realTime_ = !options_.headless || RunFollowsRealTime(options_);
}

GameRun::~GameRun() = default;

bool GameRun::Frame() {
    if (platform::Application::QuitRequested()) return false;
    if (frameLimit_ >= 0 && frame_ >= frameLimit_) return false;
    // Wall-clock of the run, not game time: a paused game still ends its run.
    if (options_.seconds && platform::Time::unscaledTime() >= *options_.seconds - 1e-4f) return false;
    // The fixed clock of a headless run does not run ahead of the account service: a player waits for
    // its answer in real time too.
    if (options_.headless && host_.canBlock) {
        platform::AuthService::WaitForAnswers(10.0);
        platform::oauth::AuthorizationCodeClient::WaitForAnswers(10.0);
    }
    platform::World::Get().RunFrame();
    ++frame_;
    // The first screen is up: what it does not show may be made now, without holding it up.
    if (frame_ == 1) platform::BackgroundJobs::ReleaseLater();
    return true;
}

int GameRun::Finish() {
    int code = 0;
    if (scriptPlayer_ && !scriptPlayer_->failure().empty()) {
        std::fprintf(stderr, "bubbles: %s\n", scriptPlayer_->failure().c_str());
        code = 3;
    }
    if (!options_.screenshot.empty() && !platform::Video::SaveScreenshot(options_.screenshot) && code == 0)
        code = 1;

    platform::World& world = platform::World::Get();
    if (scriptPlayer_) world.RemoveSystem(scriptPlayer_.get());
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

int RunGame(const std::vector<std::string>& args) {
    int code = 0;
    std::unique_ptr<GameRun> run = GameRun::Start(args, code);
    if (!run) return code;
    // A window shows only the frames that change, so the display no longer paces the loop by itself.
    platform::FramePacer pacer(platform::FramePacer::DisplayPeriodSec());
    const bool headless = run->Options().headless;
    const bool realTime = run->RealTime();
    for (;;) {
        const auto frameStart = std::chrono::steady_clock::now();
        if (!run->Frame()) break;
        if (!headless) pacer.WaitForNextFrame();
        if (headless && realTime)
            std::this_thread::sleep_until(frameStart + std::chrono::microseconds(16667));
    }
    return run->Finish();
}

}  // namespace app
