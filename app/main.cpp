// pegstorm: the game program. With a display it opens the portrait window and runs in real time
// (a stall is clamped to Application::kMaxFrameTime); headless (--headless, or no display) it runs
// frames back to back with a fixed frame time and draws nothing, except the one frame that
// --screenshot/--screenshot-at asks for, which is drawn off-screen and written as a PNG.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "battle/enemy_mgr.h"
#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/audio/audio.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/draw/frame_renderer.h"
#include "engine/draw/png_writer.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_draw_assets.h"
#include "engine/render/sdl/sdl_window.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/ui/event_system.h"
#include "framework/component_types.h"
#include "framework/game_state_mgr.h"
#include "framework/launch.h"
#include "framework/save_backups.h"
#include "framework/unwritten_save_notice.h"
#include "framework/wall_clock.h"
#include "meta/offline_earnings_mgr.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "play/auto_buy.h"
#include "play/earnings_log.h"
#include "play/milestone_log.h"
#include "play/play_watch.h"
#include "play/script_player.h"
#include "refdata/check_tables.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_units.h"
#include "ui/vela_msg_tip_window.h"
#include "ui/window_mgr.h"

namespace {

// ${XDG_DATA_HOME:-~/.local/share}/pegstorm/save.db; a relative XDG_DATA_HOME is invalid by the
// XDG rules and ignored like an unset one.
std::filesystem::path DefaultSavePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "pegstorm" / "save.db";
}

// --clock S: the wall clock from S at the start on, running with the steady clock.
class StartedClock final : public pegstorm::WallClock {
 public:
  explicit StartedClock(std::int64_t start)
      : start_(start), origin_(std::chrono::steady_clock::now()) {}
  std::int64_t NowSeconds() const override {
    return start_ + std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::steady_clock::now() - origin_)
                        .count();
  }

 private:
  std::int64_t start_;
  std::chrono::steady_clock::time_point origin_;
};

// What started: printed once after the first frame.
void PrintStartReport(const std::filesystem::path& save) {
  auto& state = pegstorm::GameStateMgr::Instance();
  std::printf("pegstorm: state %s (previous %s)\n", std::string(EnumName(state.curState)).c_str(),
              std::string(EnumName(state.preState)).c_str());
  if (auto* launch = pegstorm::Launch::Instance()) {
    std::string names;
    for (const auto& n : launch->InitialisedManagers()) names += (names.empty() ? "" : ", ") + n;
    std::printf("pegstorm: managers %s\n", names.c_str());
  }
  using namespace pegstorm;
  std::printf(
      "pegstorm: tables shop %zu, units %zu, pinballmouthdata %zu, eventsquaredata %zu, "
      "pilldata %zu, floordata %zu, creactball %zu rows\n",
      RefShop::cacheMap.size(), RefUnits::cacheMap.size(), RefPinballMouthData::cacheMap.size(),
      RefEventSquareData::cacheMap.size(), RefPillData::cacheMap.size(),
      RefFloorData::cacheMap.size(), RefCreactBall::cacheMap.size());
  std::printf("pegstorm: save %s\n", save.c_str());
  std::printf("pegstorm: log %s\n", engine::Debug::LogFilePath().c_str());
  // what the time away earned (or why it earned nothing), as the welcome back window shows it
  if (const std::string away = OfflineEarningsMgr::Instance().ReportLine(); !away.empty())
    std::printf("pegstorm: %s\n", away.c_str());
  std::fflush(stdout);
}

// The window's size and place: the remembered ones unless --size gives the size.
engine::WindowSettings WindowPlace(const engine::CommandLine& cl, const std::string& placeFile) {
  engine::WindowSettings s;
  s.width = cl.width;
  s.height = cl.height;
  if (!cl.sizeGiven) engine::LoadWindowPlacement(placeFile, s);
  s.vsyncCount = engine::Application::VSyncCount();
  s.sleepTimeout = engine::Application::SleepTimeout();
  return s;
}

// --window NAME, after the first frame (the main window is open by then); false when the game
// has no window of that name.
bool OpenNamedWindow(const std::string& name) {
  if (name.empty()) return true;
  auto& windows = pegstorm::WindowMgr::Instance();
  if (!windows.GetWindow(name)) return false;
  windows.OpenWindow(name);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  engine::CommandLine cl = engine::ParseCommandLine(argc, argv);
  if (!cl.error.empty()) {
    std::fprintf(stderr, "pegstorm: %s\n%s", cl.error.c_str(), engine::Usage());
    return 2;
  }
  if (cl.help) {
    std::fputs(engine::Usage(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("pegstorm %s\n", PEGSTORM_VERSION);
    return 0;
  }
  // The console is the player's: what started, where the save is and the run's summary. The log
  // goes to its file; --verbose echoes it as well.
  engine::Debug::SetEchoToStderr(cl.verbose);
  if (!cl.assetsDir.empty()) engine::Resources::SetRoot(cl.assetsDir);
  // a script is read before anything starts: a bad line stops the program at once
  std::unique_ptr<pegstorm::ScriptPlayer> script;
  if (!cl.script.empty()) {
    script = std::make_unique<pegstorm::ScriptPlayer>();
    std::string error;
    if (!script->Load(cl.script, error)) {
      std::fprintf(stderr, "pegstorm: %s\n", error.c_str());
      return 1;
    }
  }

  if (cl.checkTables) {
    std::filesystem::path dir = cl.checkTablesDir.empty()
                                    ? engine::Resources::Root()
                                    : std::filesystem::path(cl.checkTablesDir);
    return pegstorm::CheckTables(dir, std::cout);
  }

  std::filesystem::path save =
      cl.savePath.empty() ? DefaultSavePath() : std::filesystem::path(cl.savePath);
  // The rolling backups beside the save (save.db.bak.1 to .3), and what puts the newest valid
  // one in place of a save that is not one.
  engine::StoreDef storeDef;
  storeDef.path = save;
  storeDef.backups = 3;
  if (!cl.exportFile.empty()) {
    // A copy through a connection of its own: a game may be playing on the save, whose lock and
    // log stay the game's.
    std::string message;
    const bool ok = engine::Store::Export(save, cl.exportFile, message);
    std::fprintf(ok ? stdout : stderr, "pegstorm: %s\n", message.c_str());
    return ok ? 0 : 1;
  }
  const std::filesystem::path logPath = save.parent_path() / "pegstorm.log";
  if (!engine::Debug::OpenLogFile(logPath)) {
    // the game still runs; its log then reaches the console only
    std::fprintf(stderr, "pegstorm: cannot write the log %s; echoing it here\n", logPath.c_str());
    engine::Debug::SetEchoToStderr(true);
  }
  // A write past a file-size limit (ulimit -f) fails with EFBIG, which the store retries and the
  // player is told of, instead of SIGXFSZ killing the game with the play of the last moments.
  std::signal(SIGXFSZ, SIG_IGN);
  if (!cl.importFile.empty()) {
    std::string message;
    const bool ok = engine::Store::Import(storeDef, cl.importFile, message);
    std::fprintf(ok ? stdout : stderr, "pegstorm: %s\n", message.c_str());
    return ok ? 0 : 1;
  }
  if (!engine::Store::OpenActive(storeDef)) {
    std::fprintf(stderr, "pegstorm: cannot open the save %s: %s\n", save.c_str(),
                 engine::Debug::LastError().c_str());
    return 1;
  }
  // a bad save moved aside, and the backup restored or why the game starts empty
  if (const std::string& note = engine::Store::Active().OpenNote(); !note.empty())
    std::fprintf(stderr, "pegstorm: %s\n", note.c_str());
  pegstorm::SaveBackups::Install(cl.backupEvery);
  if (script) script->ApplyGiven(engine::Store::Active());
  engine::Random::Seed(cl.seed ? *cl.seed
                               : static_cast<std::uint64_t>(
                                     std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Application::InstallQuitSignals();
  engine::Application::SetProfiling(cl.profile);
  pegstorm::RegisterComponentTypes();
  if (!engine::Scene::Load("Scenes/Main")) {
    std::fprintf(stderr, "pegstorm: the scene Scenes/Main is missing from %s (--assets DIR)\n",
                 engine::Resources::Root().c_str());
    engine::Store::CloseActive();
    return 1;
  }
  pegstorm::BeforeFirstFrame();
  std::unique_ptr<StartedClock> wallClock;
  if (cl.clock) {
    wallClock = std::make_unique<StartedClock>(*cl.clock);
    pegstorm::OfflineEarningsMgr::Instance().SetClock(wallClock.get());
  }

  engine::Screen::SetSize(cl.width, cl.height);
  const std::string placeFile = (save.parent_path() / "window.txt").string();
  engine::SdlWindow window;
  bool windowed = false;
  if (!cl.headless) {
    if (!engine::DisplayAvailable()) {
      std::printf(
          "pegstorm: no display ($DISPLAY, $WAYLAND_DISPLAY and $SDL_VIDEODRIVER are unset); "
          "running headless\n");
    } else if (!window.Open(WindowPlace(cl, placeFile))) {
      std::printf("pegstorm: the window did not open (%s); running headless\n",
                  engine::Debug::LastError().c_str());
    } else {
      windowed = true;
    }
  }
  // changes that stay unwritten: the tip window in the window, the console headless
  pegstorm::UnwrittenSaveNotice::Install([windowed](std::string_view text) {
    if (auto* tip = windowed ? pegstorm::VelaMsgTipWindow::Instance() : nullptr) {
      tip->ShowTip("{0}", text);
    } else {
      std::fprintf(stderr, "pegstorm: %.*s\n", static_cast<int>(text.size()), text.data());
    }
  });

  // Sound: with the window only, and only when a sound device opens; else silence and one line.
  engine::SdlAudio mixer;
  if (!windowed) {
    engine::Debug::Log("Audio: headless; playing silently");
  } else if (mixer.Open(engine::Resources::Root() / "Sound")) {
    engine::Audio::SetBackend(&mixer);
  }

  // Drawing: every frame in the window; headless only the screenshot's frame.
  std::unique_ptr<engine::SdlDrawAssets> assets;
  std::unique_ptr<engine::FrameRenderer> renderer;
  engine::PixelBuffer picture;
  const bool wantShot = !cl.screenshot.empty();
  if (windowed || wantShot || (script && script->HasShots())) {
    assets = std::make_unique<engine::SdlDrawAssets>();
    renderer = std::make_unique<engine::FrameRenderer>(assets.get());
    // bands of the picture on up to eight cores (the picture is the same on one): a full-size
    // 1080 x 1920 window at the board's peak fits its 8 ms on eight, not on four
    renderer->SetThreads(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u)));
  }
  bool drawThisFrame = false, shotTaken = false, shotFailed = false;
  auto& slots = engine::Application::GetSlots();
  slots.draw = [&] {
    if (drawThisFrame && renderer) renderer->Render(picture);
  };
  std::function<void()> previousInput = slots.input;
  if (windowed) {
    auto previous = previousInput;
    slots.input = [&window, previous] {
      window.PumpEvents();
      if (previous) {
        previous();
      } else {
        engine::EventSystem::Step();
      }
    };
  }
  std::unique_ptr<pegstorm::AutoBuy> autobuy;
  std::unique_ptr<pegstorm::PlayWatch> watch;  // soft-locks and invariants of the autoplayer's run
  if (cl.autobuy) {
    // the player acts at the input step, after the pointer, as a finger would
    pegstorm::AdPolicy ads = pegstorm::AdPolicy::Offers;
    pegstorm::EnumParse(cl.ads, ads);
    autobuy = std::make_unique<pegstorm::AutoBuy>(ads);
    autobuy->SetStepEvents(!windowed);  // the window's input step steps the pointer there
    watch = std::make_unique<pegstorm::PlayWatch>();
    auto previous = slots.input;
    slots.input = [player = autobuy.get(), w = watch.get(), previous] {
      if (previous) previous();
      player->Tick();
      w->Tick();
    };
  }
  if (script) {
    script->SetShotFn([&](const std::string& file, std::string& error) {
      renderer->Render(picture);
      if (engine::WritePng(picture, file)) return true;
      error = engine::Debug::LastError();
      return false;
    });
    slots.input = [player = script.get()] { player->Tick(); };
  }
  pegstorm::EarningsLog earnings;
  if (!cl.earningsLog.empty()) {
    if (!earnings.Open(cl.earningsLog)) {
      std::fprintf(stderr, "pegstorm: cannot write %s\n", cl.earningsLog.c_str());
      return 1;
    }
    auto previous = slots.input;
    slots.input = [&earnings, previous] {
      if (previous) previous();
      earnings.Tick();
    };
  }
  pegstorm::MilestoneLog milestones;
  if (!cl.milestones.empty()) {
    if (!milestones.Open(cl.milestones)) {
      std::fprintf(stderr, "pegstorm: cannot write %s\n", cl.milestones.c_str());
      return 1;
    }
    auto previous = slots.input;
    slots.input = [&milestones, previous] {
      if (previous) previous();
      milestones.Tick();
    };
  }
  auto takeShot = [&] {
    shotTaken = true;
    if (engine::WritePng(picture, cl.screenshot)) {
      std::printf("pegstorm: screenshot %s (%dx%d, %.2f s of game time)\n", cl.screenshot.c_str(),
                  picture.width, picture.height, engine::Time::TimeSinceStart());
    } else {
      std::fprintf(stderr, "pegstorm: the screenshot %s was not written: %s\n",
                   cl.screenshot.c_str(), engine::Debug::LastError().c_str());
      shotFailed = true;
    }
    std::fflush(stdout);
  };

  // headless: the frames of the run and the screenshot's frame, worked out (and range-checked)
  // with the command line
  const std::int64_t frames = cl.headlessFrames;
  const std::int64_t shotFrame = cl.shotFrame;
  auto start = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  bool noWindow = false;  // --window named no window
  if (windowed) {
    // Real time until the window closes (or --seconds/--frames of game time pass).
    auto last = std::chrono::steady_clock::now();
    float dt = cl.frameDt;
    for (;;) {
      window.ApplySettings(engine::Application::VSyncCount(), engine::Application::SleepTimeout());
      drawThisFrame = true;
      engine::Application::Frame(dt);
      ++frame;
      if (wantShot && !shotTaken &&
          (cl.screenshotAt ? engine::Time::TimeSinceStart() >= *cl.screenshotAt : false))
        takeShot();
      window.Present(picture);
      if (frame == 1) PrintStartReport(save);
      if (frame == 1 && !OpenNamedWindow(cl.window)) noWindow = true;
      if (engine::Application::QuitRequested() || noWindow) break;
      // real-time frames vary in length: --seconds is read off the game clock here
      if (cl.frames && frame >= *cl.frames) break;
      if (cl.seconds && engine::Time::TimeSinceStart() >= *cl.seconds) break;
      auto now = std::chrono::steady_clock::now();
      dt = std::min(std::chrono::duration<float>(now - last).count(),
                    engine::Application::kMaxFrameTime);
      last = now;
    }
    if (wantShot && !shotTaken) takeShot();
  } else {
    for (;;) {
      drawThisFrame = wantShot && !shotTaken && frame + 1 == shotFrame;
      engine::Application::Frame(cl.frameDt);
      ++frame;
      if (drawThisFrame) takeShot();
      if (frame == 1) PrintStartReport(save);
      if (frame == 1 && !OpenNamedWindow(cl.window)) noWindow = true;
      if (engine::Application::QuitRequested() || noWindow) break;
      if (frame >= frames) break;
      if (script && script->Done()) break;
      if (cl.realtime) {
        std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * cl.frameDt));
      }
    }
    if (wantShot && !shotTaken) {
      // the run ended before the screenshot's time (a quit): draw the last frame
      if (renderer) renderer->Render(picture);
      takeShot();
    }
  }
  slots.draw = nullptr;
  slots.input = previousInput;
  engine::Application::RunQuitSteps();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pegstorm: ran %lld frames, %.2f s of game time in %.3f s\n",
              static_cast<long long>(frame), engine::Time::TimeSinceStart(), wall);
  if (autobuy) {
    const auto& view = pegstorm::PinballViewMgr::Instance().pinballView;
    std::fputs(
        autobuy
            ->Summary(view ? view->pillarHitCount : 0,
                      pegstorm::EnemyMgr::Exists() ? pegstorm::EnemyMgr::Instance().beatenCount : 0)
            .c_str(),
        stdout);
    std::fputs(watch->Summary().c_str(), stdout);
  }
  if (cl.profile) {
    const auto& p = engine::Application::Profile();
    for (int s = 0; s < engine::FrameProfile::kCount; ++s)
      std::printf("  %-9s %8.3f ms total\n", engine::FrameProfile::Name(s), p.total[s] * 1000);
    const engine::Store& store = engine::Store::Active();
    engine::Store::JournalStats j = store.Journal();
    std::printf(
        "pegstorm: store %llu commits (%llu failed), journal at most %d pages, checkpoints %llu "
        "on the helper thread and %llu in a commit\n",
        static_cast<unsigned long long>(store.CommitCount()),
        static_cast<unsigned long long>(store.FailedCommitCount()), j.largestPages,
        static_cast<unsigned long long>(j.helperCheckpoints),
        static_cast<unsigned long long>(j.inlineCheckpoints));
  }
  renderer.reset();
  assets.reset();
  if (engine::WindowSettings place; window.Placement(place))
    engine::SaveWindowPlacement(placeFile, place);
  engine::Audio::SetBackend(nullptr);
  mixer.Close();
  window.Close();
  engine::Scene::Clear();
  if (!engine::Store::CloseActive()) {
    std::fprintf(stderr,
                 "pegstorm: the save %s could not be written: the progress since its last "
                 "successful write is lost (%s)\n",
                 save.c_str(), engine::Debug::LastError().c_str());
    return 3;
  }
  if (noWindow) {
    std::fprintf(stderr, "pegstorm: --window %s: there is no window of that name\n",
                 cl.window.c_str());
    return 2;
  }
  if (script && !script->Done())
    std::fprintf(stderr, "pegstorm: %s: the run ended at line %d, before the script did\n",
                 cl.script.c_str(), script->CurrentLine());
  if (script && script->Failed()) std::fprintf(stderr, "pegstorm: %s\n", script->Error().c_str());
  if (shotFailed || (script && (script->Failed() || !script->Done()))) return 1;
  return watch && (watch->Broken() || watch->SoftLocks()) ? 3 : 0;
}
