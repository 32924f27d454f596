#pragma once
// Tweens: values that move from where they are to a given end over time, with an easing curve.
//
//   Tweens::MoveLocal(tr, {0, 2, 0}, 0.3f)           // transform tweens bind to tr's object
//       .SetEase(Ease::OutBack).SetDelay(0.1f)
//       .OnComplete([this] { OnArrived(); });
//   Tweens::To(this, [this] { return lastMoney; },   // a value through a getter and a setter,
//              [this](float v) { lastMoney = v; },   // bound to `this`
//              money, 0.5f).SetEase(Ease::InSine).OnUpdate([this] { RefreshText(); });
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Scale(tr, 1.2f, 0.1f)).Append(Tweens::Scale(tr, 1.0f, 0.1f))
//    .AppendCallback([this] { Done(); });
//
// What a tween animates: a transform's world or local position (whole or one axis), its local
// scale, its world or local rotation (Euler degrees), a world or local path of points, or any
// float, Vector2, Vector3 or Color through a getter and setter. There is no fade shortcut: a
// colour or alpha fade of a widget is a To bound to the widget, for example
//   Tween DOFade(Image& img, float to, float s) {
//     return Tweens::To(&img, [p = &img] { return p->color().a; },
//                       [p = &img](float a) { Color c = p->color(); c.a = a; p->SetColor(c); },
//                       to, s);
//   }
//
// Timing (one Tweens::Update per frame, step 5 of the frame: scaled tweens with the scaled
// frame time, then the unscaled ones with the real one):
//   - A tween made during a frame's update step is first advanced in that frame's tween step by
//     the whole frame time. One made inside a tween callback is first advanced in the next frame.
//   - The delay runs once, before the first loop. When it is over the tween starts: it reads its
//     start value (the current value, or SetFrom's), works out a speed-based duration
//     (distance / speed) and runs OnStart. Then every advance applies the value and runs OnUpdate;
//     the advance that reaches the end applies the exact end value, runs OnUpdate and OnComplete.
//   - Time is summed in double and compared in float, as the timed routines do: ten frames of 0.1
//     complete a 1-second tween in the tenth frame. A frame longer than the whole tween completes
//     it in that frame (loops included); callbacks run at most once per advance.
//   - Loops: SetLoops(n) plays n times (-1: endlessly); Restart jumps back to the start, Yoyo plays
//     every other loop backwards (the eased curve in reverse). The end of an odd Yoyo count is the
//     end value, of an even count the start value.
//
// Lifetime:
//   - Every tween may carry a target (an Object: game object or component). Transform tweens
//     always target the transform's game object. When the target is destroyed (or Destroy was
//     called on it), its tweens end silently at their next advance: no callback, no value written.
//     A tween without target must not outlive what its setter writes to.
//   - Kill() ends a tween at once without completion (its value stays where it is); Kill(true) and
//     Complete() apply the end value and run OnUpdate and OnComplete first. A tween's handle is
//     stale from the moment it completes or is killed, inside its own OnComplete too, so a Kill of
//     a tween in its own OnComplete does nothing. KillTarget ends every tween of a target (the
//     object pool calls it when it recycles an object).
//   - Callbacks may start and kill any tween, the running one included, and kill their own
//     target's tweens. Tweens of an inactive object keep running. A callback must not replace
//     itself (OnUpdate from inside its own OnUpdate); setting the tween's other callbacks is fine.
//   - Records are pooled in flat arrays that keep their size, and callbacks are SmallFunctions
//     (48 bytes of captures, checked at compile time): once the pool is warm (Tweens::Reserve, or
//     a few frames of play), starting a tween allocates nothing. A path tween keeps its points in
//     its slot's buffer, which grows the first time that slot carries a longer path.
//
// A value tween's setter holds at most 16 bytes of plain captures (checked at compile time); the
// getter and the callbacks hold up to 48 bytes of any movable captures.
//
// Main thread only. Bad arguments (negative or NaN durations, a tween appended twice, an endless
// child in a sequence) are logged through engine::Debug and replaced by a sound default.

#include <new>
#include <span>
#include <type_traits>
#include <utility>

#include "engine/core/math.h"
#include "engine/scene/fwd.h"
#include "engine/tween/ease.h"
#include "engine/tween/fwd.h"
#include "engine/tween/small_function.h"

namespace engine {

enum class LoopType : unsigned char {
  Restart = 0,  // each loop plays from the start value to the end value
  Yoyo = 1,     // loops alternate forwards and backwards
};

enum class RotateMode : unsigned char {
  Fast = 0,           // each Euler angle takes the shorter way round (at most 180 degrees)
  FastBeyond360 = 1,  // the angles go exactly from the current ones to the given ones
};

using TweenCallback = SmallFunction<void()>;

namespace detail {
// Up to four floats: a float, a Vector2, a Vector3 or a Color.
struct TweenValue {
  float v[4] = {0, 0, 0, 0};
};
using TweenGetter = SmallFunction<TweenValue()>;

// The setter of a value tween. It lives inside the record the frame step reads, so it is kept to
// 16 bytes of plain captures (a pointer or two, a small index): updating a float tween then reads
// 48 bytes of record. Capture a pointer to larger state.
class TweenSetter {
 public:
  TweenSetter() = default;
  template <typename F>
  explicit TweenSetter(F f) {
    static_assert(sizeof(F) <= sizeof(storage_),
                  "Tweens::To: the setter's captures must fit 16 bytes (a pointer or two); "
                  "capture a pointer to the state instead");
    static_assert(std::is_trivially_copyable_v<F> && std::is_trivially_destructible_v<F>,
                  "Tweens::To: the setter may capture only pointers and plain values");
    static_assert(alignof(F) <= alignof(void*), "Tweens::To: over-aligned setter");
    ::new (static_cast<void*>(storage_)) F(f);
    invoke_ = [](void* s, float a, float b, float c, float d) {
      (*static_cast<F*>(s))(TweenValue{{a, b, c, d}});
    };
  }
  // The four floats travel in four registers: nothing is packed through the stack.
  void operator()(const TweenValue& v) const { invoke_(storage_, v.v[0], v.v[1], v.v[2], v.v[3]); }
  explicit operator bool() const { return invoke_ != nullptr; }

 private:
  alignas(void*) mutable unsigned char storage_[16] = {};
  void (*invoke_)(void*, float, float, float, float) = nullptr;
};

template <typename V>
inline constexpr bool kTweenable = std::is_same_v<V, float> || std::is_same_v<V, Vector2> ||
                                   std::is_same_v<V, Vector3> || std::is_same_v<V, Color>;
template <typename V>
constexpr int Dims() {
  if constexpr (std::is_same_v<V, float>) return 1;
  if constexpr (std::is_same_v<V, Vector2>) return 2;
  if constexpr (std::is_same_v<V, Vector3>) return 3;
  return 4;
}
inline TweenValue ToValue(float f) {
  return {{f, 0, 0, 0}};
}
inline TweenValue ToValue(Vector2 p) {
  return {{p.x, p.y, 0, 0}};
}
inline TweenValue ToValue(Vector3 p) {
  return {{p.x, p.y, p.z, 0}};
}
inline TweenValue ToValue(Color c) {
  return {{c.r, c.g, c.b, c.a}};
}
template <typename V>
V FromValue(const TweenValue& t) {
  if constexpr (std::is_same_v<V, float>) return t.v[0];
  if constexpr (std::is_same_v<V, Vector2>) return {t.v[0], t.v[1]};
  if constexpr (std::is_same_v<V, Vector3>) return {t.v[0], t.v[1], t.v[2]};
  if constexpr (std::is_same_v<V, Color>) return {t.v[0], t.v[1], t.v[2], t.v[3]};
}
}  // namespace detail

// A lightweight name of one tween (a handle; copy it freely). Every setter returns the tween so
// calls chain; on a stale tween they do nothing. Settings take effect when the tween starts, so
// set them in the statement that makes it.
class Tween {
 public:
  Tween() = default;
  explicit Tween(TweenHandle h) : handle_(h) {}
  TweenHandle handle() const { return handle_; }
  // True from creation until it completes, is killed or loses its target.
  bool IsActive() const;
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween&) const = default;

  Tween SetEase(Ease ease) const;       // default OutQuad (sequences: Linear)
  Tween SetDelay(float seconds) const;  // before the first loop; negative or NaN: 0 (logged)
  // -1 endless; 0 means 1; at most 32767.
  Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
  // The duration given was a speed in units (degrees for rotations) per second; the duration is
  // the distance to go divided by it, measured when the tween starts.
  Tween SetSpeedBased(bool on = true) const;
  // Counts unscaled time: runs at time scale 0 and ignores the game's speed (window animations).
  Tween SetUnscaled(bool on = true) const;
  // The end given is an offset from the start value.
  Tween SetRelative(bool on = true) const;
  // Starts from this value instead of the current one (of the tween's value type).
  Tween SetFrom(float v) const;
  Tween SetFrom(Vector2 v) const;
  Tween SetFrom(Vector3 v) const;
  Tween SetFrom(Color v) const;
  // Binds the tween's life to `target` (see Lifetime). nullptr unbinds.
  Tween SetTarget(const Object* target) const;
  // Path tweens: turn the object to face along the path while it moves (y up).
  Tween SetOrientToPath(bool on = true) const;

  Tween OnStart(TweenCallback fn) const;     // once, when the delay is over
  Tween OnUpdate(TweenCallback fn) const;    // after each advance that applied the value
  Tween OnComplete(TweenCallback fn) const;  // once, after the end value was applied

  // Ends the tween now; with `complete`, first jumps to its end (see Lifetime).
  void Kill(bool complete = false) const;
  void Complete() const { Kill(true); }

  // Seconds of one loop (known for speed-based tweens once started); 0 for a stale tween.
  float Duration() const;

 protected:
  TweenHandle handle_;
};

// A timeline of tweens and callbacks played as one tween. Add the children in the statement that
// makes the sequence, before it starts; a child must be fresh (not started and in no other
// sequence) and must not loop endlessly or be speed-based. The children's own delays and finite
// loops count as part of their time on the timeline; their unscaled settings are the sequence's.
// Looping the sequence replays its children (Restart rewinds them to their start values; Yoyo
// plays the timeline backwards). Killing the sequence kills its children.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(TweenHandle h) : Tween(h) {}

  Sequence Append(Tween t) const;  // after everything added so far
  Sequence Join(Tween t) const;    // at the same time as the last Append/Insert
  Sequence Insert(float atSeconds, Tween t) const;
  Sequence AppendInterval(float seconds) const;  // moves the end of the timeline
  Sequence AppendCallback(TweenCallback fn) const;
  Sequence InsertCallback(float atSeconds, TweenCallback fn) const;
};

class Tweens {
 public:
  // --- transforms (target: the transform's game object) ------------------------------------
  static Tween Move(Transform& t, Vector3 to, float duration);
  static Tween MoveLocal(Transform& t, Vector3 to, float duration);
  static Tween MoveX(Transform& t, float to, float duration);
  static Tween MoveY(Transform& t, float to, float duration);
  static Tween MoveZ(Transform& t, float to, float duration);
  static Tween MoveLocalX(Transform& t, float to, float duration);
  static Tween MoveLocalY(Transform& t, float to, float duration);
  static Tween MoveLocalZ(Transform& t, float to, float duration);
  static Tween Scale(Transform& t, Vector3 to, float duration);  // local scale
  static Tween Scale(Transform& t, float uniform, float duration);
  // Euler angles in degrees, world or local.
  static Tween Rotate(Transform& t, Vector3 euler, float duration,
                      RotateMode mode = RotateMode::Fast);
  static Tween RotateLocal(Transform& t, Vector3 euler, float duration,
                           RotateMode mode = RotateMode::Fast);
  // From the current position through `points` in straight segments at constant speed along the
  // path (the easing maps time to distance). The points are copied. World or local positions.
  static Tween Path(Transform& t, std::span<const Vector3> points, float duration);
  static Tween PathLocal(Transform& t, std::span<const Vector3> points, float duration);

  // --- values through a getter and a setter (float, Vector2, Vector3 or Color) ----------------
  // `get` gives the current value when the tween starts; `set` receives each new value. Bound to
  // `target` (may be nullptr: then the tween must not outlive what the lambdas touch).
  template <typename G, typename S, typename V = std::decay_t<std::invoke_result_t<G&>>>
  static Tween To(const Object* target, G get, S set, std::type_identity_t<V> to, float duration) {
    static_assert(detail::kTweenable<V>, "Tweens::To animates float, Vector2, Vector3 or Color");
    static_assert(std::is_invocable_v<S&, V>, "Tweens::To: the setter must take the value");
    return StartValue(
        target, detail::TweenGetter([g = std::move(get)]() { return detail::ToValue(V(g())); }),
        detail::TweenSetter(
            [s = std::move(set)](const detail::TweenValue& v) { s(detail::FromValue<V>(v)); }),
        detail::ToValue(to), detail::Dims<V>(), duration);
  }
  template <typename G, typename S, typename V = std::decay_t<std::invoke_result_t<G&>>>
  static Tween To(G get, S set, std::type_identity_t<V> to, float duration) {
    return To<G, S, V>(nullptr, std::move(get), std::move(set), to, duration);
  }

  // Runs `fn` after `seconds` (a tween with nothing to animate; Kill it to cancel).
  static Tween DelayedCall(float seconds, TweenCallback fn);
  static Sequence NewSequence();

  // --- control ------------------------------------------------------------------------------
  static bool IsActive(TweenHandle h);
  // Tween(h).Kill(complete): for code that keeps only the handle.
  static void Kill(TweenHandle h, bool complete = false) { Tween(h).Kill(complete); }
  // Ends every tween whose target is `target` (sequence children included); with `complete`,
  // each jumps to its end first. Returns how many ended. Visits only the target's own tweens
  // (Object::TweenCount of them): for an object without any it returns at once.
  static int KillTarget(const Object* target, bool complete = false);
  static int KillTarget(const Transform& t, bool complete = false);
  static void KillAll(bool complete = false);

  // The frame step: advances scaled tweens by `scaledDt`, then unscaled ones by `unscaledDt`
  // (seconds). Application::GetSlots().tweens calls it.
  static void Update(float scaledDt, float unscaledDt);

  // Tweens alive now (sequence children included).
  static int ActiveCount();
  // Grows the pool and its lists to hold `count` tweens without allocating later.
  static void Reserve(int count);
  // Ends every tween silently and empties the pool (tests running several worlds in a process).
  static void Reset();

 private:
  static Tween StartValue(const Object* target, detail::TweenGetter get, detail::TweenSetter set,
                          detail::TweenValue to, int dims, float duration);
};

}  // namespace engine
