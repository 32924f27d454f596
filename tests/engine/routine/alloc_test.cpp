// Once the frame pool and the scheduler's arrays are warm, starting, running and ending routines
// allocates nothing.

#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

#include "engine/core/time.h"
#include "engine/routine/detail/frame_pool.h"  // module-internal: the pool's own counters
#include "engine/routine/routine.h"

namespace engine {
namespace {

Routine Gap(float seconds, int* steps) {
  co_await WaitForSeconds{seconds};
  ++*steps;
}

Routine Burst(int balls, int* steps) {
  for (int i = 0; i < balls; ++i) {
    ++*steps;
    co_await WaitForSeconds{0.1f};
  }
  co_await Gap(0.2f, steps);
  co_await NextFrame{};
}

// One round of what the game does: a named burst with a nested child, a delayed call, a routine
// that ends inside Start, a stop by name, each run to its end.
int Round() {
  int steps = 0;
  static int host;
  Routines::Start(&host, Burst(3, &steps), "LauncherBurstRoutine");
  Routines::Start(&host, FromLambda([&steps]() -> Routine {
    co_await WaitForSecondsRealtime{0.1f};
    ++steps;
  }));
  Routines::Start(&host, Gap(0, &steps));
  Routines::Start(&host, Gap(100, &steps), "Delay");
  Routines::StopByName(&host, "Delay");
  while (Routines::Count() > 0) {
    Time::BeginFrame(0.1f);
    Routines::Tick();
  }
  return steps;
}

TEST(RoutineAllocation, WarmStartsAndTicksAllocateNothing) {
  Routines::Reset();
  Time::Reset();
  const int expected = Round();  // warms the pool, the slots and the order list
  EXPECT_EQ(expected, 3 + 1 + 1 + 1);
  const auto poolBefore = detail::GetRoutineFramePoolStats();
  const std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Round(), expected);
  const std::size_t allocs = engine::test::AllocCount() - before;
  EXPECT_EQ(allocs, 0u);
  const auto poolAfter = detail::GetRoutineFramePoolStats();
  EXPECT_EQ(poolAfter.chunks, poolBefore.chunks);
  EXPECT_EQ(poolAfter.framesInUse, 0u);  // every frame went back
}

TEST(RoutineAllocation, ManyFramesOfOneClassShareChunks) {
  Routines::Reset();
  Time::Reset();
  int steps = 0;
  for (int i = 0; i < 1000; ++i) Routines::Start(nullptr, Gap(1, &steps));
  const auto stats = detail::GetRoutineFramePoolStats();
  EXPECT_EQ(stats.framesInUse, 1000u);
  EXPECT_LE(stats.chunks, 20u);  // 16 KiB chunks, not one allocation a frame
  const std::size_t before = engine::test::AllocCount();
  for (int f = 0; f < 9; ++f) {
    Time::BeginFrame(0.1f);
    Routines::Tick();
  }
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  EXPECT_EQ(steps, 0);
  Time::BeginFrame(0.1f);
  Routines::Tick();
  EXPECT_EQ(steps, 1000);
  EXPECT_EQ(detail::GetRoutineFramePoolStats().framesInUse, 0u);
}

}  // namespace
}  // namespace engine
