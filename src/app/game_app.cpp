#include "app/game_app.h"

#include <algorithm>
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
#include "app/finished_match.h"
#include "app/frame_clock.h"
#include "app/house_ad_provider.h"
#include "app/input_script_player.h"
#include "app/online_scenes.h"
#include "app/replay_session.h"
#include "app/scene_registry.h"
#include "match/replay/replay_file.h"
#include "match/replay/replay_store.h"
#include "net/auth_service.h"
#include "net/leaderboard_client.h"
#include "net/oauth/authorization_code_client.h"
#include "net/oauth/system_browser.h"
#include "platform/audio.h"
#include "platform/background_jobs.h"
#include "platform/credential_store.h"
#include "platform/frame_pacer.h"
#include "platform/image_io.h"
#include "platform/input.h"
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
#include "profile/score_submitter.h"
#include "shell/ad_service.h"

namespace app {
namespace {

// A headless run with no frame or time limit still ends: at most two hours of game time.
constexpr int kHeadlessFrameCap = 60 * 60 * 60 * 2;
// A window that fell behind catches up at most this many frames at once (then lets the time go).
constexpr int kMaxCatchUpFrames = 6;
// A replay runs to its last frame and a little beyond (a changed one may end later).
constexpr int kReplayGraceFrames = 120;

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

// A replay file, read and checked; an error line when it cannot be played.
std::string ReadReplay(const std::string& path, bubbles::Replay& replay) {
    std::string text;
    if (std::error_code ec; std::filesystem::is_directory(path, ec))
        return "--replay: '" + path + "' is a directory, not a replay";
    const ReadResult read = ReadFileAtMost(path, bubbles::kMaxReplayBytes, text);
    if (read == ReadResult::TooLarge) return "--replay: '" + path + "' is larger than 256 KiB";
    if (read == ReadResult::Unreadable) return "cannot read replay '" + path + "'";
    if (std::string err = bubbles::ParseReplay(text, replay); !err.empty())
        return path + ": not a replay: " + err;
    if (replay.mode == "online" && !replay.room)
        return path + ": not a replay: an online match without its \"room\" cannot be played";
    if (replay.gameVersion != platform::Application::Version())
        return path + ": a replay of bubbles " + replay.gameVersion + " cannot be played by bubbles " +
               platform::Application::Version();
    return {};
}

// The run's options for a replay: its scene, seed and options with the player's own output options.
std::string ReplayRunOptions(const bubbles::Replay& replay, const CommandLine& given, CommandLine& options) {
    std::vector<std::string> args = ReplayArguments(replay);
    if (given.headless) args.push_back("--headless");
    if (given.printState) args.push_back("--print-state");
    for (auto [flag, value] :
         {std::pair{"--screenshot", given.screenshot}, std::pair{"--log", given.logFile}})
        if (!value.empty()) args.insert(args.end(), {flag, value});
    if (given.frames) args.insert(args.end(), {"--frames", std::to_string(*given.frames)});
    if (given.seconds) args.insert(args.end(), {"--seconds", std::to_string(*given.seconds)});
    const ParseResult parsed = ParseCommandLine(args);
    if (!parsed.error.empty()) return "the replay's options are refused: " + parsed.error;
    options = parsed.options;
    options.replayFile = given.replayFile.empty() ? "-" : given.replayFile;
    options.sceneBuildsBefore = replay.sceneBuild;
    return {};
}

// The replay file of --record, written whole or not at all.
void WriteReplayFile(const std::string& path, const bubbles::Replay& replay) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << bubbles::ReplayToText(replay) << '\n';
        if (!out) {
            platform::LogError("cannot write the replay to " + path);
            return;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) platform::LogError("cannot write the replay to " + path + ": " + ec.message());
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
    CommandLine replayOptions;
    std::optional<bubbles::Replay> replay = host.replay;
    if (!replay && !parsed.options.replayFile.empty() && !parsed.options.help && !parsed.options.version) {
        replay.emplace();
        if (std::string err = ReadReplay(parsed.options.replayFile, *replay); !err.empty()) {
            code = Fail(err);
            return nullptr;
        }
    }
    if (replay) {
        if (std::string err = ReplayRunOptions(*replay, parsed.options, replayOptions); !err.empty()) {
            code = Fail(err);
            return nullptr;
        }
    }
    CommandLine chosen = replay ? replayOptions : parsed.options;
    chosen.matchEvents = true;
    const CommandLine& o = chosen;
    if (o.help) {
        std::fputs(UsageText().c_str(), stdout);
        return nullptr;
    }
    if (o.version) {
        std::printf("bubbles %s\n", platform::Application::Version().c_str());
        return nullptr;
    }
    if (!o.iconFile.empty()) {
        code = platform::SavePng(art::DrawAppIcon(o.iconSize).ToImage(), o.iconFile)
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

    if (replay) {
        // A replay plays with the settings it names and records nothing into the player's, nor into
        // their protected store (an online match keeps its place's token there).
        platform::Prefs::OpenInMemory();
        platform::CredentialStore::OpenInMemory();
    } else if (!o.prefsFile.empty()) {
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

    // Game logic runs on whole 1/60 s frames in every run, a window's and an online one's too (RunGame
    // keeps them in step with the real clock), so a match plays the same again from its input and its
    // network messages.
    platform::Time::UseFixedFrameTime(kFrameSec);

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
    // Every match is recorded (a replay is not again); a window keeps them in the data folder.
    const bool record = !replay;
    if (replay && o.headless && !o.frames)
        run->frameLimit_ = static_cast<int>(replay->frames) + kReplayGraceFrames;
    ReplaySession::Configure(o, record, std::move(replay));
    ForgetFinishedMatch();
    ReplaySession::SetFinishedHandler([path = o.recordFile](const bubbles::Replay& r) {
        if (!path.empty()) WriteReplayFile(path, r);
        KeepFinishedMatch(r);
    });
    platform::UIEventSystem::Install();
    platform::FocusNavigator::Install();
    platform::Renderer::Install();
    // Nobody sees a headless frame; the screenshot draws the world as it is at the end.
    platform::Renderer::SetDrawEveryFrame(!o.headless);

    // The ads are our own house ads, on every target.
    shell::AdService::SetProvider(std::make_unique<HouseAdProvider>());
    // Matches still waiting for the account service go as soon as their account is signed in, and every
    // scored match the data folder keeps goes to the leaderboards (a signed-in player's; a guest's stays
    // here). A practice attempt at the daily board is not announced.
    bubbles::ScoreSubmitter::DefaultInstance();
    static const int submitsStoredMatches =
        bubbles::ReplayStore::Subscribe([](const bubbles::StoredReplay& stored) {
            if (stored.replay.accountId)
                bubbles::ScoreSubmitter::DefaultInstance().Submit(bubbles::ReplayToText(stored.replay));
        });
    (void)submitsStoredMatches;
    StartFirstScene(target);
    if (run->frameLimit_ < 0)
        run->frameLimit_ = o.frames ? *o.frames : (o.headless && !o.seconds ? kHeadlessFrameCap : -1);
    return run;
}

GameRun::GameRun(CommandLine options, const RunHost& host) : options_(std::move(options)), host_(host) {
    // An online run meets another device over the network, which keeps real time: such a headless run
    // keeps its frames in step with the real clock too.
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
        platform::LeaderboardClient::WaitForShared(10.0);
        bubbles::ScoreSubmitter::WaitForAnswers(30.0);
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

    // A headless match that ended in the last frame has just been sent: its answer still reaches the queue
    // (a window's player does not wait at quitting; the match stays queued for the next start).
    if (options_.headless && host_.canBlock) bubbles::ScoreSubmitter::WaitForAnswers(30.0);
    platform::World& world = platform::World::Get();
    if (scriptPlayer_) world.RemoveSystem(scriptPlayer_.get());
    ReplaySession::Shutdown();
    ReplaySession::SetFinishedHandler(nullptr);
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

bool GameRun::CatchUp(int frames) {
    bool more = true;
    for (int i = 0; i < frames && more; ++i) {
        platform::Renderer::SetSkipDraw(i + 1 < frames);
        platform::Input::SetDisplayPollSkipped(i > 0);
        more = Frame();
    }
    platform::Renderer::SetSkipDraw(false);
    platform::Input::SetDisplayPollSkipped(false);
    return more;
}

int RunGame(const std::vector<std::string>& args) {
    int code = 0;
    std::unique_ptr<GameRun> run = GameRun::Start(args, code);
    if (!run) return code;
    // A window shows only the frames that change, so the display no longer paces the loop by itself.
    platform::FramePacer pacer(platform::FramePacer::DisplayPeriodSec());
    const bool headless = run->Options().headless;
    FrameClock clock(kFrameSec, kMaxCatchUpFrames);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        if (!run->RealTime()) {
            // A scripted headless run plays its frames as fast as they come.
            if (!run->Frame()) break;
            continue;
        }
        // As many whole frames as the real clock has moved on; only the last of them is drawn.
        const auto frameStart = std::chrono::steady_clock::now();
        const int due = clock.Due(std::chrono::duration<double>(frameStart - start).count());
        if (!run->CatchUp(due)) break;
        if (!headless) {
            pacer.WaitForNextFrame();
        } else {
            // Nobody sees a headless frame: it sleeps until the next one is due.
            std::this_thread::sleep_until(frameStart + std::chrono::duration<double>(kFrameSec));
        }
    }
    return run->Finish();
}

}  // namespace app
