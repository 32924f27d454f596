#pragma once
// Application: the frame loop and the process settings.
//
// One frame, in this order (each step is timed into FrameProfile):
//   1. input      sample input (the window layer's slot)
//   2. physics    fixed steps of 0.02 s of scaled time; contact callbacks run inside (slot)
//   3. update     Start, then Update of behaviours (the entry component first, then creation order)
//   4. routines   timed routines whose wait is over
//   5. tweens     scaled, then unscaled (slot)
//   6. late       LateUpdate of behaviours
//   7. commit     the store writes the keys changed this frame (paced to 1/60 s of wall time),
//                 then the frame-end steps (AddFrameEndStep)
//   8. draw       (slot)
//   9. destroy    deferred destruction
// Changes made after step 7 go with the next frame's commit; the quit steps commit at once.
//
// Frame(dt) uses the frame time it is given, however long: tests and headless runs step 10-second
// frames when they need to. Only the windowed real-time loop clamps a stall (kMaxFrameTime).

#include <cstdint>
#include <functional>

namespace engine {

// Seconds spent in each step of the last frame, and totals since start.
struct FrameProfile {
  enum Step { Input, Physics, Update, Routines, Tweens, Late, Commit, Draw, Destroy, kCount };
  double last[kCount] = {};
  double total[kCount] = {};
  std::int64_t frames = 0;
  int physicsStepsLastFrame = 0;
  static const char* Name(int step);
};

class Application {
 public:
  static constexpr float kMaxFrameTime = 1.0f / 3.0f;  // real-time loop only

  // Slots that later layers fill. Empty slots are skipped.
  struct Slots {
    std::function<void()> input;
    std::function<void(float fixedDt)> physicsStep;  // one fixed step
    std::function<void(float scaledDt, float unscaledDt)> tweens;
    std::function<void()> draw;
  };
  static Slots& GetSlots();

  // Runs one frame of `dt` unscaled seconds through every step above.
  static void Frame(float dt);

  // Asks the loop to end after the current frame (window closed, SIGINT, SIGTERM, SIGHUP, a test).
  static void Quit();
  static bool QuitRequested();
  // The quit notification: OnApplicationQuit of every behaviour, then the store commits at once and
  // checkpoints. Runs once; later calls do nothing.
  static void RunQuitSteps();
  // A step of the game's run right after the store's commit of every frame and at the end of the
  // quit steps (an analytics buffer flushed, the save's health told). Adding one twice keeps one;
  // up to 8 steps, kept for the whole process.
  static void AddFrameEndStep(void (*step)());
  // Quit on SIGINT, SIGTERM and SIGHUP (the handler only sets a flag the loop reads), so each of
  // them ends the run through the quit steps.
  static void InstallQuitSignals();

  // Process settings handed to the window layer: screen sleep (-1 never sleeps) and vertical sync.
  static void SetSleepTimeout(int value);
  static int SleepTimeout();
  static void SetVSyncCount(int count);
  static int VSyncCount();

  // The step times of Profile() are taken only while profiling is on (off at start-up; the
  // frame count is kept either way).
  static void SetProfiling(bool on);
  static bool Profiling();
  static const FrameProfile& Profile();
  // Back to the state at start-up (tests running several worlds in one process).
  static void Reset();
};

}  // namespace engine
