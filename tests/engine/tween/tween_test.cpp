/*
 * Drives tweens through simulated frames and checks the animated values, the handles and the order
 * in which callbacks run. A typical test starts tweens on the fixture's object or on local
 * variables, advances time with Step, then compares values, IsActive and the callback log. Setters
 * and callbacks capture locals by reference, so a tween must end, or simply not be stepped again,
 * once those locals are gone; the fixture's Tweens::Reset in SetUp and TearDown keeps one test's
 * tweens out of the next. Expected numbers follow from the frame times and the ease, so changing a
 * step size means working them out again.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/scene/component.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// --- timing -------------------------------------------------------------------------------

int g_updates = 0;  // OnUpdate calls, for callbacks that may capture nothing

// Half way, x is 1 + (3 - 1) * 0.5 = 2 and y is 0 + 4 * 0.5 = 2, so a tween starting from the
// origin instead of the current position would fail on x.
TEST_F(TweenTest, MovesFromCurrentToEndAndCompletesInTheFrameItEnds) {
  tr->SetLocalPosition({1, 0, 0});
  Tween t = Tweens::MoveLocal(*tr, {3, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Step(0.1f, 5);
  EXPECT_NEAR(tr->localPosition().x, 2.0f, 1e-5f);
  EXPECT_NEAR(tr->localPosition().y, 2.0f, 1e-5f);
  Step(0.1f, 4);
  EXPECT_TRUE(t.IsActive()) << "nine frames of 0.1 are not yet one second";
  Step(0.1f);
  EXPECT_FALSE(t.IsActive()) << "ten frames of 0.1 end a one-second tween";
  // Compared without a tolerance: ten steps of 0.1f do not add up to exactly 1, so the last frame
  // has to write the end value itself and not an interpolated one.
  EXPECT_EQ(tr->localPosition(), (Vector3{3, 4, 0})) << "the exact end value";
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f);
  Step(0.5f);
  // OutQuad at half time is 1 - (1 - 0.5)^2 = 0.75; a linear default would give 0.5.
  EXPECT_NEAR(v, 0.75f, 1e-5f);
}

TEST_F(TweenTest, CallbacksRunStartUpdatesCompleteInOrder) {
  float v = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.3f)
      .SetDelay(0.2f)
      .OnStart(Note("start"))
      .OnUpdate(Note("update"))
      .OnComplete(Note("complete"));
  Step(0.1f);
  EXPECT_TRUE(log.empty()) << "nothing runs during the delay";
  // Of these six frames the first ends the 0.2 s delay and runs start and an update at progress 0.
  // The next three update at 1/3, 2/3 and 1, the last of them also completing. The remaining two
  // frames must add nothing, which gives four updates in all.
  Step(0.1f, 6);
  EXPECT_EQ(log, (Strings{"start", "update", "update", "update", "update", "complete"}));
}

TEST_F(TweenTest, DelayHoldsTheStartAndTheStartValueIsReadWhenItEnds) {
  tr->SetLocalPosition({0, 0, 0});
  Tween t = Tweens::MoveLocalY(*tr, 10, 0.2f).SetEase(Ease::Linear).SetDelay(0.3f);
  Step(0.1f, 2);
  EXPECT_EQ(tr->localPosition().y, 0);
  tr->SetLocalPosition({0, 5, 0});  // moved by someone else during the delay
  Step(0.1f);                       // 0.3 s: the delay is over, progress 0
  EXPECT_NEAR(tr->localPosition().y, 5.0f, 1e-5f);
  Step(0.1f);
  // 5 + (10 - 5) * 0.1 / 0.2 = 7.5. A start value of 0 captured at creation would give 5 here, the
  // same number as one frame earlier, so this is the check that tells the two apart.
  EXPECT_NEAR(tr->localPosition().y, 7.5f, 1e-4f) << "from the value at the start, not at creation";
  Step(0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tr->localPosition().y, 10);
}

TEST_F(TweenTest, AFrameLongerThanTheTweenCompletesItAtOnce) {
  float v = 0;
  int updates = 0, completes = 0;
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 2.0f, 0.5f)
      .SetLoops(5, LoopType::Yoyo)
      .OnUpdate([&] { ++updates; })
      .OnComplete([&] { ++completes; });
  // Five loops of 0.5 s last 2.5 s, so one frame of 10 s passes over every loop boundary. The
  // callbacks are still counted per frame and not per loop: one update and one completion.
  Step(10.0f);
  EXPECT_EQ(v, 2.0f) << "an odd number of yoyo loops ends at the end value";
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// --- loops --------------------------------------------------------------------------------

struct LoopRow {
  // Number of legs to play; -1 repeats without end and 0 is taken as 1.
  int loops;
  LoopType type;
  float at[6];  // value after 0.25, 0.75, 1.25, 1.75, 2.25 and 2.75 s of a 1 s linear 0 -> 1
  float end;    // value after 10 s
  bool endless;
};

// Each row samples one loop setting over time. For two yoyo loops, 1.25 s is a quarter into the
// backward leg, so the value is 1 - 0.25 = 0.75; at 2 s the tween ends on 0, where it started, and
// stays there for the last two samples.
TEST_F(TweenTest, LoopsRestartAndYoyo) {
  const LoopRow rows[] = {
      {1, LoopType::Restart, {0.25f, 0.75f, 1, 1, 1, 1}, 1, false},
      {2, LoopType::Restart, {0.25f, 0.75f, 0.25f, 0.75f, 1, 1}, 1, false},
      {3, LoopType::Restart, {0.25f, 0.75f, 0.25f, 0.75f, 0.25f, 0.75f}, 1, false},
      {2, LoopType::Yoyo, {0.25f, 0.75f, 0.75f, 0.25f, 0, 0}, 0, false},
      {3, LoopType::Yoyo, {0.25f, 0.75f, 0.75f, 0.25f, 0.25f, 0.75f}, 1, false},
      {-1, LoopType::Yoyo, {0.25f, 0.75f, 0.75f, 0.25f, 0.25f, 0.75f}, 0, true},
      {0, LoopType::Restart, {0.25f, 0.75f, 1, 1, 1, 1}, 1, false},  // 0 means once
  };
  for (const LoopRow& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "loops " << row.loops << " type " << static_cast<int>(row.type));
    Tweens::Reset();
    // Starts outside the 0 to 1 range, so a setter that never runs cannot pass for a correct
    // value. The setter refers to this variable, which dies with the iteration; the Reset above
    // makes each row start with no tweens left over.
    float v = -1;
    Tween t = Tweens::To([] { return 0.0f; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .SetLoops(row.loops, row.type);
    Step(0.25f);
    // Each value is read before the next half second is added, so the samples fall at 0.25 s to
    // 2.75 s, in the middle of a half leg and away from the loop boundaries, where rounding could
    // pick either leg.
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(v, row.at[i], 1e-5f) << "sample " << i;
      Step(0.5f);
    }
    Step(7.0f);  // 10 s in all
    if (row.endless) {
      EXPECT_TRUE(t.IsActive());
      // An endless tween has no last leg, so Complete takes it to its end value 1. That is why the
      // check below uses 1 and not row.end for this row.
      t.Complete();
    }
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(v, row.endless ? 1.0f : row.end, 1e-5f) << "end; an endless one completes to 1";
  }
}

TEST_F(TweenTest, EndlessLoopKeepsItsPhaseOverLongPlay) {
  float v = -1;
  Tweens::To([] { return 0.0f; }, [&](float x) { v = x; }, 1.0f, 0.1f)
      .SetEase(Ease::Linear)
      .SetLoops(-1);
  // 3600 s is about 36000 loops, and 0.025 s more is a quarter of a leg. 0.1f is about 1.5e-9 s
  // more than a tenth, which over so many loops shifts the phase by about 0.0005 of a leg; the
  // tolerance of 1e-3 takes that in but leaves little room for a clock that loses precision as it
  // grows.
  Step(3600.0f);  // an hour
  Step(0.025f);
  EXPECT_NEAR(v, 0.25f, 1e-3f);
}

// --- speed, unscaled time -----------------------------------------------------------------

TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeedMeasuredAtTheStart) {
  tr->SetPosition({0, 0, 0});
  // With SetSpeedBased the 5 is units per second and not seconds. From the origin the distance is
  // 10 and the tween would last 2 s; measured when the delay ends, from (3, 4, 0), it is 5 and the
  // tween lasts 1 s.
  Tween t = Tweens::Move(*tr, {6, 8, 0}, 5.0f).SetSpeedBased().SetEase(Ease::Linear).SetDelay(0.5f);
  Step(0.25f);
  tr->SetPosition({3, 4, 0});  // half the way covered during the delay: 5 units are left
  Step(0.25f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  Step(0.1f, 9);
  EXPECT_TRUE(t.IsActive());
  Step(0.1f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tr->position(), (Vector3{6, 8, 0}));
}

TEST_F(TweenTest, ZeroDistanceOrBadSpeedEndsAtOnce) {
  LogCapture cap;
  Tween same = Tweens::Move(*tr, tr->position(), 5.0f).SetSpeedBased();
  // A speed of zero gives no usable duration, so the tween jumps to its end value and an error is
  // logged. The zero distance above ends just as quickly but is a normal case: only one error is
  // expected from the two.
  Tween bad = Tweens::MoveX(*tr, 3, 0.0f).SetSpeedBased();
  Step(0.01f);
  EXPECT_FALSE(same.IsActive());
  EXPECT_FALSE(bad.IsActive());
  EXPECT_EQ(tr->position().x, 3);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroAndScaledOnesHold) {
  float scaled = 0, unscaled = 0;
  Tweens::To([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 0.5f);
  Tween u = Tweens::To([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 0.5f)
                .SetUnscaled();
  Time::SetTimeScale(0);
  // Five frames of 0.1 unscaled seconds finish the 0.5 s unscaled tween, while the scaled one
  // receives a delta of 0 each time and must not move at all.
  Step(0.1f, 5);
  EXPECT_EQ(scaled, 0);
  EXPECT_EQ(unscaled, 1);
  EXPECT_FALSE(u.IsActive());
  Time::SetTimeScale(2);
  Step(0.1f);
  // 0.2 s of 0.5 s is progress 0.4, and OutQuad gives 1 - 0.6^2 = 0.64. Any time counted while the
  // scale was 0 would push the value higher.
  EXPECT_NEAR(scaled, 1 - 0.6f * 0.6f, 1e-5f) << "0.2 s of game time in a 0.1 s frame";
}

TEST_F(TweenTest, SwitchingToUnscaledAfterTheTweenRanMovesIt) {
  float v = 0;
  Tween t =
      Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  Step(0.1f);
  Time::SetTimeScale(0);
  t.SetUnscaled();
  Step(0.1f);  // moves lists; not advanced in the frame it moves
  Step(0.1f);
  // Three frames of 0.1 s make only 0.2: the first counts as scaled time, the second is spent on
  // the move between lists, and the third counts as unscaled time.
  EXPECT_NEAR(v, 0.2f, 1e-5f);
}

// A setter is user code, and from the second frame on the frame step runs a plain float tween's
// setter inline: what it does to its own tween shows at once (a kill, a loop count) or from the
// next frame on (OnUpdate, unscaled time).
TEST_F(TweenTest, ASetterThatChangesItsOwnTweenIsHonoured) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table can capture nothing. The tween is
    // handed in as an argument and updates are counted in the global g_updates.
    void (*change)(Tween);
    float scaleAfter;   // the time scale from the second frame on
    float valueAfter3;  // the value after three frames of 0.1 s (Linear, 1 s, 0 -> 1)
    int updatesAfter3;  // OnUpdate calls in those frames, at least
    bool activeAfter3;
  };
  // In the unscaled row the second frame has a scaled delta of 0, so the setter writes 0.1 again
  // and then switches the tween; the third frame advances it to 0.2. In the kill row 0.2 is the
  // value written just before the kill, and the third frame must not change it.
  const Case cases[] = {
      {"kill", [](Tween t) { t.Kill(); }, 1, 0.2f, 0, false},
      {"OnUpdate", [](Tween t) { t.OnUpdate([] { ++g_updates; }); }, 1, 0.3f, 1, true},
      // scaled time stands still in the second frame; the third runs on unscaled time
      {"unscaled", [](Tween t) { t.SetUnscaled(); }, 0, 0.2f, 0, true},
      {"loops", [](Tween t) { t.SetLoops(2); }, 1, 0.3f, 0, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Tweens::Reset();
    Time::SetTimeScale(1);
    g_updates = 0;
    // The setter needs its own tween, but the handle exists only after To returns. Both lambdas
    // therefore hold a pointer to this struct, and self is filled in before the first Step; it is
    // read on the second setter call.
    struct State {
      Tween self;
      const Case* k;
      float v = 0;
      int calls = 0;
    } st{{}, &k};
    st.self = Tweens::To([p = &st] { return p->v; },
                         [p = &st](float x) {
                           p->v = x;
                           if (++p->calls == 2) p->k->change(p->self);
                         },
                         1.0f, 1.0f)
                  .SetEase(Ease::Linear);
    Step(0.1f);
    Time::SetTimeScale(k.scaleAfter);
    Step(0.1f, 2);
    EXPECT_NEAR(st.v, k.valueAfter3, 1e-5f);
    // A lower bound, because the OnUpdate set during the second frame may run in that frame
    // already or first in the third. For rows that expect 0 the check holds whatever happens.
    EXPECT_GE(g_updates, k.updatesAfter3);
    EXPECT_EQ(st.self.IsActive(), k.activeAfter3);
  }
}

// --- kill and complete --------------------------------------------------------------------

TEST_F(TweenTest, KillWithoutCompletingLeavesTheValueAndRunsNothing) {
  Tween t = Tweens::MoveLocalX(*tr, 10, 1.0f).SetEase(Ease::Linear).OnComplete(Note("complete"));
  Step(0.5f);
  // Kill without an argument stops the tween where it is: x stays at 10 * 0.5 = 5 although the
  // next step would have finished the move.
  t.Kill();
  EXPECT_FALSE(t.IsActive());
  Step(0.5f);
  EXPECT_NEAR(tr->localPosition().x, 5, 1e-5f);
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsUpdateAndCompleteOnce) {
  Tween t = Tweens::MoveLocalX(*tr, 10, 1.0f)
                .SetDelay(5)
                .OnStart(Note("start"))
                .OnUpdate(Note("update"))
                .OnComplete(Note("complete"));
  Step(0.1f);
  // Completing during the delay still runs the whole sequence once, start included, so code that
  // pairs OnStart with OnComplete sees both. The handle is stale afterwards, and the second
  // Complete and the Kill(true) below add nothing to the log.
  t.Complete();  // still in its delay
  EXPECT_EQ(tr->localPosition().x, 10);
  EXPECT_EQ(log, (Strings{"start", "update", "complete"}));
  t.Complete();
  t.Kill(true);
  Step(1.0f);
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(TweenTest, KillOfItselfInsideOnCompleteDoesNothing) {
  Tween t;
  int completes = 0;
  // The callback captures t by reference because the handle is assigned only after OnComplete has
  // been set. If the handle were still live inside its own completion, Kill(true) would complete
  // the tween again from within it.
  t = Tweens::MoveLocalX(*tr, 1, 0.1f).OnComplete([&] {
    ++completes;
    EXPECT_FALSE(t.IsActive()) << "stale inside its own completion";
    t.Kill(true);
  });
  Step(0.1f);
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, StaleHandleOfAReusedSlotTouchesNothing) {
  Tween old = Tweens::MoveLocalX(*tr, 1, 0.1f);
  Step(0.1f);
  Step(0.0f);  // the slot is free now
  Tween fresh = Tweens::MoveLocalX(*tr, 2, 1.0f);
  // An assertion, since the rest proves something only when both handles name the same slot. The
  // index alone cannot tell them apart, so old must be recognised as stale by something else in
  // the handle.
  ASSERT_EQ(fresh.handle().index, old.handle().index) << "the slot was reused";
  EXPECT_FALSE(old.IsActive());
  old.Kill();
  old.SetDelay(100);
  EXPECT_TRUE(fresh.IsActive());
  // One second is enough only if the delay of 100 s set through the stale handle did not reach the
  // new tween.
  Step(1.0f);
  EXPECT_EQ(tr->localPosition().x, 2);
  EXPECT_FALSE(Tween().IsActive());
}

// --- targets ------------------------------------------------------------------------------

class Holder : public Behaviour {
 public:
  // Animated through lambdas that hold a raw Holder pointer. Passing the component to To as the
  // target is what lets the tween stop before the pointer dangles.
  float value = 0;
};

TEST_F(TweenTest, TargetDestroyedMidTweenEndsSilently) {
  GameObject* other = GameObject::Create("other");
  int calls = 0;
  Tween move =
      Tweens::MoveLocalX(other->transform(), 10, 1.0f).OnUpdate([&] { ++calls; }).OnComplete([&] {
        ++calls;
      });
  auto* h = go->AddComponent<Holder>();
  Tween value = Tweens::To(
                    h, [h] { return h->value; }, [h](float v) { h->value = v; }, 1.0f, 1.0f)
                    .OnComplete([&] { ++calls; });
  Step(0.5f);
  // The single call is the move's OnUpdate; the value tween has only a completion. Any later
  // increase would mean a callback ran after its target was destroyed.
  ASSERT_EQ(calls, 1);
  GameObject::Destroy(other);  // deferred: the object is still there this frame
  GameObject::Destroy(h);
  // The objects still exist at this point, as ProcessDestroys runs only further down. Both tweens
  // must already end on the pending destroy and not wait for the memory to go.
  Step(0.1f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(value.IsActive());
  Scene::ProcessDestroys();
  Step(1.0f);
  EXPECT_EQ(calls, 1) << "no callback after the target went";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, TweenOnAnObjectDeletedOutrightDoesNothing) {
  GameObject* other = GameObject::Create("other");
  bool called = false;
  Tweens::Scale(other->transform(), 2.0f, 1.0f).OnComplete([&] { called = true; });
  GameObject::DestroyImmediate(other);
  // Twice the tween's duration, so a completion that ignored the missing target would have run by
  // now.
  Step(2.0f);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTargetEndsThatObjectsTweensOnly) {
  GameObject* other = GameObject::Create("other");
  float v = 0;
  Tweens::MoveLocalX(*tr, 10, 1.0f).OnComplete(Note("move"));
  Tweens::Scale(*tr, 2.0f, 1.0f).OnComplete(Note("scale"));
  Tweens::To(
      go, [&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
      .OnComplete(Note("value"));
  Tween keep = Tweens::MoveLocalX(other->transform(), 10, 1.0f);
  Step(0.5f);
  // The transform stands for its whole object: the count takes in the two transform tweens and
  // also the value tween whose target was given as the GameObject. The tween on the other object
  // is left alone.
  EXPECT_EQ(Tweens::KillTarget(*tr), 3);
  EXPECT_TRUE(keep.IsActive());
  Step(1.0f);
  EXPECT_TRUE(log.empty());
  EXPECT_LT(tr->localPosition().x, 10);

  Tweens::MoveLocalX(*tr, 10, 1.0f).OnComplete(Note("move"));
  // With true the tween is completed instead of dropped, so x reaches 10 and its callback runs.
  // The count is 1, which shows that the three killed earlier are not counted again.
  EXPECT_EQ(Tweens::KillTarget(go, true), 1);
  EXPECT_EQ(tr->localPosition().x, 10);
  EXPECT_EQ(log, Strings{"move"});
  EXPECT_EQ(Tweens::KillTarget(nullptr), 0);
}

TEST_F(TweenTest, SetTargetOnATransformTweenIsRefused) {
  LogCapture cap;
  GameObject* other = GameObject::Create("other");
  Tween t = Tweens::MoveLocalX(*tr, 1, 1.0f).SetTarget(other);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
  // If the refused target had been stored anyway, this would kill the tween.
  Tweens::KillTarget(other);
  EXPECT_TRUE(t.IsActive());
}

// --- callbacks that start and kill tweens --------------------------------------------------

TEST_F(TweenTest, CompletionStartsTheNextLegOnTheSameObject) {
  // Like a row that moves down to one place and then settles back at another.
  Tweens::MoveLocalY(*tr, -9, 0.5f).OnComplete([this] {
    tr->SetLocalPosition({0, -9, 0});
    Tweens::MoveLocalY(*tr, -8, 0.5f).OnComplete([this] {
      tr->SetLocalPosition({0, -8, 0});
      log.emplace_back("settled");
    });
  });
  // The second leg also lasts 0.5 s. Were it advanced in the frame that created it, this one step
  // would use it up and log "settled" at once; instead it needs five more frames of 0.1 s.
  Step(0.5f);
  EXPECT_EQ(tr->localPosition().y, -9);
  Step(0.1f, 4);
  EXPECT_EQ(log, Strings{}) << "a tween started in a callback is first advanced next frame";
  Step(0.1f);
  EXPECT_EQ(log, Strings{"settled"});
  EXPECT_EQ(tr->localPosition().y, -8);
}

TEST_F(TweenTest, CallbacksMayKillEarlierLaterAndTheirOwnTweens) {
  float a = 0, b = 0, c = 0;
  Tween ta, tb, tc;
  ta = Tweens::To([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f);
  // Tweens are advanced in the order they were created, so in the middle one's update ta has
  // already moved and tc has not. The handles are captured by reference, since tb and tc are
  // assigned only after this closure is made.
  tb = Tweens::To([&] { return b; }, [&](float x) { b = x; }, 1.0f, 1.0f).OnUpdate([&] {
    ta.Kill();  // already advanced this frame
    tc.Kill();  // not yet advanced
    tb.Kill();  // itself
  });
  tc = Tweens::To([&] { return c; }, [&](float x) { c = x; }, 1.0f, 1.0f);
  Step(0.5f);
  EXPECT_GT(a, 0);
  EXPECT_GT(b, 0);
  EXPECT_EQ(c, 0) << "killed before its turn";
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  const float a1 = a, b1 = b;
  // The freed slots are reused at once: each new tween is advanced once per frame, not also
  // through a list entry left by the slot's previous tween.
  float d[3] = {0, 0, 0};
  for (float& x : d)
    Tweens::To([p = &x] { return *p; }, [p = &x](float v) { *p = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
  Step(0.1f);
  // A leftover list entry that also advanced the reused slot would give 0.2 here instead of 0.1.
  for (float x : d) EXPECT_NEAR(x, 0.1f, 1e-6f);
  EXPECT_EQ(a, a1);
  EXPECT_EQ(b, b1);
}

TEST_F(TweenTest, ACallbackThatGrowsThePoolKeepsItsOwnCapturesValid) {
  // Starting many tweens grows the pool while the callback runs; its closure must not move.
  std::vector<float> values(9000, 0);  // more than two blocks of the pool
  int seen = 0;
  const int marker = 12345;
  Tweens::MoveLocalX(*tr, 1, 1.0f).OnUpdate([&values, &seen, marker] {
    // Only the first update starts tweens. Together with the outer one they make 9001, and the 0.1
    // s ones finish in the second frame since they are not advanced in the frame that creates
    // them.
    if (seen++ > 0) return;
    for (float& v : values) Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.1f);
    EXPECT_EQ(marker, 12345);
  });
  Step(0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 9001);
  Step(0.1f);
  EXPECT_EQ(values.front(), 1);
  EXPECT_EQ(values.back(), 1);
}

TEST_F(TweenTest, KillTargetAndKillAllFromCallbacks) {
  float v = 0;
  Tweens::MoveLocalX(*tr, 1, 1.0f);
  Tweens::Scale(*tr, 2.0f, 1.0f);
  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f).OnComplete([this] {
    // Completes both running tweens on the object from inside another tween's callback: x goes to
    // 1 and the scale to 2 after only a tenth of their second. The move started on the next line
    // comes after the kill and so survives it.
    Tweens::KillTarget(*tr, true);
    Tweens::MoveLocalY(*tr, 5, 0.1f).OnComplete(Note("after"));
  });
  Step(0.1f);
  EXPECT_EQ(tr->localPosition().x, 1);
  EXPECT_EQ(tr->localScale().x, 2);
  Step(0.1f);
  EXPECT_EQ(log, Strings{"after"});

  Tweens::To([&] { return v; }, [&](float x) { v = x; }, 0.0f, 0.1f).OnComplete([] {
    Tweens::KillAll();
  });
  Tweens::MoveLocalX(*tr, 9, 1.0f);
  Step(0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, UpdateFromACallbackIsRefused) {
  LogCapture cap;
  Tweens::MoveLocalX(*tr, 1, 1.0f).OnUpdate([] { Tweens::Update(1, 1); });
  Step(0.1f);
  // 0.1 s with OutQuad gives 1 - 0.9^2 = 0.19. Had the nested Update(1, 1) been carried out, the
  // tween would have reached 1.
  EXPECT_NEAR(tr->localPosition().x, 1 - 0.9f * 0.9f, 1e-5f);
  EXPECT_TRUE(
      cap.Contains(LogLevel::Error, "Tweens::Update called from a tween callback; ignored"));
  // Also from a completion run by Complete outside the frame step: the dead record's closure is
  // still running and its slot must not be freed under it.
  cap.Clear();
  std::string owned(40, 'x');  // heap-held: a freed closure shows under the sanitizer
  std::string seen;
  // The string is copied into the closure and read after the nested Update, so it is intact only
  // if that call did not free the record whose callback is running.
  Tween t = Tweens::MoveLocalY(*tr, 1, 1.0f).OnComplete([owned, &seen] {
    Tweens::Update(0, 0);
    seen = owned;
  });
  t.Complete();
  EXPECT_EQ(seen, owned);
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

// --- what is animated -----------------------------------------------------------------------

TEST_F(TweenTest, PerAxisMovesLeaveTheOtherAxesToOthers) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({10, 0, 0});
  tr->SetParent(&parent->transform(), false);
  tr->SetLocalPosition({1, 2, 3});
  Tweens::MoveY(*tr, 7, 1.0f);        // world y
  Tweens::MoveLocalX(*tr, -1, 1.0f);  // local x
  Tweens::MoveLocalZ(*tr, 0, 0.5f);
  Step(0.5f);
  // The z tween has ended by now, but the x and y tweens still run for half a second. If they
  // wrote back a whole position from their start, z would not stay at 30. World x ends at 10 - 1 =
  // 9, the parent's offset plus the local target.
  tr->SetLocalPosition({tr->localPosition().x, tr->localPosition().y, 30});  // someone sets z
  Step(0.5f);
  EXPECT_NEAR(tr->position().x, 9, 1e-5f);
  EXPECT_NEAR(tr->position().y, 7, 1e-5f);
  EXPECT_NEAR(tr->position().z, 30, 1e-5f);
}

TEST_F(TweenTest, RelativeAndFromValues) {
  tr->SetPosition({0, 1, 0});
  Tweens::MoveY(*tr, 0.5f, 1.0f).SetRelative();
  Step(1.0f);
  EXPECT_FLOAT_EQ(tr->position().y, 1.5f);
  // Without SetFrom the scale would start at its current value. From 0 to 1 with Linear, a quarter
  // of a second gives 0.25.
  Tweens::Scale(*tr, 1.0f, 1.0f).SetFrom(Vector3{0, 0, 0}).SetEase(Ease::Linear);
  Step(0.25f);
  EXPECT_FLOAT_EQ(tr->localScale().x, 0.25f);
  LogCapture cap;
  Tweens::Scale(*tr, 1.0f, 1.0f).SetFrom(3.0f);  // a float for a Vector3 tween
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedNotTo) {
  tr->SetLocalEulerAngles({0, 0, -10});  // reads back as 350
  Tweens::RotateLocal(*tr, {0, 0, 0}, 1.0f).SetEase(Ease::Linear);
  Step(0.5f);
  // From 350 the short way to 0 runs up through 360, so half way is 355; interpolating the raw
  // angles down to 0 would give 175.
  EXPECT_NEAR(tr->localEulerAngles().z, 355, 1e-3f);
  Step(0.5f);
  const float z = tr->localEulerAngles().z;
  // Zero may read back as a tiny positive angle or as one just under 360, so the distance to the
  // nearer of the two is checked.
  EXPECT_NEAR(std::min(z, 360 - z), 0, 1e-3f);

  tr->SetLocalEulerAngles({0, 0, 0});
  // The short way from 0 to 270 is -90 and would read 315 at half time. FastBeyond360 turns
  // through the full 270, which puts it at 135.
  Tweens::RotateLocal(*tr, {0, 0, 270}, 1.0f, RotateMode::FastBeyond360).SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_NEAR(tr->localEulerAngles().z, 135, 1e-3f);
}

TEST_F(TweenTest, WiggleLoopsThenChainsBack) {
  Tweens::RotateLocal(*tr, {0, 0, 10}, 0.05f).SetLoops(2).OnComplete([this] {
    Tweens::RotateLocal(*tr, {0, 0, -10}, 0.05f).OnComplete([this] {
      Tweens::RotateLocal(*tr, {0, 0, 0}, 0.05f).OnComplete(Note("done"));
    });
  });
  Step(0.025f, 4);
  EXPECT_NEAR(tr->localEulerAngles().z, 10, 1e-3f);
  Step(0.025f, 2);  // each leg starts in the frame after the one before ends
  EXPECT_NEAR(tr->localEulerAngles().z, 350, 1e-3f);
  Step(0.025f);  // half way from -10 to 0 (OutQuad: 75%), the short way and not through 180
  EXPECT_NEAR(tr->localEulerAngles().z, 360 - 10 * (1 - 0.75f), 1e-3f);
  Step(0.025f);
  EXPECT_EQ(log, Strings{"done"});
}

TEST_F(TweenTest, PathRunsAtConstantSpeedAlongItsSegments) {
  tr->SetPosition({0, 0, 0});
  const Vector3 points[] = {{1, 0, 0}, {1, 3, 0}};  // lengths 1 and 3
  // The path begins at the current position, so it is 1 + 3 = 4 units long and runs at 2 units per
  // second. At 1 s it is one unit into the second segment; giving each segment equal time would
  // put it at the corner (1, 0, 0) instead.
  Tween t = Tweens::Path(*tr, points, 2.0f).SetEase(Ease::Linear).SetOrientToPath();
  Step(0.25f);  // 0.5 units along
  EXPECT_NEAR(tr->position().x, 0.5f, 1e-5f);
  EXPECT_NEAR(tr->position().y, 0, 1e-5f);
  Vector3 f = tr->forward();
  EXPECT_NEAR(f.x, 1, 1e-4f);
  EXPECT_NEAR(f.y, 0, 1e-4f);
  Step(0.75f);  // 2 units along: 1 into the second segment
  EXPECT_NEAR(tr->position().x, 1, 1e-5f);
  EXPECT_NEAR(tr->position().y, 1, 1e-5f);
  f = tr->forward();
  EXPECT_NEAR(f.y, 1, 1e-4f) << "faces along the second segment";
  Step(1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tr->position(), (Vector3{1, 3, 0}));
}

TEST_F(TweenTest, SpeedBasedLocalPathThroughRepeatedPoints) {
  GameObject* parent = GameObject::Create("parent");
  parent->transform().SetPosition({100, 0, 0});
  tr->SetParent(&parent->transform(), false);
  tr->SetLocalPosition({0, 0, 0});
  // Two segments have length zero, and the other two add up to 4 units, one second at speed 4.
  // Half a second lands exactly on the repeated point (0, 2, 0), where a division by the segment's
  // length must not spoil the result.
  const Vector3 points[] = {{0, 0, 0}, {0, 2, 0}, {0, 2, 0}, {0, 2, 2}};  // start point repeated
  Tween t = Tweens::PathLocal(*tr, points, 4.0f).SetSpeedBased().SetEase(Ease::Linear);
  Step(0.5f);
  EXPECT_FLOAT_EQ(t.Duration(), 1.0f);
  EXPECT_NEAR(tr->localPosition().y, 2, 1e-5f);
  EXPECT_NEAR(tr->localPosition().z, 0, 1e-5f);
  Step(0.5f);
  EXPECT_EQ(tr->localPosition(), (Vector3{0, 2, 2}));
  EXPECT_NEAR(tr->position().x, 100, 1e-4f);
}

TEST_F(TweenTest, ValueTweensOfEachType) {
  Vector2 v2{0, 0};
  Vector3 v3{1, 1, 1};
  Color col = Color::white();
  Tweens::To([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2{2, -2}, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return v3; }, [&](Vector3 v) { v3 = v; }, Vector3{3, 3, 3}, 1.0f)
      .SetEase(Ease::Linear);
  Tweens::To([&] { return col; }, [&](Color c) { col = c; }, Color{1, 1, 1, 0}, 1.0f)
      .SetEase(Ease::Linear);
  Step(0.5f);
  // These halves can be held exactly in a float, so the three types are compared without a
  // tolerance.
  EXPECT_EQ(v2, (Vector2{1, -1}));
  EXPECT_EQ(v3, (Vector3{2, 2, 2}));
  EXPECT_EQ(col, (Color{1, 1, 1, 0.5f}));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsDelay) {
  Tween t = Tweens::DelayedCall(0.3f, Note("call"));
  Step(0.1f, 2);
  EXPECT_TRUE(log.empty());
  Step(0.1f);
  EXPECT_EQ(log, Strings{"call"});
  EXPECT_FALSE(t.IsActive());
  Tween cancelled = Tweens::DelayedCall(0.1f, Note("never"));
  cancelled.Kill();
  Step(1.0f);
  EXPECT_EQ(log, Strings{"call"});
}

TEST_F(TweenTest, BadTimesAreLoggedAndTakenAsZero) {
  LogCapture cap;
  Tween t = Tweens::MoveLocalX(*tr, 4, -1.0f).SetDelay(std::nanf(""));
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 2u);
  EXPECT_TRUE(
      cap.Contains(LogLevel::Error, "Tweens: a duration of -1 seconds is not valid; 0 is used"));
  // With both times taken as zero, even a frame of zero length is enough to complete the tween.
  Step(0.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tr->localPosition().x, 4);
  Tweens::Update(std::nanf(""), -1);  // bad frame times advance nothing
}

TEST_F(TweenTest, ResetFromACallbackOnlyKills) {
  LogCapture cap;
  std::string owned(40, 'x');  // heap-held: a freed closure shows under the sanitizer
  Tween other = Tweens::MoveLocalY(*tr, 1, 1.0f);
  // Reset would normally drop the tween records, including the one whose closure is now running.
  // Reading the copied string after the call shows that the closure is still whole, while the
  // other tween has been killed.
  Tween t = Tweens::MoveLocalX(*tr, 1, 1.0f).OnComplete([this, owned] {
    Tweens::Reset();
    log.push_back(owned);
  });
  t.Complete();  // outside Update
  EXPECT_EQ(log, Strings{owned});
  EXPECT_FALSE(other.IsActive());
  EXPECT_TRUE(cap.Contains(LogLevel::Error,
                           "Tweens::Reset called from a tween callback; the tweens are killed "
                           "instead"));
}

TEST_F(TweenTest, ResetMakesEveryHandleStale) {
  Tween t = Tweens::MoveLocalX(*tr, 4, 1.0f).OnComplete(Note("never"));
  Tweens::Reset();
  EXPECT_FALSE(t.IsActive());
  Tween u = Tweens::MoveLocalX(*tr, 4, 1.0f);
  // The new tween gets the same slot index, yet the old handle stays stale, so Reset must not
  // restart whatever tells successive users of a slot apart.
  EXPECT_EQ(u.handle().index, t.handle().index);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(u.IsActive());
  Step(1.0f);
  EXPECT_TRUE(log.empty());
}

}  // namespace
}  // namespace engine
