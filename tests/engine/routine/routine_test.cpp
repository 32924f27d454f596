// fwd.h first: it must compile on its own.
#include "engine/routine/fwd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"

namespace engine {
namespace {

using Log = std::vector<std::string>;

// Appends "~name" to a log when destroyed: shows that a frame's locals were destroyed, and when.
struct Probe {
  // A plain pointer, so the vector must outlive each frame that holds a Probe. The tests pass the
  // fixture's log, which lives until after TearDown.
  Log* log;
  std::string name;
  // Runs once per Probe object, so a copied Probe would log twice. The routines below build theirs
  // in place with braces.
  ~Probe() { log->push_back("~" + name); }
};

// Routines and Time are reached through static calls and keep their state between tests, so the
// fixture clears both before and after each one.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Routines::Reset();
    Time::Reset();
  }
  void TearDown() override {
    // Must happen here, while the log member still exists: frames left waiting are destroyed by
    // Reset, and their Probes write to that log. Left to the next SetUp, they would write through
    // a dangling pointer.
    Routines::Reset();
    Time::Reset();
  }
  // One frame as the frame loop runs it: the clock advances, then the routines step.
  static void Step(float dt, int frames = 1) {
    // The order matters. Tick resumes nothing when no new frame has begun, so each Tick needs its
    // own BeginFrame before it.
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(dt);
      Routines::Tick();
    }
  }
  // Hosts are told apart by address; the tests never read these values.
  int hostA = 0, hostB = 0;
  Log log;
};

// Each wait begins when the previous one resumes the body, so ten waits take at least ten frames
// however long a frame is. `done` is written through the pointer after the last wait and must
// still exist then.
Routine Waits(int count, float seconds, bool* done) {
  for (int i = 0; i < count; ++i) co_await WaitForSeconds{seconds};
  *done = true;
}

Routine RealtimeWait(float seconds, bool* done) {
  co_await WaitForSecondsRealtime{seconds};
  *done = true;
}

// The name is taken by value so that the frame owns it. Because the loop logs before it waits,
// Start alone already adds one entry, and since the loop has no exit, "~name" appears only when
// the frame is destroyed from outside.
Routine EveryFrame(Log* log, std::string name) {
  Probe p{log, name};
  for (;;) {
    log->push_back(name);
    co_await NextFrame{};
  }
}

Routine Forever(Log* log, std::string name) {
  Probe p{log, name};
  // Infinite seconds never run out, so this routine stays counted until something stops it or
  // resets the scheduler.
  co_await WaitForSeconds{std::numeric_limits<float>::infinity()};
}

// Frames stepped until `done`, or -1 when it takes more than `limit`.
int FramesUntil(const bool& done, float dt, int limit = 10000) {
  // `done` is a reference, read again after each Tick. The count starts at 1, so a wait of 0.3 s
  // with 0.1 s frames returns 3.
  for (int f = 1; f <= limit; ++f) {
    Time::BeginFrame(dt);
    Routines::Tick();
    if (done) return f;
  }
  // No expected frame count is negative, so a wait that never ends fails the comparison instead of
  // hanging the test.
  return -1;
}

// ---- Timing ----------------------------------------------------------------------------------

TEST_F(RoutineTest, TimingTable) {
  // `frames` is the wait divided by the frame time, rounded up, at least 1, then multiplied by
  // `waits`. A 0.35 s wait at 0.1 s a frame gives 4; a 25 s wait at 10 s a frame gives 3.
  struct Case {
    float frame, wait;
    int waits, frames;
  };
  const Case cases[] = {
      // 60 frames a second
      {1.0f / 60, 0.1f, 1, 6},
      {1.0f / 60, 0.5f, 1, 30},
      {1.0f / 60, 1.0f, 1, 60},
      {1.0f / 60, 0.1f, 10, 60},  // the bursts of balls: ten 0.1 s gaps
      // ten frames a second: float frame times must not drift a wait into an extra frame
      {0.1f, 0.1f, 1, 1},
      {0.1f, 0.1f, 10, 10},
      {0.1f, 0.3f, 1, 3},
      {0.1f, 0.5f, 1, 5},
      {0.1f, 1.0f, 1, 10},
      {0.1f, 0.35f, 1, 4},  // never cut short
      {0.1f, 0.05f, 1, 1},
      {0.1f, 0.0f, 1, 1},  // a zero wait still yields one frame
      {0.1f, -1.0f, 1, 1},
      // one long frame: a routine advances one wait per frame
      {10.0f, 0.1f, 1, 1},
      {10.0f, 0.1f, 10, 10},
      {10.0f, 10.0f, 1, 1},
      {10.0f, 25.0f, 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "frame " << c.frame << " wait " << c.wait << " x" << c.waits);
    // Clears the routines but not the clock, so each later case starts at whatever time the one
    // before it reached. Waits must therefore be measured from their own start, not from zero.
    Routines::Reset();
    bool done = false;
    Routines::Start(&hostA, Waits(c.waits, c.wait, &done));
    // Start runs the body up to its first wait, and even a zero or negative wait has to suspend
    // there.
    EXPECT_FALSE(done);
    EXPECT_EQ(FramesUntil(done, c.frame), c.frames);
  }
}

TEST_F(RoutineTest, WaitBegunDuringUpdateCountsFromTheNextFrame) {
  bool timed = false, nextFrame = false;
  // Begins a frame without ticking it, which places the two Starts between the clock's advance and
  // that frame's Tick.
  Time::BeginFrame(0.1f);
  // Started in this frame's Update: this frame's time is already spent.
  Routines::Start(&hostA, Waits(1, 0.1f, &timed));
  Routines::Start(&hostA, Waits(1, 0.0f, &nextFrame));
  Routines::Tick();
  EXPECT_FALSE(timed);
  EXPECT_FALSE(nextFrame);
  Step(0.1f);
  EXPECT_TRUE(timed);
  EXPECT_TRUE(nextFrame);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
  Routines::Start(&hostA, EveryFrame(&log, "a"));
  EXPECT_EQ(log.size(), 1u);  // ran inside Start up to its first wait
  Routines::Tick();           // no frame has begun since
  EXPECT_EQ(log.size(), 1u);
  Step(0.1f);
  EXPECT_EQ(log.size(), 2u);
  Routines::Tick();  // a second Tick in the same frame
  EXPECT_EQ(log.size(), 2u);
  Step(0.1f, 3);
  EXPECT_EQ(log.size(), 5u);
  Step(0.0f);  // a frame of no time is still a frame
  EXPECT_EQ(log.size(), 6u);
}

TEST_F(RoutineTest, ScaledAndRealtimeWaitsFollowTheirClocks) {
  // At half speed a 0.1 s frame adds 0.05 s of scaled time, so the scaled second takes 20 frames
  // while the realtime one takes 10. Each wait is checked one frame before it is due and again
  // when it is due.
  Time::SetTimeScale(0.5f);
  bool scaled = false, real = false;
  Routines::Start(&hostA, Waits(1, 1.0f, &scaled));
  Routines::Start(&hostA, RealtimeWait(1.0f, &real));
  Step(0.1f, 9);
  EXPECT_FALSE(real);
  Step(0.1f);
  EXPECT_TRUE(real);
  EXPECT_FALSE(scaled);
  Step(0.1f, 9);
  EXPECT_FALSE(scaled);
  Step(0.1f);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, TimeScaleZeroHoldsScaledWaits) {
  bool scaled = false, real = false;
  Routines::Start(&hostA, Waits(1, 1.0f, &scaled));
  Step(0.1f, 5);  // half of the wait is spent
  Time::SetTimeScale(0);
  Routines::Start(&hostA, RealtimeWait(1.0f, &real));
  // Ten unscaled seconds pass, enough for the realtime wait, while the scaled wait keeps the 0.5 s
  // it had left. That remainder is why it ends on the fifth frame once the scale is back to 1.
  Step(0.1f, 100);
  EXPECT_FALSE(scaled);
  EXPECT_TRUE(real);
  Time::SetTimeScale(1);
  Step(0.1f, 4);
  EXPECT_FALSE(scaled);
  Step(0.1f);
  EXPECT_TRUE(scaled);
}

TEST_F(RoutineTest, NaNWaitIsLoggedAndLastsOneFrame) {
  LogCapture cap;
  bool done = false;
  // The message is expected straight after Start, before any Tick, because the wait is begun
  // inside Start. The capture therefore has to exist first.
  Routines::Start(&hostA, Waits(1, std::nanf(""), &done));
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Routine wait of NaN seconds: waiting one frame"));
  EXPECT_EQ(FramesUntil(done, 0.1f, 10), 1);
}

// ---- Handles and stopping --------------------------------------------------------------------

Routine Immediate(int* runs) {
  ++*runs;
  co_return;
}

TEST_F(RoutineTest, HandleOfAFinishedRoutineIsStaleAndStaysStale) {
  int runs = 0;
  RoutineHandle done = Routines::Start(&hostA, Immediate(&runs));
  EXPECT_EQ(runs, 1);
  // A routine that ends inside Start still gets a non-null handle. Null means nothing was started;
  // a finished routine has a stale handle instead.
  EXPECT_FALSE(done.IsNull());
  EXPECT_FALSE(Routines::IsRunning(done));
  EXPECT_EQ(Routines::Count(), 0);

  // The next routine takes the freed slot; the old handle must not reach it.
  RoutineHandle next = Routines::Start(&hostA, Forever(&log, "next"));
  // Same index yet unequal handles: the index alone does not identify a routine, and the rest of
  // the handle has to tell successive users of a slot apart.
  EXPECT_EQ(next.index, done.index);
  EXPECT_NE(next, done);
  EXPECT_FALSE(Routines::Stop(done));
  EXPECT_TRUE(Routines::IsRunning(next));

  bool finished = false;
  RoutineHandle timed = Routines::Start(&hostA, Waits(1, 0.1f, &finished));
  EXPECT_TRUE(Routines::IsRunning(timed));
  Step(0.1f);
  EXPECT_TRUE(finished);
  EXPECT_FALSE(Routines::IsRunning(timed));
  EXPECT_FALSE(Routines::Stop(timed));
  // The one left is "next", which waits forever.
  EXPECT_EQ(Routines::Count(), 1);

  EXPECT_FALSE(Routines::IsRunning(RoutineHandle{}));
  EXPECT_FALSE(Routines::Stop(RoutineHandle{}));
  // An index far past the slots used here must simply be answered with false.
  EXPECT_FALSE(Routines::IsRunning(RoutineHandle{999, 1}));
}

TEST_F(RoutineTest, StopByHandleDestroysLocalsAtOnce) {
  RoutineHandle h = Routines::Start(&hostA, EveryFrame(&log, "a"));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"a", "a"}));
  EXPECT_TRUE(Routines::Stop(h));
  // The Probe's entry is already there when Stop returns; destruction does not wait for the next
  // Tick.
  EXPECT_EQ(log, (Log{"a", "a", "~a"}));
  EXPECT_FALSE(Routines::IsRunning(h));
  EXPECT_EQ(Routines::Count(), 0);
  EXPECT_FALSE(Routines::Stop(h));
  Step(0.1f, 3);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(RoutineTest, StopByNameAndStopAllKeepToTheirHost) {
  Routines::Start(&hostA, Forever(&log, "a1"), "Burst");
  Routines::Start(&hostA, Forever(&log, "a2"), "Burst");
  RoutineHandle aOther = Routines::Start(&hostA, Forever(&log, "a3"), "Delay");
  RoutineHandle aUnnamed = Routines::Start(&hostA, Forever(&log, "a4"));
  RoutineHandle bBurst = Routines::Start(&hostB, Forever(&log, "b1"), "Burst");
  EXPECT_EQ(Routines::Count(), 5);

  // Name and host must both match: a1 and a2 go, while b1 has the same name under another host and
  // stays.
  EXPECT_EQ(Routines::StopByName(&hostA, "Burst"), 2);
  EXPECT_EQ(log, (Log{"~a1", "~a2"}));
  EXPECT_EQ(Routines::StopByName(&hostA, ""), 0);  // the empty name names nothing
  EXPECT_EQ(Routines::StopByName(&hostA, "Burst"), 0);
  EXPECT_TRUE(Routines::IsRunning(aOther));
  EXPECT_TRUE(Routines::IsRunning(aUnnamed));
  EXPECT_TRUE(Routines::IsRunning(bBurst));

  // Takes named and unnamed routines alike, here a3 and a4.
  EXPECT_EQ(Routines::StopAll(&hostA), 2);
  EXPECT_FALSE(Routines::IsRunning(aOther));
  EXPECT_FALSE(Routines::IsRunning(aUnnamed));
  EXPECT_TRUE(Routines::IsRunning(bBurst));
  EXPECT_EQ(Routines::Count(), 1);

  Routines::Reset();
  EXPECT_FALSE(Routines::IsRunning(bBurst));
  EXPECT_EQ(log.back(), "~b1");
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, ResumesInStartOrderThoughSlotsAreReused) {
  RoutineHandle a = Routines::Start(&hostA, EveryFrame(&log, "a"));
  Routines::Start(&hostA, EveryFrame(&log, "b"));
  Routines::Start(&hostA, EveryFrame(&log, "c"));
  Routines::Stop(a);
  RoutineHandle d = Routines::Start(&hostA, EveryFrame(&log, "d"));
  // "d" sits in the slot that "a" had, ahead of "b" and "c", yet it must resume after them.
  // Resuming in slot order would give d, b, c.
  EXPECT_EQ(d.index, a.index);
  log.clear();
  Step(0.1f);
  EXPECT_EQ(log, (Log{"b", "c", "d"}));
  log.clear();
  EXPECT_EQ(Routines::StopAll(&hostA), 3);  // destroyed in start order too
  EXPECT_EQ(log, (Log{"~b", "~c", "~d"}));
}

// A destructor that reaches back into the scheduler while a frame is being destroyed.
struct StopOnDestroy {
  RoutineHandle* other;
  Log* log;
  ~StopOnDestroy() {
    // Stop destroys the other frame before it returns, and push_back needs that result first, so
    // "~other" comes before "stopped other" in the log.
    log->push_back(Routines::Stop(*other) ? "stopped other" : "other gone");
    // Started under a null host, so a StopAll for the host being stopped does not match it.
    Routines::Start(nullptr, Forever(log, "started by destructor"));
  }
};

Routine StopsOtherWhenDestroyed(RoutineHandle* other, Log* log) {
  StopOnDestroy s{other, log};
  co_await NextFrame{};
  co_await NextFrame{};
}

TEST_F(RoutineTest, DestructorsMayStartAndStopRoutines) {
  RoutineHandle other = Routines::Start(&hostB, Forever(&log, "other"));
  Routines::Start(&hostA, StopsOtherWhenDestroyed(&other, &log));
  // Counts just the routine that belonged to hostA, not the one its destructor stopped on the way.
  EXPECT_EQ(Routines::StopAll(&hostA), 1);
  EXPECT_EQ(log, (Log{"~other", "stopped other"}));
  EXPECT_EQ(Routines::Count(), 1);  // the one the destructor started

  // Ending normally in Tick runs the same destructor.
  log.clear();
  other = Routines::Start(&hostB, Forever(&log, "other"));
  Routines::Start(&hostA, StopsOtherWhenDestroyed(&other, &log));
  Step(0.1f, 2);
  EXPECT_EQ(log, (Log{"~other", "stopped other"}));
  // Two remain because each of the two destructor runs started one. Both wait forever, so it takes
  // Reset to remove them.
  EXPECT_EQ(Routines::Count(), 2);
  Routines::Reset();
  EXPECT_EQ(Routines::Count(), 0);
}

// ---- Starting and stopping during Tick --------------------------------------------------------

Routine Starter(Log* log) {
  co_await NextFrame{};
  log->push_back("A");
  // The nested Start runs the new routine up to its first wait before returning, which puts "B"
  // between the two entries of A. B does not resume again in this Tick.
  Routines::Start(nullptr, EveryFrame(log, "B"));
  log->push_back("A after start");
  co_await NextFrame{};
  log->push_back("A2");
}

TEST_F(RoutineTest, RoutineStartedInsideTickRunsInStartAndWaitsForTheNextTick) {
  Routines::Start(&hostA, Starter(&log));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"A", "B", "A after start"}));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"A", "B", "A after start", "A2", "B"}));
}

// The target is read through the pointer after the first wait, not at the start, so a test may
// fill in the handle once this routine is already running.
Routine StopsAnother(RoutineHandle* target, Log* log, std::string name) {
  Probe p{log, name};
  co_await NextFrame{};
  log->push_back(name + " stops");
  Routines::Stop(*target);
  co_await NextFrame{};
  log->push_back(name + " goes on");
}

TEST_F(RoutineTest, StoppingALaterRoutineInsideTickKeepsItFromResuming) {
  RoutineHandle later;
  Routines::Start(&hostA, StopsAnother(&later, &log, "first"));
  later = Routines::Start(&hostA, EveryFrame(&log, "later"));
  log.clear();
  Step(0.1f);
  // "later" was due in this same Tick, but it is destroyed before its turn and logs no further
  // "later".
  EXPECT_EQ(log, (Log{"first stops", "~later"}));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"first stops", "~later", "first goes on", "~first"}));
}

TEST_F(RoutineTest, StoppingAnEarlierRoutineInsideTick) {
  RoutineHandle earlier = Routines::Start(&hostA, EveryFrame(&log, "earlier"));
  Routines::Start(&hostA, StopsAnother(&earlier, &log, "second"));
  log.clear();
  Step(0.1f);
  // The stopped routine had already had its turn, so it is removed behind the current position.
  // The one doing the stopping must neither be skipped nor resumed twice, as the next step shows.
  EXPECT_EQ(log, (Log{"earlier", "second stops", "~earlier"}));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"earlier", "second stops", "~earlier", "second goes on", "~second"}));
}

// The tip window's close routine: wait, close, stop its own handle.
Routine ClosesItself(RoutineHandle* self, Log* log) {
  Probe p{log, "close routine"};
  co_await WaitForSeconds{0.5f};
  log->push_back("close window");
  // A body cannot be destroyed while it is executing. Stop returns true and the handle goes stale
  // at once, but the code runs on to its next wait, where the frame is destroyed.
  log->push_back(Routines::Stop(*self) ? "stopped self" : "not running");
  log->push_back(Routines::IsRunning(*self) ? "still running" : "stale");
  co_await NextFrame{};
  log->push_back("never");
}

TEST_F(RoutineTest, RoutineStoppingItselfEndsAtItsNextWait) {
  RoutineHandle self;
  // The routine receives the address of `self` before Start has returned a value for it. That
  // works because the body reads it after the 0.5 s wait, when the assignment is long done.
  self = Routines::Start(&hostA, ClosesItself(&self, &log));
  Step(0.1f, 4);
  EXPECT_TRUE(log.empty());
  Step(0.1f);
  EXPECT_EQ(log, (Log{"close window", "stopped self", "stale", "~close routine"}));
  EXPECT_EQ(Routines::Count(), 0);
  Step(0.1f, 3);
  EXPECT_EQ(log.size(), 4u);
}

// Like a behaviour deactivating its own object from a routine it started.
Routine StopsItsStarter(const void* host, Log* log) {
  // The starter is still executing, inside its own call to Start, and StopAll counts it
  // nonetheless.
  log->push_back(Routines::StopAll(host) == 1 ? "stopped starter" : "starter not found");
  co_await NextFrame{};
  log->push_back("child goes on");
}

Routine StartsItsOwnStopper(const void* host, Log* log) {
  Probe p{log, "starter"};
  // The null host keeps the child out of the StopAll it is about to make.
  Routines::Start(nullptr, StopsItsStarter(host, log));
  log->push_back("starter carries on");
  co_await NextFrame{};
  log->push_back("never");
}

TEST_F(RoutineTest, RoutineStoppedByOneItStartedEndsAtItsNextWait) {
  RoutineHandle self = Routines::Start(&hostA, StartsItsOwnStopper(&hostA, &log));
  EXPECT_FALSE(self.IsNull());
  // The routine was stopped during its own Start and reached its wait before Start returned, so
  // the caller receives a handle that is non-null but already stale.
  EXPECT_FALSE(Routines::IsRunning(self));
  EXPECT_EQ(log, (Log{"stopped starter", "starter carries on", "~starter"}));
  EXPECT_EQ(Routines::Count(), 1);
  Step(0.1f);
  EXPECT_EQ(log.back(), "child goes on");
}

Routine ResetsEverything(Log* log) {
  Probe p{log, "resetter"};
  co_await NextFrame{};
  // Destroys the waiting routines at once, including "c", whose turn in this Tick had not come.
  // The caller itself lives on until its next wait.
  Routines::Reset();
  log->push_back("after reset");
  co_await NextFrame{};
  log->push_back("never");
}

TEST_F(RoutineTest, ResetFromInsideTick) {
  Routines::Start(&hostA, EveryFrame(&log, "a"));
  Routines::Start(&hostA, ResetsEverything(&log));
  Routines::Start(&hostA, EveryFrame(&log, "c"));
  log.clear();
  Step(0.1f);
  EXPECT_EQ(log, (Log{"a", "~a", "~c", "after reset", "~resetter"}));
  EXPECT_EQ(Routines::Count(), 0);
  Routines::Start(&hostA, EveryFrame(&log, "d"));
  Step(0.1f);
  EXPECT_EQ(log.back(), "d");
}

// ---- Waiting on a child routine --------------------------------------------------------------

Routine Child(Log* log, std::string name, float seconds) {
  Probe p{log, name};
  log->push_back(name + " begins");
  // With zero seconds the child never suspends, so it finishes within the parent's co_await.
  if (seconds > 0) co_await WaitForSeconds{seconds};
  log->push_back(name + " ends");
}

Routine Parent(Log* log) {
  Probe p{log, "parent"};
  log->push_back("parent begins");
  co_await Child(log, "child", 0.2f);
  log->push_back("parent after child");
  co_await Child(log, "instant", 0);  // ends without waiting: the parent does not pause
  log->push_back("parent after instant");
  co_await NextFrame{};
  log->push_back("parent ends");
}

TEST_F(RoutineTest, ParentCarriesOnInTheFrameItsChildEnds) {
  RoutineHandle h = Routines::Start(&hostA, Parent(&log));
  EXPECT_EQ(log, (Log{"parent begins", "child begins"}));
  Step(0.1f);
  EXPECT_EQ(log.size(), 2u);
  Step(0.1f);
  // All of this happens in one frame: the child ends and is destroyed, the parent resumes, and the
  // instant child runs from start to end before the parent reaches its NextFrame.
  EXPECT_EQ(log, (Log{"parent begins", "child begins", "child ends", "~child", "parent after child",
                      "instant begins", "instant ends", "~instant", "parent after instant"}));
  EXPECT_TRUE(Routines::IsRunning(h));
  Step(0.1f);
  EXPECT_EQ(log.back(), "~parent");
  EXPECT_FALSE(Routines::IsRunning(h));
}

Routine Grandparent(Log* log) {
  Probe p{log, "grandparent"};
  co_await Parent(log);
}

TEST_F(RoutineTest, StoppingAParentDestroysTheChainInnermostFirst) {
  RoutineHandle h = Routines::Start(&hostA, Grandparent(&log));
  Step(0.1f);
  log.clear();
  EXPECT_TRUE(Routines::Stop(h));
  // The one handle from Start covers the whole chain. Each awaited frame is destroyed before the
  // frame that awaits it, so a child's destructors run while its parent's locals still exist.
  EXPECT_EQ(log, (Log{"~child", "~parent", "~grandparent"}));
  Step(0.1f, 5);
  EXPECT_EQ(log.size(), 3u);
}

Routine ChildStopsItsChain(RoutineHandle* self, Log* log) {
  Probe p{log, "inner"};
  co_await NextFrame{};
  // `self` is the handle of the outer routine, so this stops both frames while the inner one is
  // executing. They go at the inner's next wait, and the outer never resumes.
  Routines::Stop(*self);
  log->push_back("inner stopped chain");
  co_await NextFrame{};
  log->push_back("never");
}

Routine OuterOf(RoutineHandle* self, Log* log) {
  Probe p{log, "outer"};
  co_await ChildStopsItsChain(self, log);
  log->push_back("never");
}

TEST_F(RoutineTest, ChildStoppingItsOwnChain) {
  RoutineHandle self;
  self = Routines::Start(&hostA, OuterOf(&self, &log));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"inner stopped chain", "~inner", "~outer"}));
  EXPECT_EQ(Routines::Count(), 0);
}

// ---- Lifetimes of arguments and captures ------------------------------------------------------

Routine SayLater(std::string text, Log* log) {
  // `text` is a by-value parameter, so the coroutine frame holds its own copy. A reference would
  // dangle after this wait.
  co_await NextFrame{};
  log->push_back(text);
}

TEST_F(RoutineTest, ArgumentsAndWrappedCapturesLiveInTheFrame) {
  Routines::Start(&hostA, SayLater(std::string(40, 'x'), &log));  // the temporary dies here
  {
    std::string words = "captured by value, long enough to live on the heap";
    // A coroutine lambda's captures belong to the lambda object, not to the coroutine frame, and
    // this object dies at the end of the statement. FromLambda keeps it alive for the routine;
    // calling the lambda directly would leave `words` dangling after the wait.
    Routines::Start(&hostA, FromLambda([words, this]() -> Routine {
      co_await WaitForSeconds{0.2f};
      log.push_back(words);
    }));
  }  // the lambda and `words` are gone; the frame holds copies
  Step(0.1f, 2);
  EXPECT_EQ(log, (Log{std::string(40, 'x'), "captured by value, long enough to live on the heap"}));
  EXPECT_EQ(Routines::Count(), 0);
}

Routine BigFrame(Log* log) {
  // The buffer is read after the wait, so it has to be kept in the coroutine frame, pushing the
  // frame past 9000 bytes.
  char buffer[9000];  // larger than the biggest pooled size class
  for (std::size_t i = 0; i < sizeof buffer; ++i) buffer[i] = static_cast<char>(i);
  co_await NextFrame{};
  log->push_back(std::to_string(static_cast<unsigned char>(buffer[8999])));
}

TEST_F(RoutineTest, FramesTooLargeForThePoolStillWork) {
  Routines::Start(&hostA, BigFrame(&log));
  Routines::Start(&hostA, BigFrame(&log));
  Step(0.1f);
  EXPECT_EQ(log, (Log{"39", "39"}));  // 8999 % 256
}

// ---- Failures --------------------------------------------------------------------------------

Routine Throws() {
  co_await NextFrame{};
  // Thrown while Tick is resuming the body. The exception must end this routine and be logged, not
  // escape through Tick into the frame loop.
  throw std::runtime_error("boom");
}

TEST_F(RoutineTest, FailuresAreLoggedNotThrown) {
  LogCapture cap;
  EXPECT_TRUE(Routines::Start(&hostA, Routine{}).IsNull());
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Routines.Start: the routine is empty"));

  RoutineHandle h = Routines::Start(&hostA, Throws());
  Step(0.1f);
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "Routine ended by an exception: boom"));
  EXPECT_FALSE(Routines::IsRunning(h));
  EXPECT_EQ(Routines::Count(), 0);
}

TEST_F(RoutineTest, UnstartedRoutineDestroysItsFrameWithoutRunning) {
  {
    Routine r = EveryFrame(&log, "unstarted");
    // Moving leaves `r` empty, so a single object owns the frame and destroys it at the end of the
    // block.
    Routine moved = std::move(r);
    EXPECT_FALSE(r);
    EXPECT_TRUE(moved);
  }
  EXPECT_TRUE(log.empty());  // the body never ran, so its Probe never existed
}

}  // namespace
}  // namespace engine
