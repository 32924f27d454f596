// pegstorm: the game program. Headless (--headless) it runs frames back to back with a fixed
// frame time; the window arrives with the renderer.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "engine/app/application.h"
#include "engine/app/command_line.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/component_types.h"
#include "framework/game_state_mgr.h"
#include "framework/launch.h"
#include "refdata/check_tables.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_units.h"

namespace {

std::filesystem::path DefaultSavePath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  std::filesystem::path base;
  if (xdg && *xdg) {
    base = xdg;
  } else {
    const char* home = std::getenv("HOME");
    base = std::filesystem::path(home && *home ? home : ".") / ".local" / "share";
  }
  return base / "pegstorm" / "save.db";
}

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
  std::fflush(stdout);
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
  if (!cl.assetsDir.empty()) engine::Resources::SetRoot(cl.assetsDir);

  if (cl.checkTables) {
    std::filesystem::path dir = cl.checkTablesDir.empty()
                                    ? engine::Resources::Root()
                                    : std::filesystem::path(cl.checkTablesDir);
    engine::Debug::SetEchoToStderr(false);
    return pegstorm::CheckTables(dir, std::cout);
  }

  std::filesystem::path save =
      cl.savePath.empty() ? DefaultSavePath() : std::filesystem::path(cl.savePath);
  engine::Debug::OpenLogFile(save.parent_path() / "pegstorm.log");
  if (!engine::Store::OpenActive(save)) {
    std::fprintf(stderr, "pegstorm: cannot open the save %s (see the log above)\n", save.c_str());
    return 1;
  }
  engine::Random::Seed(cl.seed ? *cl.seed
                               : static_cast<std::uint64_t>(
                                     std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Application::InstallQuitSignals();
  pegstorm::RegisterComponentTypes();
  if (!engine::Scene::Load("Scenes/Main")) {
    std::fprintf(stderr, "pegstorm: the scene Scenes/Main is missing from %s\n",
                 engine::Resources::Root().c_str());
    engine::Store::CloseActive();
    return 1;
  }
  pegstorm::BeforeFirstFrame();

  if (!cl.headless) std::printf("pegstorm: no window yet; running headless\n");
  // --seconds counts frames of the fixed frame time, so a run's length does not depend on how the
  // float game clock rounds
  double seconds = cl.seconds.value_or(5.0);
  std::int64_t frames = cl.frames.value_or(std::max<std::int64_t>(
      1, static_cast<std::int64_t>(std::llround(seconds / static_cast<double>(cl.frameDt)))));
  auto start = std::chrono::steady_clock::now();
  std::int64_t frame = 0;
  for (;;) {
    engine::Application::Frame(cl.frameDt);
    ++frame;
    if (frame == 1) PrintStartReport(save);
    if (engine::Application::QuitRequested()) break;
    if (frame >= frames) break;
    if (cl.realtime) {
      std::this_thread::sleep_until(start + std::chrono::duration<double>(frame * cl.frameDt));
    }
  }
  engine::Application::RunQuitSteps();
  double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("pegstorm: ran %lld frames, %.2f s of game time in %.3f s\n",
              static_cast<long long>(frame), engine::Time::TimeSinceStart(), wall);
  if (cl.profile) {
    const auto& p = engine::Application::Profile();
    for (int s = 0; s < engine::FrameProfile::kCount; ++s)
      std::printf("  %-9s %8.3f ms total\n", engine::FrameProfile::Name(s), p.total[s] * 1000);
  }
  engine::Scene::Clear();
  engine::Store::CloseActive();
  return 0;
}
