#include "engine/app/application.h"

#include <chrono>
#include <csignal>

#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"

namespace engine {
namespace {

// Steps of the game run with the store's commit (a buffered file flushed, the save's health
// told); a plain array, so that running them allocates nothing.
constexpr int kMaxFrameEndSteps = 8;
void (*g_frameEndSteps[kMaxFrameEndSteps])() = {};

void RunFrameEndSteps() {
  for (auto* step : g_frameEndSteps) {
    if (step) step();
  }
}

struct AppState {
  Application::Slots slots;
  FrameProfile profile;
  double fixedAccumulator = 0;  // double: 10-second frames must not lose steps to rounding
  bool quitDone = false;
  int sleepTimeout = -2;
  int vsync = 0;
};

AppState& A() {
  static AppState a;
  return a;
}

volatile std::sig_atomic_t g_quitSignal = 0;
bool g_quitRequested = false;

void OnQuitSignal(int) {
  g_quitSignal = 1;
}

using Clock = std::chrono::steady_clock;

bool g_profiling = false;

// Times one step into the profile while profiling is on (reading the clock twice for each of
// nine steps was a twentieth of a fast headless frame).
struct StepTimer {
  FrameProfile& p;
  int step;
  Clock::time_point start = g_profiling ? Clock::now() : Clock::time_point{};
  ~StepTimer() {
    if (!g_profiling) return;
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    p.last[step] = s;
    p.total[step] += s;
  }
};

}  // namespace

void Application::SetProfiling(bool on) {
  g_profiling = on;
}
bool Application::Profiling() {
  return g_profiling;
}

const char* FrameProfile::Name(int step) {
  static const char* names[] = {"input", "physics", "update", "routines", "tweens",
                                "late",  "commit",  "draw",   "destroy"};
  return step >= 0 && step < kCount ? names[step] : "?";
}

Application::Slots& Application::GetSlots() {
  return A().slots;
}

void Application::Frame(float dt) {
  AppState& a = A();
  FrameProfile& p = a.profile;
  Time::BeginFrame(dt);
  {
    StepTimer t{p, FrameProfile::Input};
    if (a.slots.input) a.slots.input();
  }
  {
    StepTimer t{p, FrameProfile::Physics};
    a.fixedAccumulator += Time::DeltaTime();
    int steps = 0;
    // a small tolerance so that 0.02 s of frame time is one step, not zero after rounding
    while (a.fixedAccumulator + 1e-7 >= Time::kFixedDeltaTime) {
      a.fixedAccumulator -= Time::kFixedDeltaTime;
      if (a.slots.physicsStep) a.slots.physicsStep(Time::kFixedDeltaTime);
      ++steps;
    }
    p.physicsStepsLastFrame = steps;
  }
  {
    StepTimer t{p, FrameProfile::Update};
    Scene::Update();
  }
  {
    StepTimer t{p, FrameProfile::Routines};
    Routines::Tick();
  }
  {
    StepTimer t{p, FrameProfile::Tweens};
    if (a.slots.tweens) a.slots.tweens(Time::DeltaTime(), Time::UnscaledDeltaTime());
  }
  {
    StepTimer t{p, FrameProfile::Late};
    Scene::LateUpdate();
  }
  {
    StepTimer t{p, FrameProfile::Commit};
    Store::Active().EndFrame();
    RunFrameEndSteps();
  }
  {
    StepTimer t{p, FrameProfile::Draw};
    if (a.slots.draw) a.slots.draw();
  }
  {
    StepTimer t{p, FrameProfile::Destroy};
    Scene::ProcessDestroys();
  }
  p.frames++;
}

void Application::Quit() {
  g_quitRequested = true;
}
bool Application::QuitRequested() {
  return g_quitRequested || g_quitSignal != 0;
}

void Application::AddFrameEndStep(void (*step)()) {
  for (auto*& slot : g_frameEndSteps) {
    if (slot == step) return;
    if (!slot) {
      slot = step;
      return;
    }
  }
}

void Application::RunQuitSteps() {
  AppState& a = A();
  if (a.quitDone) return;
  a.quitDone = true;
  Scene::ApplicationQuit();
  Store::Active().Save();
  RunFrameEndSteps();
}

void Application::InstallQuitSignals() {
  struct sigaction sa {};
  sa.sa_handler = OnQuitSignal;
  sigemptyset(&sa.sa_mask);
  // SIGHUP: the terminal the game was started from closed; the run ends as after Ctrl-C
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

void Application::SetSleepTimeout(int value) {
  A().sleepTimeout = value;
}
int Application::SleepTimeout() {
  return A().sleepTimeout;
}
void Application::SetVSyncCount(int count) {
  A().vsync = count;
}
int Application::VSyncCount() {
  return A().vsync;
}
const FrameProfile& Application::Profile() {
  return A().profile;
}

void Application::Reset() {
  A() = AppState{};
  g_quitRequested = false;
  g_quitSignal = 0;
}

}  // namespace engine
