#pragma once
// Timed routines: procedures that wait (seconds of game time, real seconds, one frame, another
// routine) and carry on in a later frame, written as C++20 coroutines.
//
//   engine::Routine Burst(int balls) {            // arguments are copied into the routine
//     for (int i = 0; i < balls; ++i) {
//       SendCreactBall();
//       co_await engine::WaitForSeconds{0.1f};    // scaled game time
//     }
//   }
//   RoutineHandle h = engine::Routines::Start(this, Burst(5), "Burst");
//   engine::Routines::Stop(h);                    // or StopByName(this, "Burst"), StopAll(this)
//
// What a routine can await (nothing else compiles inside a Routine):
//   WaitForSeconds{s}          s seconds of scaled game time (engine::Time::DeltaTime)
//   WaitForSecondsRealtime{s}  s unscaled seconds (UnscaledDeltaTime): window animations, ads
//   NextFrame{}                the next frame
//   another Routine            `co_await Child(args);` runs the child inside this routine, as a
//                              call that may take frames; this routine carries on in the same
//                              frame, right after the child ends. Stopping this routine destroys
//                              the child too. To wait for a routine started on its own, poll:
//                              `while (Routines::IsRunning(h)) co_await NextFrame{};`
//
// Timing (one Tick per frame, after Time::BeginFrame and the behaviours' Update):
//   - A wait counts the frames after the one it began in. WaitForSeconds{s} begun in frame k
//     resumes in the first Tick of a frame j > k at which dt(k+1) + ... + dt(j) >= s, so a wait of
//     one frame's length resumes in the next frame, and a wait longer than a frame is never cut
//     short. The sum is kept in double and compared after rounding to float (the precision the
//     wait and the frame times are given in): frame times do not add up exactly in float (three
//     frames of 0.1f make 0.30000000447 in double, while 0.3f is 0.30000001192), and this way
//     ten waits of 0.1 s in frames of 0.1 s take exactly ten frames and 0.3 s takes three.
//   - Every wait suspends for at least one frame, WaitForSeconds{0} included. A routine advances
//     by at most one wait per frame: with a frame of 10 s, a loop of 0.1 s waits steps once.
//   - NextFrame resumes in the Tick of the next frame; a routine started during a frame's
//     Update that awaits NextFrame resumes in the following frame, not in this frame's Tick.
//   - Time scale 0 holds scaled waits where they are (no time passes); realtime waits go on. A
//     wait of NaN seconds is logged and treated as 0; an infinite one never ends (Stop it).
//
// Lifetime rules:
//   - A routine's arguments are copied (or moved) into its frame, so pass values: a reference or
//     pointer argument must outlive the routine. A capturing lambda's captures are NOT copied:
//     the frame only refers to the lambda object, which is usually a temporary that dies at the
//     end of the Start line. Prefer a function taking values; otherwise wrap the lambda in
//     FromLambda, which copies it into the frame first:
//       Routines::Start(this, FromLambda([n] () -> Routine { co_await NextFrame{}; Use(n); }));
//   - Stop, StopByName, StopAll and Reset destroy the routine's frame at once: the destructors of
//     its locals (and of an awaited child's) run inside that call. A routine that is running at
//     the time (it stops itself, or is stopped by a routine it started) goes on to its next
//     co_await and is destroyed there; its handle is stale from the Stop call on.
//   - Frames come from a pool of size classes, so starting a routine once the pool is warm
//     allocates nothing. Scheduler storage is flat arrays reused across frames.
//
// Main thread only. Failures (starting an empty routine, an exception escaping a routine) are
// logged through engine::Debug, never thrown.

#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/routine/detail/coroutine.h"  // <coroutine>
#include "engine/routine/fwd.h"

namespace engine {

// Seconds of scaled game time.
struct WaitForSeconds {
  float seconds = 0;
};
// Seconds of unscaled time.
struct WaitForSecondsRealtime {
  float seconds = 0;
};
// The next frame.
struct NextFrame {};

namespace detail {
enum class RoutineWait : unsigned char { NextFrame, Scaled, Realtime };

// Suspends the chain of the routine being run until the wait is over.
struct RoutineWaitAwaiter {
  RoutineWait kind;
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> frame) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

// The return type of a timed routine. Move-only; owns the coroutine frame until the routine is
// given to Routines::Start or awaited by another routine. Destroying a Routine that was never
// started destroys its frame without running any of its body.
class [[nodiscard]] Routine {
 public:
  struct promise_type;
  using FrameHandle = std::coroutine_handle<promise_type>;

  Routine() = default;
  Routine(Routine&& o) noexcept : frame_(std::exchange(o.frame_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Destroy();
      frame_ = std::exchange(o.frame_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Destroy(); }

  // False for a default-made or moved-from Routine.
  explicit operator bool() const { return static_cast<bool>(frame_); }

 private:
  friend class Routines;
  explicit Routine(FrameHandle f) : frame_(f) {}
  FrameHandle Release() { return std::exchange(frame_, {}); }
  void Destroy() {
    if (frame_) std::exchange(frame_, {}).destroy();
  }
  FrameHandle frame_;

  // Runs a child routine inside the awaiting one (see the header comment). Owns the child frame
  // while it runs, so destroying the awaiting frame destroys the child.
  struct ChildAwaiter {
    FrameHandle child;
    explicit ChildAwaiter(FrameHandle c) : child(c) {}
    ChildAwaiter(ChildAwaiter&& o) noexcept : child(std::exchange(o.child, {})) {}
    ChildAwaiter(const ChildAwaiter&) = delete;
    ChildAwaiter& operator=(const ChildAwaiter&) = delete;
    ~ChildAwaiter() {
      if (child) child.destroy();
    }
    bool await_ready() const noexcept { return !child; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
    void await_resume() const noexcept {}
  };

  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    // Hands control back to the awaiting routine, or to the scheduler for a top-level one.
    std::coroutine_handle<> await_suspend(FrameHandle self) noexcept;
    void await_resume() const noexcept {}
  };

 public:
  struct promise_type {
    std::coroutine_handle<> continuation;  // the awaiting routine's frame; null at top level

    Routine get_return_object() { return Routine(FrameHandle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept;  // logs, then the routine ends

    detail::RoutineWaitAwaiter await_transform(WaitForSeconds w) const noexcept {
      return {detail::RoutineWait::Scaled, w.seconds};
    }
    detail::RoutineWaitAwaiter await_transform(WaitForSecondsRealtime w) const noexcept {
      return {detail::RoutineWait::Realtime, w.seconds};
    }
    detail::RoutineWaitAwaiter await_transform(NextFrame) const noexcept {
      return {detail::RoutineWait::NextFrame, 0};
    }
    ChildAwaiter await_transform(Routine&& child) const noexcept {
      return ChildAwaiter(child.Release());
    }

    // Frames come from the routine frame pool (size classes; see detail/frame_pool.h).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* frame, std::size_t bytes) noexcept;
  };
};

// Copies `fn` (a lambda returning Routine, with its captures) into a routine frame and runs it
// there, so the captures live exactly as long as the routine.
template <typename F>
Routine FromLambda(F fn) {
  co_await fn();
}

// The one scheduler of timed routines. The frame loop calls Tick once per frame (step 4, after
// the behaviours' Update); components start and stop routines from anywhere on the main thread.
class Routines {
 public:
  // Starts `routine` on behalf of `host` (the component or object that owns it; used by StopAll
  // and StopByName, may be null) and runs it at once up to its first co_await. Returns its
  // handle; if the routine already finished inside Start, the handle is non-null but stale.
  // An empty routine is logged and gives a null handle.
  static RoutineHandle Start(const void* host, Routine routine, std::string_view name = {});
  // Stops the routine if it is still running (see the lifetime rules). False for a null or stale
  // handle, which is harmless.
  static bool Stop(RoutineHandle handle);
  // Stops every running routine of `host` started under `name`, in start order; an empty name
  // matches none. Returns how many were stopped.
  static int StopByName(const void* host, std::string_view name);
  // Stops every running routine of `host`, in start order. Returns how many were stopped.
  static int StopAll(const void* host);
  // True while the routine has neither finished nor been stopped.
  static bool IsRunning(RoutineHandle handle);
  // The frame step: resumes, in start order, every routine whose wait is over. A routine started
  // during Tick runs inside Start and is not resumed again in the same Tick. Starting and
  // stopping routines from inside routines during Tick is safe. Call once per frame.
  static void Tick();
  // Running routines.
  static int Count();
  // Destroys every routine (their locals' destructors run); for tests and restarts. Waits
  // remember frame numbers, so reset routines whenever Time::Reset() restarts the frame count.
  static void Reset();
};

}  // namespace engine
