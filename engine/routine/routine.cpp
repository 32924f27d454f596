// The timed-routine scheduler.
//
// Sections:
//   Scheduler state   slots (one per started routine, reused), the start order, the running slot
//   Slots             finding, taking, stopping and releasing slots
//   Running           resuming a routine's chain and settling it afterwards
//   Routines          the public facade
//   Promise           frame allocation, awaiters, exceptions
//
// A started routine is a chain of frames: the top-level one (root) and the children it awaits.
// Only the innermost frame is ever suspended on a wait, so a slot keeps one wait and the frame
// to resume (current); a child's end hands control straight back to its parent.

#include "engine/routine/routine.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/routine/detail/frame_pool.h"

namespace engine {
namespace {

// ---- Scheduler state -------------------------------------------------------------------------

struct Slot {
  std::coroutine_handle<> root;     // top-level frame; null while the slot is free
  std::coroutine_handle<> current;  // innermost frame of the chain: what the next resume continues
  const void* host = nullptr;
  std::string name;  // keeps its capacity across reuse, so warm starts do not allocate
  std::uint32_t generation = 1;
  detail::RoutineWait wait = detail::RoutineWait::NextFrame;
  bool running = false;           // being resumed (on the call stack) right now
  bool stopRequested = false;     // stopped while running: destroyed once it suspends
  float seconds = 0;              // length of a timed wait
  double elapsed = 0;             // time counted toward it; double so frame times add up exactly
  std::int64_t countedFrame = 0;  // last frame whose time counts toward the wait (or its start)
};

struct Entry {
  std::uint32_t slot;
  std::uint32_t generation;
  bool operator==(const Entry&) const = default;
};

struct Scheduler {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeSlots;  // LIFO, so a warm slot (and its name buffer) is reused
  // Start order. A slot index does not give it, since slots are reused. Entries of routines that
  // ended stay until the end of Tick (or a compaction in Start outside Tick).
  std::vector<Entry> order;
  std::vector<Entry> scratch;  // StopByName / StopAll / Reset targets
  int runningSlot = -1;        // slot being resumed; a wait suspends this slot's chain
  int live = 0;                // running routines (stop-requested ones excluded)
  bool ticking = false;
};

// Never destroyed: routines may be stopped during static destruction (a component singleton
// going away), and frames must not be destroyed after the objects they refer to.
Scheduler& S() {
  static Scheduler* s = new Scheduler;
  return *s;
}

// ---- Slots -----------------------------------------------------------------------------------

bool Alive(const Slot& s) {
  return s.root && !s.stopRequested;
}

bool IsAlive(const Scheduler& sc, Entry e) {
  const Slot& s = sc.slots[e.slot];
  return s.generation == e.generation && Alive(s);
}

int FindSlot(const Scheduler& sc, RoutineHandle h) {
  if (h.index == 0 || h.index > sc.slots.size()) return -1;
  const Entry e{h.index - 1, h.generation};
  return IsAlive(sc, e) ? static_cast<int>(e.slot) : -1;
}

std::uint32_t TakeSlot(Scheduler& sc) {
  if (!sc.freeSlots.empty()) {
    const std::uint32_t i = sc.freeSlots.back();
    sc.freeSlots.pop_back();
    return i;
  }
  sc.slots.emplace_back();
  return static_cast<std::uint32_t>(sc.slots.size() - 1);
}

// Frees the slot, then destroys the chain. The slot is settled first because the locals'
// destructors may start or stop routines (and may take this very slot).
void Release(Scheduler& sc, std::uint32_t i) {
  Slot& s = sc.slots[i];
  assert(!s.running);
  std::coroutine_handle<> root = std::exchange(s.root, {});
  if (!s.stopRequested) --sc.live;
  s.current = {};
  s.stopRequested = false;
  s.host = nullptr;
  s.name.clear();
  ++s.generation;
  sc.freeSlots.push_back(i);
  root.destroy();
}

void StopSlot(Scheduler& sc, std::uint32_t i) {
  Slot& s = sc.slots[i];
  if (s.running) {
    // Its frame is on the call stack; Run destroys it when control comes back.
    s.stopRequested = true;
    --sc.live;
  } else {
    Release(sc, i);
  }
}

// Stops every live routine that `match` selects, in start order. The targets are gathered first, so
// routines started by the stopped ones' destructors are left alone.
template <typename Match>
int StopMatching(Scheduler& sc, Match match) {
  // The scratch list is a stack: a destructor that stops routines itself appends its own
  // targets past ours and takes them off again.
  // Gathered from the order list, so routines are destroyed in start order, whatever slots
  // they happen to sit in.
  const std::size_t begin = sc.scratch.size();
  for (const Entry e : sc.order)
    if (IsAlive(sc, e) && match(sc.slots[e.slot])) sc.scratch.push_back(e);
  const std::size_t end = sc.scratch.size();
  int stopped = 0;
  for (std::size_t k = begin; k < end; ++k) {
    const Entry e = sc.scratch[k];
    if (!IsAlive(sc, e)) continue;
    StopSlot(sc, e.slot);
    ++stopped;
  }
  sc.scratch.resize(begin);
  return stopped;
}

void DropEnded(Scheduler& sc) {
  std::erase_if(sc.order, [&sc](Entry e) { return !IsAlive(sc, e); });
}

// ---- Running ---------------------------------------------------------------------------------

// Resumes slot i's chain up to its next wait or its end, then destroys it if it ended or was
// stopped meanwhile. Nests: a routine may start another, which runs inside Start.
void Run(Scheduler& sc, std::uint32_t i) {
  assert(!sc.slots[i].running);
  const int outer = sc.runningSlot;
  sc.runningSlot = static_cast<int>(i);
  sc.slots[i].running = true;
  std::coroutine_handle<> frame = sc.slots[i].current;
  frame.resume();
  // sc.slots may have grown meanwhile: index again.
  Slot& s = sc.slots[i];
  s.running = false;
  sc.runningSlot = outer;
  if (s.root.done() || s.stopRequested) Release(sc, i);
}

}  // namespace

// ---- Routines --------------------------------------------------------------------------------

RoutineHandle Routines::Start(const void* host, Routine routine, std::string_view name) {
  if (!routine) {
    Debug::LogError("Routines.Start: the routine is empty");
    return {};
  }
  Scheduler& sc = S();
  // Starts and stops without a Tick in between (tools, tests) must not grow the order list.
  if (!sc.ticking && sc.order.size() >= 64 &&
      sc.order.size() > 2 * static_cast<std::size_t>(sc.live))
    DropEnded(sc);

  const std::uint32_t i = TakeSlot(sc);
  Slot& s = sc.slots[i];
  s.root = s.current = routine.Release();
  s.host = host;
  s.name.assign(name);
  s.wait = detail::RoutineWait::NextFrame;
  s.seconds = 0;
  s.elapsed = 0;
  s.countedFrame = Time::FrameCount();
  ++sc.live;
  const Entry e{i, s.generation};
  // Entered before it runs, so it precedes any routine it starts.
  sc.order.push_back(e);
  Run(sc, i);
  // Ended inside Start (a plain delayed call that was already due, a guard that returned): drop
  // its entry now when nothing was started after it. Safe during Tick, which only walks the
  // entries that existed when it began.
  if (!IsAlive(sc, e) && !sc.order.empty() && sc.order.back() == e) sc.order.pop_back();
  return RoutineHandle{e.slot + 1, e.generation};
}

bool Routines::Stop(RoutineHandle handle) {
  Scheduler& sc = S();
  const int i = FindSlot(sc, handle);
  if (i < 0) return false;
  StopSlot(sc, static_cast<std::uint32_t>(i));
  return true;
}

int Routines::StopByName(const void* host, std::string_view name) {
  if (name.empty()) return 0;
  return StopMatching(S(), [&](const Slot& s) { return s.host == host && s.name == name; });
}

int Routines::StopAll(const void* host) {
  return StopMatching(S(), [host](const Slot& s) { return s.host == host; });
}

bool Routines::IsRunning(RoutineHandle handle) {
  return FindSlot(S(), handle) >= 0;
}

void Routines::Tick() {
  Scheduler& sc = S();
  if (sc.ticking) {
    Debug::LogError("Routines.Tick: called from inside a routine");
    return;
  }
  sc.ticking = true;
  const std::int64_t frame = Time::FrameCount();
  const double dt = Time::DeltaTime();
  const double unscaledDt = Time::UnscaledDeltaTime();
  // Routines started during this Tick are appended past `n` and wait for the next one.
  const std::size_t n = sc.order.size();
  for (std::size_t k = 0; k < n; ++k) {
    const Entry e = sc.order[k];
    if (!IsAlive(sc, e)) continue;
    Slot& s = sc.slots[e.slot];
    // A wait counts only frames after the one it began in, each once.
    if (s.running || s.countedFrame >= frame) continue;
    s.countedFrame = frame;
    bool due = true;
    if (s.wait == detail::RoutineWait::Scaled) {
      s.elapsed += dt;
      due = static_cast<float>(s.elapsed) >= s.seconds;
    } else if (s.wait == detail::RoutineWait::Realtime) {
      s.elapsed += unscaledDt;
      due = static_cast<float>(s.elapsed) >= s.seconds;
    }
    if (due) Run(sc, e.slot);
  }
  DropEnded(sc);
  sc.ticking = false;
}

int Routines::Count() {
  return S().live;
}

void Routines::Reset() {
  Scheduler& sc = S();
  // Destructors of the destroyed locals may start routines; a few passes end those too.
  for (int pass = 0; pass < 4; ++pass)
    if (StopMatching(sc, [](const Slot&) { return true; }) == 0) break;
  // During Tick the order list is being walked; Tick drops the ended entries itself.
  if (!sc.ticking) DropEnded(sc);
}

// ---- Promise ---------------------------------------------------------------------------------

void* Routine::promise_type::operator new(std::size_t bytes) {
  return detail::AllocateRoutineFrame(bytes);
}

void Routine::promise_type::operator delete(void* frame, std::size_t bytes) noexcept {
  detail::FreeRoutineFrame(frame, bytes);
}

void Routine::promise_type::unhandled_exception() noexcept {
  try {
    throw;
  } catch (const std::exception& ex) {
    Debug::LogError(std::string("Routine ended by an exception: ") + ex.what());
  } catch (...) {
    Debug::LogError("Routine ended by an exception");
  }
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(
    std::coroutine_handle<> parent) noexcept {
  child.promise().continuation = parent;
  return child;
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(FrameHandle self) noexcept {
  std::coroutine_handle<> parent = self.promise().continuation;
  return parent ? parent : std::noop_coroutine();
}

void detail::RoutineWaitAwaiter::await_suspend(std::coroutine_handle<> frame) const noexcept {
  Scheduler& sc = S();
  assert(sc.runningSlot >= 0 && "a routine resumed outside the scheduler");
  Slot& s = sc.slots[static_cast<std::size_t>(sc.runningSlot)];
  s.current = frame;
  s.wait = kind;
  s.seconds = seconds;
  if (std::isnan(seconds)) {
    Debug::LogError("Routine wait of NaN seconds: waiting one frame");
    s.seconds = 0;
  }
  s.elapsed = 0;
  s.countedFrame = Time::FrameCount();
}

}  // namespace engine
