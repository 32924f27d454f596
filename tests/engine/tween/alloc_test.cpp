// Once the pool is warm, starting, running and ending tweens of every kind allocates nothing.

#include "engine/tween/small_function.h"  // first: it stands on its own

#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

#include "engine/tween/tween.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine {
namespace {

// One round of what the game does: moves, fades, paths, a sequence with a callback, chains.
void Round(Transform& tr, float* values, int count, int& done) {
  const Vector3 path[] = {{0, 1, 0}, {1, 1, 0}, {1, 2, 0}};
  for (int i = 0; i < count; ++i) {
    float* v = &values[i];
    // The lambdas hold the raw pointer v, so the array behind values has to outlive the tweens.
    Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.2f)
        .SetDelay(0.1f)
        .OnUpdate([v] { *v += 0; })
        .OnComplete([&done] { ++done; });
  }
  // The scale is started from inside a completion callback, so creating a tween in the middle of a
  // step is measured too. Only the scale adds to done, not the move.
  Tweens::MoveLocal(tr, {1, 2, 3}, 0.3f).SetEase(Ease::OutBack).OnComplete([&tr, &done] {
    Tweens::Scale(tr, 0.0f, 0.1f).OnComplete([&done] { ++done; });
  });
  Tweens::Path(tr, path, 0.4f).SetOrientToPath();
  Sequence s = Tweens::NewSequence();
  // The joined rotation plays two loops of 0.1 s, so the callback falls at 0.2 s and the two
  // sequence loops end at 0.4 s.
  s.Append(Tweens::MoveLocalY(tr, 3, 0.1f))
      .Join(Tweens::RotateLocal(tr, {0, 0, 10}, 0.1f).SetLoops(2, LoopType::Yoyo))
      .AppendCallback([&done] { ++done; })
      .SetLoops(2);
  Tweens::DelayedCall(0.2f, [&done] { ++done; });
}

class TweenAllocTest : public TweenTest {};

TEST_F(TweenAllocTest, WarmPoolStartsAndRunsTweensWithoutAllocating) {
  static float values[1000];
  int done = 0;
  Tweens::Reserve(2048);
  // Each warm-up round runs for 1 s, longer than its longest chain of 0.4 s, so every tween has
  // ended before the next round begins.
  for (int warm = 0; warm < 2; ++warm) {
    Round(*tr, values, 1000, done);
    Step(0.1f, 10);
  }
  ASSERT_EQ(Tweens::ActiveCount(), 0);
  done = 0;
  const std::size_t before = engine::test::AllocCount();
  Round(*tr, values, 1000, done);
  Step(0.1f, 10);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  // 1000 value tweens, one scale chained to the move, two passes of the sequence callback and one
  // delayed call make 1004.
  EXPECT_EQ(done, 1000 + 1 + 2 + 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST(SmallFunctionTest, HoldsCallablesInlineAndMovesThem) {
  struct Counted {
    int* alive;
    explicit Counted(int* a) : alive(a) { ++*alive; }
    // Counting the moved-to object as well makes alive equal the objects constructed minus those
    // destroyed, so a moved-from callable that is not destroyed shows up as 2.
    Counted(Counted&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Counted() { --*alive; }
    int operator()(int x) const { return x + 1; }
  };
  int alive = 0;
  const std::size_t before = engine::test::AllocCount();
  {
    SmallFunction<int(int)> f = Counted(&alive);
    EXPECT_EQ(alive, 1);
    SmallFunction<int(int)> g = std::move(f);
    EXPECT_FALSE(f);
    EXPECT_EQ(g(41), 42);
    EXPECT_EQ(alive, 1);
    g = nullptr;
    EXPECT_EQ(alive, 0);
    int a = 1, b = 2, c = 3;
    double d = 4;
    // By now alive is 0, so the sum is 1 + 2 + 3 + 4 + 0 = 10. The mixed captures make this
    // closure larger than the single pointer in Counted, and it must still fit inline.
    SmallFunction<int()> big = [a, b, c, d, p = &alive] { return a + b + c + int(d) + *p; };
    EXPECT_EQ(big(), 10);
  }
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
  static_assert(sizeof(SmallFunction<void()>) == 64);
}

}  // namespace
}  // namespace engine
