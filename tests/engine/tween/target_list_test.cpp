// The tweens bound to each object (Object::TweenCount and KillTarget's walk of them): every way a
// tween ends or changes target keeps them right, inside callbacks too.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/prefab.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// Gives the tests a component to use as a target, with a tween count of its own apart from its
// GameObject's.
class ValueHolder : public Behaviour {
 public:
  float v = 0;
};

// Animates *v to 1 while bound to target; a null target leaves the tween unbound. The lambdas keep
// the raw pointer, so v must outlive the tween. Unlike transform tweens, these can change target
// later.
Tween ValueOn(const Object* target, float* v, float seconds) {
  return Tweens::To(
      target, [v] { return *v; }, [v](float x) { *v = x; }, 1.0f, seconds);
}

TEST_F(TweenTest, CountFollowsCompletionKillAndComplete) {
  Tween a = Tweens::MoveLocalX(*tr, 1, 0.5f);
  Tween b = Tweens::Scale(*tr, 2.0f, 1.0f);
  Tween c = Tweens::MoveLocalY(*tr, 1, 1.0f);
  Tween d = Tweens::MoveLocalZ(*tr, 1, 1.0f);
  // Tweens made from the transform are counted on its GameObject, which is why go is asked here.
  EXPECT_EQ(go->TweenCount(), 4) << "bound when made, before the first step";
  Step(0.5f);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(go->TweenCount(), 3) << "completed in the step";
  b.Kill();
  EXPECT_EQ(go->TweenCount(), 2);
  c.Complete();
  EXPECT_EQ(go->TweenCount(), 1);
  d.Kill();
  // A second kill through the same handle must not take another one off the count.
  d.Kill();  // stale: nothing more
  EXPECT_EQ(go->TweenCount(), 0);
  EXPECT_EQ(Tweens::KillTarget(go), 0);
  Tweens::MoveLocalX(*tr, 2, 1.0f);
  Tweens::KillAll();
  EXPECT_EQ(go->TweenCount(), 0);
  Tweens::MoveLocalX(*tr, 2, 1.0f);
  // Reset has to unlink tweens from their objects just as KillAll does, or go would keep a count
  // for tweens that no longer exist.
  Tweens::Reset();
  EXPECT_EQ(go->TweenCount(), 0);
}

TEST_F(TweenTest, KillTargetEndsOwnTweensInTheOrderTheyWereBound) {
  GameObject* other = GameObject::Create("other");
  Tweens::MoveLocalX(*tr, 1, 1.0f).OnComplete(Note("x"));
  Tween keep = Tweens::MoveLocalX(other->transform(), 1, 1.0f);
  Tweens::MoveLocalY(*tr, 1, 1.0f).OnComplete(Note("y"));
  Tween middle = Tweens::MoveLocalZ(*tr, 1, 1.0f).OnComplete(Note("z"));
  Tweens::Scale(*tr, 2.0f, 1.0f).OnComplete(Note("scale"));
  middle.Kill();  // unlinked from the middle of the list
  // With true the tweens are completed rather than dropped, so the log shows the walk's order. The
  // killed z move is neither counted nor logged, and the tween on the other object is left alone.
  EXPECT_EQ(Tweens::KillTarget(go, true), 3);
  EXPECT_EQ(log, (Strings{"x", "y", "scale"}));
  EXPECT_EQ(go->TweenCount(), 0);
  EXPECT_EQ(other->TweenCount(), 1);
  EXPECT_TRUE(keep.IsActive());
}

TEST_F(TweenTest, CountOfADestroyedTargetsTweensEndsWithThem) {
  // Destroy is deferred: the object is still there when its tweens notice and end.
  GameObject* other = GameObject::Create("other");
  auto* comp = go->AddComponent<ValueHolder>();
  Tweens::MoveLocalX(other->transform(), 1, 1.0f);
  Tweens::Scale(other->transform(), 2.0f, 1.0f);
  ValueOn(comp, &comp->v, 1.0f);
  // A tween bound to a component counts on that component.
  EXPECT_EQ(comp->TweenCount(), 1);
  GameObject::Destroy(other);
  GameObject::Destroy(comp);
  // The step comes before ProcessDestroys so that the tweens end while both objects still exist
  // and their counts can be read.
  Step(0.1f);
  EXPECT_EQ(other->TweenCount(), 0);
  EXPECT_EQ(comp->TweenCount(), 0);
  Scene::ProcessDestroys();

  // Deleted outright, the tweens end later with nobody to tell; the list they leave must not
  // reach into an object made afterwards (which may take the same handle slot).
  GameObject* gone = GameObject::Create("gone");
  Tween g1 = Tweens::MoveLocalX(gone->transform(), 1, 1.0f);
  Tween g2 = Tweens::MoveLocalY(gone->transform(), 1, 1.0f);
  GameObject::DestroyImmediate(gone);
  GameObject* fresh = GameObject::Create("fresh");
  Tween f1 = Tweens::MoveLocalX(fresh->transform(), 1, 1.0f);
  // Unlinking g2 touches its neighbour g1 and what used to be the list's owner. The fresh object's
  // list must come through with f1 still in it.
  g2.Kill();
  EXPECT_EQ(fresh->TweenCount(), 1);
  Step(0.1f);
  EXPECT_FALSE(g1.IsActive());
  EXPECT_TRUE(f1.IsActive());
  EXPECT_EQ(fresh->TweenCount(), 1);
  // Adding another tween and killing both shows that the fresh list can still be extended and
  // walked, not just that its count is right.
  Tween f2 = Tweens::MoveLocalY(fresh->transform(), 1, 1.0f);
  EXPECT_EQ(Tweens::KillTarget(fresh), 2);
  EXPECT_FALSE(f2.IsActive());
  EXPECT_EQ(fresh->TweenCount(), 0);
}

TEST_F(TweenTest, RetargetingMovesTheTweenBetweenObjects) {
  GameObject* a = GameObject::Create("a");
  GameObject* b = GameObject::Create("b");
  float v = 0;
  Tween t = ValueOn(a, &v, 1.0f);
  Tween other = ValueOn(a, &v, 1.0f);
  t.SetTarget(b);
  EXPECT_EQ(a->TweenCount(), 1);
  EXPECT_EQ(b->TweenCount(), 1);
  t.SetTarget(b);  // the same again: still once
  EXPECT_EQ(b->TweenCount(), 1);
  // Only the tween left on a ends. The retargeted one must have been unlinked from a's list, not
  // merely added to b's.
  EXPECT_EQ(Tweens::KillTarget(a), 1);
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(other.IsActive());
  // With a null target the tween belongs to no object, so KillTarget cannot reach it, but it keeps
  // running.
  t.SetTarget(nullptr);
  EXPECT_EQ(b->TweenCount(), 0);
  EXPECT_EQ(Tweens::KillTarget(b), 0);
  EXPECT_TRUE(t.IsActive());
  t.SetTarget(go);
  Step(1.0f);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(go->TweenCount(), 0) << "completed under its last target";
  // A transform tween keeps its object.
  Tween m = Tweens::MoveLocalX(*tr, 1, 1.0f);
  // The call has no effect on a transform tween: it stays counted on go and does not appear on a.
  m.SetTarget(a);
  EXPECT_EQ(go->TweenCount(), 1);
  EXPECT_EQ(a->TweenCount(), 0);
}

TEST_F(TweenTest, SequenceChildrenCountForTheirOwnTargets) {
  GameObject* owner = GameObject::Create("owner");
  GameObject* other = GameObject::Create("other");
  Sequence s = Tweens::NewSequence();
  s.Append(Tweens::Scale(*tr, 2.0f, 0.5f))
      .Append(Tweens::MoveLocalX(other->transform(), 1, 0.5f))
      .Join(Tweens::MoveLocalY(*tr, 1, 0.5f))
      .AppendCallback(Note("done"));
  // Binds the sequence itself to owner; the children keep the targets they were made with. That
  // leaves one tween on owner, two on go and one on other.
  s.SetTarget(owner);
  EXPECT_EQ(owner->TweenCount(), 1);
  EXPECT_EQ(go->TweenCount(), 2);
  EXPECT_EQ(other->TweenCount(), 1);
  Step(0.6f);
  // At 0.6 s the 0.5 s scale has finished and the y move is running, and both still count.
  EXPECT_EQ(go->TweenCount(), 2) << "a finished child stays until its sequence ends";
  // A child can be killed through its own target without ending its sequence, which still reaches
  // its callback at 1 s.
  EXPECT_EQ(Tweens::KillTarget(other), 1);
  EXPECT_EQ(other->TweenCount(), 0);
  EXPECT_TRUE(s.IsActive());
  Step(0.5f);
  EXPECT_EQ(log, Strings{"done"});
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(owner->TweenCount(), 0);
  EXPECT_EQ(go->TweenCount(), 0) << "the children end with their sequence";

  // Killing the sequence through its own target takes the children along.
  Sequence k = Tweens::NewSequence();
  k.Append(Tweens::MoveLocalX(*tr, 3, 1.0f)).Append(Tweens::MoveLocalX(other->transform(), 3, 1));
  k.SetTarget(owner);
  Step(0.1f);
  // The result is 1 because only the sequence is bound to owner. Its children end too but are not
  // part of the returned number.
  EXPECT_EQ(Tweens::KillTarget(owner), 1);
  EXPECT_EQ(go->TweenCount(), 0);
  EXPECT_EQ(other->TweenCount(), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTargetFromACompletionCallback) {
  // The completion of one of the object's tweens ends the others, completing them; their own
  // completions start a tween on the object and end the object's tweens again.
  float v = 0;
  // Starting at -1 tells a callback that did not run from a KillTarget that found nothing and
  // returned 0.
  int inner = -1;
  Tweens::Scale(*tr, 2.0f, 1.0f).OnComplete([&] {
    log.emplace_back("scale");
    Tweens::MoveLocalZ(*tr, 4, 1.0f);
    inner = Tweens::KillTarget(go);
  });
  Tweens::MoveLocalY(*tr, 1, 1.0f).OnComplete(Note("y"));
  int outer = -1;
  ValueOn(go, &v, 0.1f).OnComplete([&] {
    log.emplace_back("value");
    // The walk starts with the scale and the y move in the list. Completing the scale runs its
    // callback, which adds a z move and kills both y and z. The outer walk therefore must not hold
    // on to a next tween across a callback: y is already gone when its turn would come.
    outer = Tweens::KillTarget(go, true);  // itself is stale in its own completion
    Tweens::MoveLocalX(*tr, 9, 1.0f);
  });
  Step(0.1f);
  EXPECT_EQ(log, (Strings{"value", "scale"})) << "the nested call ended the MoveLocalY silently";
  EXPECT_EQ(inner, 2) << "the MoveLocalY and the MoveLocalZ";
  EXPECT_EQ(outer, 1) << "the scale; the MoveLocalY was gone when its turn came";
  EXPECT_EQ(go->TweenCount(), 1) << "the MoveLocalX started last";
  EXPECT_EQ(Tweens::KillTarget(go), 1);
  EXPECT_EQ(go->TweenCount(), 0);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillTargetOfItsOwnObjectFromOnUpdate) {
  int updates = 0;
  Tween self = Tweens::MoveLocalX(*tr, 1, 1.0f).OnUpdate([&] {
    ++updates;
    // The two are the running tween itself and the scale. The tween ends inside its own update
    // callback, so the step must not go on using it once the callback returns.
    EXPECT_EQ(Tweens::KillTarget(go), 2);
    EXPECT_EQ(go->TweenCount(), 0);
    Tweens::MoveLocalY(*tr, 1, 0.2f);
  });
  Tweens::Scale(*tr, 2.0f, 1.0f);
  // After the first step kills the pair, two more steps of 0.1 s cover the 0.2 s y move started in
  // the callback.
  Step(0.1f, 3);
  EXPECT_EQ(updates, 1);
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(go->TweenCount(), 0) << "the MoveLocalY completed";
  EXPECT_EQ(tr->localPosition().y, 1);
}

TEST_F(TweenTest, ACopyStartsWithoutTweens) {
  Tweens::MoveLocalX(*tr, 1, 1.0f);
  GameObject* clone = Instantiate(*go);
  // The clone must not take over the original's list. If it did, killing by the clone would end
  // the tween that moves go.
  EXPECT_EQ(clone->TweenCount(), 0);
  EXPECT_EQ(Tweens::KillTarget(clone), 0);
  EXPECT_EQ(go->TweenCount(), 1);
  EXPECT_EQ(Tweens::KillTarget(go), 1);
}

// Random starts, ends, retargets, kills and destructions over a few objects, checked after every
// operation against the tweens the test itself knows are live.
TEST_F(TweenTest, CountsMatchTheLiveTweensUnderRandomOperations) {
  constexpr int kObjects = 4;
  std::vector<GameObject*> objs;
  for (int k = 0; k < kObjects; ++k) objs.push_back(GameObject::Create("o"));
  struct Known {
    // The record is kept apart from the engine's lists, so the two can be compared. Only the live
    // state is read from the handle; the target is tracked by the test itself.
    Tween tween;
    int target;  // into objs; -1 none
    bool value;  // a value tween (may be retargeted)
  };
  std::vector<Known> known;
  // The tweens hold pointers into this vector, so it must not be resized while they run. With 3000
  // steps at most, the 4096 slots are not reused.
  std::vector<float> values(4096, 0);
  std::size_t nextValue = 0;
  // A fixed seed makes each run repeat the same operations, so the step number in a failure
  // message leads back to the same state.
  std::uint32_t seed = 12345;
  auto next = [&](std::uint32_t n) {
    // Unsigned arithmetic wraps around by definition. The low 8 bits are dropped because in such a
    // generator they repeat with short periods. n must not be 0.
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto liveOn = [&](int k) {
    int n = 0;
    for (const Known& t : known) n += t.tween.IsActive() && t.target == k;
    return n;
  };
  for (int step = 0; step < 3000; ++step) {
    const int k = static_cast<int>(next(kObjects));
    switch (next(9)) {
      case 0:
      case 1:
        // Lifetimes run from 0.05 to 0.3 s, one to six steps, so tweens also end by themselves
        // between the other operations.
        known.push_back(
            {Tweens::MoveLocalX(objs[k]->transform(), 1, 0.05f * (1 + next(6))), k, false});
        break;
      case 2: {
        float* v = &values[nextValue++ % values.size()];
        const bool bound = next(4) != 0;
        known.push_back(
            {ValueOn(bound ? objs[k] : nullptr, v, 0.05f * (1 + next(6))), bound ? k : -1, true});
        break;
      }
      case 3:
        if (!known.empty()) {
          Known& t = known[next(static_cast<std::uint32_t>(known.size()))];
          // Transform tweens ignore SetTarget, so changing their record would make it wrong. An
          // ended tween has nothing left to move.
          if (t.value && t.tween.IsActive()) {
            // Gives -1 to 3, where -1 unbinds the tween.
            const int to = static_cast<int>(next(kObjects + 1)) - 1;
            t.tween.SetTarget(to < 0 ? nullptr : objs[to]);
            t.target = to;
          }
        }
        break;
      case 4:
        // The pick may already have ended, so killing through stale handles is exercised as well.
        if (!known.empty())
          known[next(static_cast<std::uint32_t>(known.size()))].tween.Kill(next(2));
        break;
      case 5: {
        // Taken before the call, since afterwards the tweens counted here are no longer active.
        const int expected = liveOn(k);
        ASSERT_EQ(Tweens::KillTarget(objs[k], next(2)), expected) << "step " << step;
        break;
      }
      case 6:
        Step(0.05f);
        break;
      case 7:
        if (next(8) == 0) {  // destroyed (deferred or outright) and replaced
          if (next(2)) {
            GameObject::Destroy(objs[k]);
            // As in the deferred case tested above, the tweens end in this step while the object
            // still exists, so its count can be checked before ProcessDestroys.
            Step(0.05f);
            ASSERT_EQ(objs[k]->TweenCount(), 0) << "step " << step;
            Scene::ProcessDestroys();
          } else {
            GameObject::DestroyImmediate(objs[k]);
          }
          // After DestroyImmediate the old tweens may stay active until a later step. Left at k,
          // they would be counted for the replacement object; -2 matches no index and also differs
          // from the unbound -1.
          for (Known& t : known)
            if (t.target == k) t.target = -2;  // gone: belongs to no object here
          objs[k] = GameObject::Create("o");
        }
        break;
      default:
        if (next(16) == 0) Tweens::KillAll(next(2));
        break;
    }
    // All objects are checked, not just the one picked, so an operation that disturbs another
    // object's list is caught at the step where it happens.
    for (int o = 0; o < kObjects; ++o)
      ASSERT_EQ(objs[o]->TweenCount(), liveOn(o)) << "object " << o << ", step " << step;
    // Only ended tweens are dropped, which leaves every liveOn result unchanged. It keeps the
    // scans short and the random picks from landing mostly on dead handles.
    if (known.size() > 512)
      std::erase_if(known, [](const Known& t) { return !t.tween.IsActive(); });
  }
}

}  // namespace
}  // namespace engine
