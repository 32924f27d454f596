/*
 * Drives sequences through simulated time and checks where their children put the transform and in
 * which order the callbacks fire. Each test builds a timeline, advances it with Step, then
 * compares the position or scale and the shared log with values worked out by hand. Children are
 * linear where values are read midway, so those values are simple fractions of the way. The tests
 * cover placement, looping, nesting, early endings and refused children.
 */
#include "engine/tween/fwd.h"  // first: the forward header stands on its own

#include <gtest/gtest.h>

#include <vector>

#include "engine/tween/tween.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

class SequenceTest : public TweenTest {
 protected:
  // A linear local-x move with its start and completion noted as "<name>+" and "<name>.".
  Tween MoveX(float to, float seconds, const char* name) {
    // The callbacks keep the name pointer, not a copy of the text, so callers must pass strings
    // that outlive the tween, such as literals. Linear is set explicitly because the default ease
    // is OutQuad, which would bend the midway values.
    return Tweens::MoveLocalX(*tr, to, seconds)
        .SetEase(Ease::Linear)
        .OnStart([this, name] { log.push_back(std::string(name) + "+"); })
        .OnComplete([this, name] { log.push_back(std::string(name) + "."); });
  }
  float x() const { return tr->localPosition().x; }
  float y() const { return tr->localPosition().y; }
};

TEST_F(SequenceTest, AppendPlaysChildrenOneAfterAnotherWithIntervalsAndCallbacks) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 1.0f, "a"))
      .AppendInterval(0.5f)
      .AppendCallback(Note("cb"))
      .Append(MoveX(3, 1.0f, "b"))
      .OnComplete(Note("seq"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Step(0.5f);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Step(0.5f);
  // The extra parentheses keep the preprocessor from splitting the braced list into several macro
  // arguments at its commas.
  EXPECT_EQ(log, (Strings{"a+", "a."}));
  Step(0.5f);  // the interval; the callback at 1.5 s and b starting there
  EXPECT_EQ(log, (Strings{"a+", "a.", "cb", "b+"}));
  EXPECT_FLOAT_EQ(x(), 1) << "b starts from where a ended";
  Step(0.5f);
  // Half of b's way from 1 to 3. Had b taken its start when it was created, at x = 0, this would
  // read 1.5.
  EXPECT_FLOAT_EQ(x(), 2);
  EXPECT_TRUE(s.IsActive());
  Step(0.5f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(log, (Strings{"a+", "a.", "cb", "b+", "b.", "seq"}));
  EXPECT_EQ(x(), 3);
  Step(0.1f);
  EXPECT_EQ(Tweens::ActiveCount(), 0) << "the children went with the sequence";
}

TEST_F(SequenceTest, JoinAndInsertPlaceChildrenOnTheTimeline) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 1.0f, "x"))
      .Join(Tweens::MoveLocalY(*tr, 2, 0.5f).SetEase(Ease::Linear))
      .Insert(0.25f, Tweens::Scale(*tr, 3.0f, 0.5f).SetEase(Ease::Linear))
      .InsertCallback(0.75f, Note("at 0.75"));
  // The joined move spans 0 to 0.5 s and the inserted scale 0.25 to 0.75 s, so neither extends the
  // 1 s set by the appended move.
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Step(0.25f);
  EXPECT_FLOAT_EQ(x(), 0.25f);
  EXPECT_FLOAT_EQ(y(), 1) << "joined: runs at the same time as x";
  EXPECT_FLOAT_EQ(tr->localScale().x, 1) << "inserted at 0.25: just starting";
  Step(0.25f);
  // The scale is 0.25 s into its 0.5 s, half way from 1 to 3.
  EXPECT_FLOAT_EQ(tr->localScale().x, 2);
  EXPECT_TRUE(log == Strings{"x+"});
  Step(0.25f);
  EXPECT_EQ(log, (Strings{"x+", "at 0.75"}));
  Step(0.25f);
  EXPECT_EQ(x(), 1);
  EXPECT_EQ(y(), 2);
  EXPECT_EQ(tr->localScale().x, 3);
}

TEST_F(SequenceTest, RestartLoopsRewindAndReplayTheChildren) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 1.0f, "a")).AppendCallback(Note("cb")).Append(MoveX(2, 1.0f, "b"));
  s.SetLoops(2).OnComplete(Note("seq"));
  // Four steps of 0.5 s reach exactly the end of the first 2 s loop, with b complete and a not yet
  // replayed.
  Step(0.5f, 4);
  EXPECT_EQ(log, (Strings{"a+", "a.", "cb", "b+", "b."}));
  Step(0.5f);  // second loop, half way through a: from a's start again
  // The replay uses the start a recorded in the first loop. Reading it afresh from x = 2 would
  // give 1.5 here.
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Step(0.5f, 3);
  EXPECT_EQ(log, (Strings{"a+", "a.", "cb", "b+", "b.", "a.", "cb", "b.", "seq"}))
      << "OnStart once per child, completions and callbacks once per loop";
  EXPECT_EQ(x(), 2);
}

TEST_F(SequenceTest, YoyoPlaysTheTimelineBackwards) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 1.0f, "a")).Append(Tweens::MoveLocalY(*tr, 1, 1.0f).SetEase(Ease::Linear));
  s.SetLoops(2, LoopType::Yoyo);
  // One pass lasts 2 s. In the second pass the timeline position is 4 minus the elapsed time, so
  // 2.5 s maps to 1.5 and 3.5 s maps to 0.5.
  Step(1.5f);
  EXPECT_FLOAT_EQ(x(), 1);
  EXPECT_FLOAT_EQ(y(), 0.5f);
  Step(1.0f);  // 2.5 s: 0.5 s into the backwards pass, inside the y move
  EXPECT_FLOAT_EQ(y(), 0.5f);
  Step(1.0f);  // 3.5 s: backwards into the x move
  EXPECT_FLOAT_EQ(x(), 0.5f);
  EXPECT_EQ(y(), 0);
  Step(0.5f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(x(), 0);
  EXPECT_EQ(y(), 0);
}

TEST_F(SequenceTest, ChildDelaysAndLoopsCountOnTheTimeline) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 0.5f, "a").SetDelay(0.5f).SetLoops(2, LoopType::Yoyo))
      .Append(MoveX(5, 1.0f, "b"));
  // The delay counts once and the loops twice: 0.5 + 2 * 0.5 = 1.5 s for a, plus 1 s for b. A
  // delay repeated for each loop would make it 3 s.
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  Step(0.75f);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Step(0.5f);  // 1.25: a is on its way back
  EXPECT_FLOAT_EQ(x(), 0.5f);
  Step(0.25f);
  // At 1.5 s the yoyo has brought x back to 0, and a logs a single completion for both of its
  // loops.
  EXPECT_EQ(log, (Strings{"a+", "a.", "b+"}));
  Step(1.0f);
  EXPECT_EQ(x(), 5);
}

TEST_F(SequenceTest, KillAndCompleteActOnTheWholeSequence) {
  Sequence s = Tweens::NewSequence();
  Tween a = MoveX(1, 1.0f, "a");
  s.Append(a).AppendCallback(Note("cb")).Append(MoveX(2, 1.0f, "b")).OnComplete(Note("seq"));
  Step(0.5f);
  // A plain kill freezes things as they are: x stays at 0.5, and neither the children nor the
  // sequence report completion.
  s.Kill();
  EXPECT_FALSE(a.IsActive());
  Step(2.0f);
  EXPECT_FLOAT_EQ(x(), 0.5f);
  EXPECT_EQ(log, Strings{"a+"});

  log.clear();
  tr->SetLocalPosition({});
  Sequence c = Tweens::NewSequence();
  c.Append(MoveX(1, 1.0f, "a")).AppendCallback(Note("cb")).Append(MoveX(2, 1.0f, "b"));
  c.OnComplete(Note("seq"));
  Step(0.5f);
  c.Complete();
  // Complete plays out the rest of the timeline in order, so b, which had not begun, still reports
  // its start before its completion.
  EXPECT_EQ(log, (Strings{"a+", "a.", "cb", "b+", "b.", "seq"}));
  EXPECT_EQ(x(), 2);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, AChildWhoseTargetGoesStopsAndTheRestPlaysOn) {
  GameObject* other = GameObject::Create("other");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::MoveLocalX(other->transform(), 1, 1.0f).OnComplete(Note("other")))
      .Join(MoveX(1, 1.0f, "mine"))
      .OnComplete(Note("seq"));
  Step(0.5f);
  GameObject::DestroyImmediate(other);
  Step(0.5f);
  // The lost child logs no completion, yet the sequence reaches its end and reports its own.
  EXPECT_EQ(log, (Strings{"mine+", "mine.", "seq"}));
}

TEST_F(SequenceTest, ACallbackMayKillItsOwnSequence) {
  Sequence s = Tweens::NewSequence();
  s.Append(MoveX(1, 1.0f, "a")).AppendCallback([&] { s.Kill(); }).Append(MoveX(2, 1.0f, "b"));
  // A single step spans the whole timeline, so the kill at 1 s happens in the middle of it. The
  // step must stop there: b may not start, and x stays at 1.
  Step(2.0f);
  EXPECT_EQ(log, (Strings{"a+", "a."}));
  EXPECT_EQ(x(), 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(SequenceTest, NestedSequencesAndUnscaledTime) {
  Sequence inner = Tweens::NewSequence();
  inner.Append(MoveX(1, 0.5f, "a")).Append(MoveX(2, 0.5f, "b"));
  Sequence outer = Tweens::NewSequence();
  outer.Append(inner).Append(Tweens::MoveLocalY(*tr, 4, 1.0f).SetEase(Ease::Linear));
  // Set on the outer sequence only, this must also carry the nested one, since scaled time stands
  // still below.
  outer.SetUnscaled();
  Time::SetTimeScale(0);
  Step(0.75f);
  // Inner time 0.75 s is half way through b, between 1 and 2.
  EXPECT_FLOAT_EQ(x(), 1.5f);
  Step(0.75f);
  EXPECT_EQ(x(), 2);
  EXPECT_FLOAT_EQ(y(), 2);
  Step(0.5f);
  EXPECT_EQ(y(), 4);
  EXPECT_EQ(log, (Strings{"a+", "a.", "b+", "b."}));
}

TEST_F(SequenceTest, ChildrenThatCannotJoinAreRefused) {
  LogCapture cap;
  Tween started = Tweens::MoveLocalY(*tr, 1, 5.0f);
  Step(0.1f);
  Sequence s = Tweens::NewSequence();
  s.Append(started);  // already running
  Tween endless = Tweens::MoveLocalX(*tr, 1, 1.0f).SetLoops(-1);
  s.Append(endless);  // plays once
  Sequence other = Tweens::NewSequence();
  other.Append(endless);  // already in a sequence
  s.Append(s);            // itself
  // One error each for the running tween, the endless loops, the second parent and the
  // self-append. The endless tween is still accepted, cut to one play, which gives the 1 s
  // duration.
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 4u);
  EXPECT_FLOAT_EQ(s.Duration(), 1.0f);
  Step(0.1f);
  s.Append(Tweens::MoveLocalZ(*tr, 1, 1.0f));  // the sequence has started
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 5u);
  // Brings the sequence to 1.1 s, past its end, while the refused 5 s tween is only 1.2 s in.
  Step(1.0f);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(started.IsActive()) << "a refused tween plays on by itself";
}

}  // namespace
}  // namespace engine
