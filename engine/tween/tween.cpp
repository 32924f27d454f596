// The tween pool and its frame step.
//
// Sections:
//   Records      the pooled record layout, slots, handles and the free list
//   Values       reading and writing what a tween animates (transforms, setters, paths)
//   Evaluate     moving one record to a time on its timeline (delay, loops, callbacks)
//   Sequences    children on a timeline: regions, rewinds, loop wraps
//   Update       the frame step: pending tweens join, two passes, deferred frees
//   Public API   Tween, Sequence and Tweens
//
// Design notes:
//   - Records live in fixed blocks that never move, so a callback that starts tweens (growing the
//     pool) cannot pull its own record or closure from under the running call.
//   - A killed record's generation is bumped at once (its handle is stale), but the slot goes back
//     to the free list only at the end of Update, when no list refers to it any more. So a slot is
//     never carried by two list entries and a running callback's closure stays valid until then.
//   - New tweens wait in `pending` and join the scaled or unscaled list at the next Update; the
//     settings called right after creation (SetUnscaled) therefore cost nothing.
//   - A live record with a target sits in a doubly linked list of that target's tweens, headed on
//     the Object (TweenLinks). Binding links it, MarkDead (every way a record ends) unlinks it, so
//     KillTarget visits only the target's own tweens and returns at once for an object without
//     any: the object pool ends the tweens of every object it recycles, most of which have none.
//     A target destroyed before its tweens end leaves them linked among themselves; each unlinks
//     on its own when it ends (the head, looked up by handle, is gone with the object).

#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/tween/detail/ease_curves.h"

namespace engine {

// =============================================================================================
// Records
// =============================================================================================
namespace {

using detail::TweenValue;

enum class Prop : std::uint8_t {
  Callback,  // nothing to animate: a delayed call or a callback in a sequence
  Value,     // through the setter
  Position,
  LocalPosition,
  PositionX,
  PositionY,
  PositionZ,
  LocalPositionX,
  LocalPositionY,
  LocalPositionZ,
  LocalScale,
  Rotation,
  LocalRotation,
  Path,
  LocalPath,
  Sequence,
};

enum class State : std::uint8_t { Free, Pending, Active, Nested, Dead };
enum class TargetKind : std::uint8_t { None, GameObject, Component, Other };
// Where a sequence's time stands against one child's span on its timeline.
enum class Region : std::uint8_t { Before, Inside, After };

enum : std::uint16_t {
  kStarted = 1 << 0,
  kSpeedBased = 1 << 1,
  kRelative = 1 << 2,
  kUnscaled = 1 << 3,
  kHasFrom = 1 << 4,
  kOrient = 1 << 5,
  kBeyond360 = 1 << 6,
  kCompleted = 1 << 7,  // a sequence child that ran OnComplete in this pass of the timeline
  kHasUpdate = 1 << 8,  // OnUpdate is set (so the frame step need not look at the callbacks)
  kLooping = 1 << 9,    // loops other than one (so the frame step need not read Aux::loops)
};

constexpr std::uint32_t kNone = 0xffffffffu;

constexpr int kMaxLoops = 32767;

// What the frame step reads for a float tween: 48 bytes that the step only reads. The step is
// bound by memory traffic: the time it writes each frame lives in its own array (Block::elapsed),
// so these lines are never dirtied by it, and everything it does not read (generation, loop
// count) lives in Aux.
struct Core {
  float delay = 0;
  float duration = 0;        // seconds of one loop (for a sequence: its timeline)
  float invDuration = 0;     // 1 / duration, 0 for none (a division would stall the step)
  float from0 = 0, to0 = 0;  // first component of the start and end values
  std::uint16_t flags : 10 = 0;
  std::uint16_t dims : 3 = 1;
  LoopType loopType : 1 = LoopType::Restart;
  TargetKind targetKind : 2 = TargetKind::None;
  Prop prop : 4 = Prop::Value;
  State state : 4 = State::Free;
  Ease ease : 5 = kDefaultEase;
  detail::TweenSetter setter;
};
// the 24 bytes before the setter and the setter, without padding: 48 bytes on a 64-bit target
// (a cache line holds four records with their neighbours' halves), 44 on wasm32
static_assert(sizeof(Core) == 24 + sizeof(detail::TweenSetter));
static_assert(sizeof(void*) != 8 || sizeof(Core) == 48);
static_assert(kEaseCount <= 32 && static_cast<int>(Prop::Sequence) < 16);

// Read when the tween has a target or more than one component, starts, loops, is looked up by
// handle, or is a sequence.
struct Aux {
  std::uint32_t generation = 1;
  std::int16_t loops = 1;  // -1 endless; kLooping in Core::flags says whether it is not 1
  ObjectHandle target;
  float durationArg = 0;      // as given: seconds, or units per second when speed-based
  int lastLoop = -1;          // sequences: the loop their children stand in; -1 before the first
  float from[3] = {0, 0, 0};  // components 2 to 4 of the start and end values
  float to[3] = {0, 0, 0};
  std::uint32_t inUseIndex = 0;  // place in Pool::inUse
  // Neighbours in the target's list of tweens (see TweenLinks); kNone at the ends.
  std::uint32_t targetPrev = kNone, targetNext = kNone;
};

struct SeqItem {
  TweenHandle child;
  float at;    // start on the sequence's timeline, seconds
  float span;  // the child's delay plus all its loops
  Region region;
};

struct Cold {
  TweenCallback onStart, onUpdate, onComplete;
  detail::TweenGetter getter;
  std::vector<Vector3> path;      // path tweens: [0] is the start, filled when the tween starts
  std::vector<float> pathLength;  // distance from the start to each point
  std::vector<SeqItem> items;     // sequences: children in the order they were added
  float lastAt = 0;               // sequences: where the last Append/Insert went (for Join)
};

// 4096 records a block (about 1.8 MB): the frame step walks 256 KB of contiguous records per
// block. Blocks of 256 spread the records over many more pages and made the 64k-tween step
// about 1.5 times slower.
constexpr std::uint32_t kBlockBits = 12;
constexpr std::uint32_t kBlockSize = 1u << kBlockBits;
struct alignas(64) Block {
  Core core[kBlockSize];
  double elapsed[kBlockSize];  // seconds advanced so far, delay included (top-level tweens)
  Aux aux[kBlockSize];
  Cold cold[kBlockSize];
};

struct Pool {
  std::vector<std::unique_ptr<Block>> blocks;
  std::uint32_t used = 0;  // slots handed out so far (high-water mark)
  int live = 0;
  std::vector<std::uint32_t> free;       // LIFO, so warm slots (with grown buffers) come back first
  std::vector<std::uint32_t> inUse;      // every slot in use (unordered): what KillAll walks
  std::vector<std::uint32_t> pending;    // made since the last Update
  std::vector<std::uint32_t> active[2];  // [0] scaled, [1] unscaled
  std::vector<std::uint32_t> graveyard;  // dead, freed at the end of Update
  std::vector<TweenHandle> scratch;      // KillTarget's and KillAll's collection (re-entrant)
  bool updating = false;
  bool killedWhileUpdating = false;       // a listed record other than the one being advanced died
  std::uint32_t advancing = 0xffffffffu;  // the record the pass is advancing
  int callbackDepth = 0;  // user code running now (getters, setters, callbacks): no Update/Reset
};

Pool g_pool;  // a plain global: the frame step should not pay for a function-static guard
inline Pool& P() {
  return g_pool;
}

inline Core& CoreOf(std::uint32_t i) {
  return P().blocks[i >> kBlockBits]->core[i & (kBlockSize - 1)];
}
inline double& ElapsedOf(std::uint32_t i) {
  return P().blocks[i >> kBlockBits]->elapsed[i & (kBlockSize - 1)];
}
inline Aux& AuxOf(std::uint32_t i) {
  return P().blocks[i >> kBlockBits]->aux[i & (kBlockSize - 1)];
}
inline Cold& ColdOf(std::uint32_t i) {
  return P().blocks[i >> kBlockBits]->cold[i & (kBlockSize - 1)];
}

inline void SetDuration(Core& c, float seconds) {
  c.duration = seconds;
  c.invDuration = seconds > 0 ? 1 / seconds : 0;
}

inline TweenHandle HandleOf(std::uint32_t i) {
  return {i + 1, AuxOf(i).generation};
}

}  // namespace

// The per-target lists of tweens: a record is linked while it is live and has a target.
namespace detail {
struct TweenLinks {
  static void Link(std::uint32_t i, const Object& o) {
    Aux& a = AuxOf(i);
    a.targetPrev = kNone;
    a.targetNext = o.tweenHead_;
    if (o.tweenHead_ != kNone) AuxOf(o.tweenHead_).targetPrev = i;
    o.tweenHead_ = i;
    ++o.tweenCount_;
  }
  // The target may be gone already (then its head and count went with it).
  static void Unlink(std::uint32_t i) {
    Aux& a = AuxOf(i);
    const Object* o = Object::FromHandle(a.target);
    if (a.targetPrev != kNone)
      AuxOf(a.targetPrev).targetNext = a.targetNext;
    else if (o)
      o->tweenHead_ = a.targetNext;
    if (a.targetNext != kNone) AuxOf(a.targetNext).targetPrev = a.targetPrev;
    if (o) --o->tweenCount_;
    a.targetPrev = a.targetNext = kNone;
  }
  static std::uint32_t Head(const Object& o) { return o.tweenHead_; }
  static std::uint32_t Next(std::uint32_t i) { return AuxOf(i).targetNext; }
};
}  // namespace detail

namespace {
using detail::TweenLinks;

// The slot of a live record, or kNone.
std::uint32_t Lookup(TweenHandle h) {
  if (h.index == 0 || h.index > P().used) return kNone;
  const Core& c = CoreOf(h.index - 1);
  if (AuxOf(h.index - 1).generation != h.generation) return kNone;
  if (c.state == State::Free || c.state == State::Dead) return kNone;
  return h.index - 1;
}

std::uint32_t Allocate(Prop prop) {
  Pool& p = P();
  std::uint32_t i;
  if (!p.free.empty()) {
    i = p.free.back();
    p.free.pop_back();
  } else {
    i = p.used++;
    if ((i >> kBlockBits) >= p.blocks.size()) p.blocks.push_back(std::make_unique<Block>());
  }
  Core& c = CoreOf(i);
  c = Core{};
  ElapsedOf(i) = 0;
  const std::uint32_t gen = AuxOf(i).generation;
  AuxOf(i) = Aux{};
  AuxOf(i).generation = gen;
  AuxOf(i).inUseIndex = static_cast<std::uint32_t>(p.inUse.size());
  p.inUse.push_back(i);
  c.prop = prop;
  c.ease = prop == Prop::Sequence ? Ease::Linear : kDefaultEase;
  c.state = State::Pending;
  p.pending.push_back(i);
  ++p.live;
  return i;
}

// Ends a record without any callback; a sequence takes its children along.
void MarkDead(std::uint32_t i) {
  Core& c = CoreOf(i);
  if (c.state == State::Free || c.state == State::Dead) return;
  Pool& p = P();
  // The pass drops the record it is advancing by itself; any other listed record that dies now
  // may sit in a list part already walked, so the lists are compacted after the passes.
  if (p.updating && i != p.advancing && (c.state == State::Active || c.state == State::Pending))
    p.killedWhileUpdating = true;
  if (c.targetKind != TargetKind::None) TweenLinks::Unlink(i);
  c.state = State::Dead;
  std::uint32_t& gen = AuxOf(i).generation;
  if (++gen == 0) gen = 1;
  p.graveyard.push_back(i);
  --p.live;
  if (c.prop == Prop::Sequence) {
    Cold& k = ColdOf(i);
    for (std::size_t n = 0; n < k.items.size(); ++n)
      if (std::uint32_t ch = Lookup(k.items[n].child); ch != kNone) MarkDead(ch);
  }
}

void FreeSlot(std::uint32_t i) {
  Cold& k = ColdOf(i);
  k.onStart = nullptr;
  k.onUpdate = nullptr;
  k.onComplete = nullptr;
  k.getter = nullptr;
  k.path.clear();
  k.pathLength.clear();
  k.items.clear();
  k.lastAt = 0;
  CoreOf(i).state = State::Free;
  Pool& p = P();
  const std::uint32_t at = AuxOf(i).inUseIndex, last = p.inUse.back();
  p.inUse[at] = last;
  AuxOf(last).inUseIndex = at;
  p.inUse.pop_back();
  p.free.push_back(i);
}

float SanitizeSeconds(float s, const char* what) {
  if (std::isnan(s) || s < 0) {
    Debug::LogError(
        Format("Tweens: {0} of {1} seconds is not valid; 0 is used", what, FormatGeneral(s)));
    return 0;
  }
  return s;
}

// =============================================================================================
// Values
// =============================================================================================

inline TweenValue Lerp(const TweenValue& a, const TweenValue& b, float e) {
  TweenValue r;
  for (int k = 0; k < 4; ++k) r.v[k] = a.v[k] + (b.v[k] - a.v[k]) * e;
  return r;
}
inline Vector3 V3(const TweenValue& t) {
  return {t.v[0], t.v[1], t.v[2]};
}

TweenValue FromOf(std::uint32_t i) {
  const Aux& a = AuxOf(i);
  return {{CoreOf(i).from0, a.from[0], a.from[1], a.from[2]}};
}
TweenValue ToOf(std::uint32_t i) {
  const Aux& a = AuxOf(i);
  return {{CoreOf(i).to0, a.to[0], a.to[1], a.to[2]}};
}
void SetFromOf(std::uint32_t i, const TweenValue& v) {
  CoreOf(i).from0 = v.v[0];
  for (int k = 0; k < 3; ++k) AuxOf(i).from[k] = v.v[k + 1];
}
void SetToOf(std::uint32_t i, const TweenValue& v) {
  CoreOf(i).to0 = v.v[0];
  for (int k = 0; k < 3; ++k) AuxOf(i).to[k] = v.v[k + 1];
}
// The value at eased fraction `e`; a one-component tween does not touch its Aux.
inline TweenValue ValueAt(std::uint32_t i, const Core& c, float e) {
  if (c.dims == 1) return {{c.from0 + (c.to0 - c.from0) * e, 0, 0, 0}};
  return Lerp(FromOf(i), ToOf(i), e);
}

// Whether the target is still there; `obj` is it (nullptr without a target).
inline bool TargetAlive(std::uint32_t i, const Core& c, Object*& obj) {
  if (c.targetKind == TargetKind::None) {
    obj = nullptr;
    return true;
  }
  obj = Object::FromHandle(AuxOf(i).target);
  if (!obj) return false;
  switch (c.targetKind) {
    case TargetKind::GameObject:
      return !static_cast<GameObject*>(obj)->IsDestroying();
    case TargetKind::Component:
      return !static_cast<Component*>(obj)->IsDestroying();
    default:
      return true;
  }
}

inline Transform& TransformOf(Object* obj) {
  return static_cast<GameObject*>(obj)->transform();
}

bool IsTransformProp(Prop p) {
  return p != Prop::Callback && p != Prop::Value && p != Prop::Sequence;
}

// Shortest signed way from one angle to another, in (-180, 180].
float WrapDelta(float deg) {
  float d = std::fmod(deg, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// The rotation that turns the forward axis (z) to `dir`, keeping y up.
Quaternion LookRotation(Vector3 dir) {
  const float horiz = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  const float pitch = std::atan2(-dir.y, horiz) * math::kRad2Deg;
  const float yaw = std::atan2(dir.x, dir.z) * math::kRad2Deg;
  return Quaternion::Euler(pitch, yaw, 0);
}

TweenValue ReadCurrent(const Core& c, Cold& k, Object* obj) {
  if (c.prop == Prop::Value) {
    if (!k.getter) return {};
    ++P().callbackDepth;
    const TweenValue v = k.getter();
    --P().callbackDepth;
    return v;
  }
  if (!IsTransformProp(c.prop)) return {};
  const Transform& t = TransformOf(obj);
  switch (c.prop) {
    case Prop::Position:
    case Prop::Path:
      return detail::ToValue(t.position());
    case Prop::LocalPosition:
    case Prop::LocalPath:
      return detail::ToValue(t.localPosition());
    case Prop::PositionX:
      return detail::ToValue(t.position().x);
    case Prop::PositionY:
      return detail::ToValue(t.position().y);
    case Prop::PositionZ:
      return detail::ToValue(t.position().z);
    case Prop::LocalPositionX:
      return detail::ToValue(t.localPosition().x);
    case Prop::LocalPositionY:
      return detail::ToValue(t.localPosition().y);
    case Prop::LocalPositionZ:
      return detail::ToValue(t.localPosition().z);
    case Prop::LocalScale:
      return detail::ToValue(t.localScale());
    case Prop::Rotation:
      return detail::ToValue(t.eulerAngles());
    case Prop::LocalRotation:
      return detail::ToValue(t.localEulerAngles());
    default:
      return {};
  }
}

void ApplyPath(const Core& c, Cold& k, Transform& t, float e) {
  const std::vector<Vector3>& pts = k.path;
  const std::vector<float>& len = k.pathLength;
  const bool local = c.prop == Prop::LocalPath;
  if (pts.empty()) return;
  const std::size_t n = pts.size();
  const float total = len.back();
  Vector3 p = pts.back();
  std::size_t seg = n;  // the segment whose direction the object faces; n: none
  if (n >= 2 && total > 0 && e != 1) {
    const float d = e * total;
    // The segment j with len[j] <= d < len[j + 1]; before the start or past the end (overshooting
    // eases) the first or last segment is extended.
    std::size_t j =
        static_cast<std::size_t>(std::upper_bound(len.begin(), len.end(), d) - len.begin());
    j = std::clamp<std::size_t>(j, 1, n - 1) - 1;
    while (j + 1 < n - 1 && len[j + 1] - len[j] <= 0) ++j;
    const float segLen = len[j + 1] - len[j];
    if (segLen > 0) {
      p = pts[j] + (pts[j + 1] - pts[j]) * ((d - len[j]) / segLen);
      seg = j;
    }
  } else if (n >= 2) {
    for (std::size_t j = n - 1; j-- > 0;)
      if (len[j + 1] - len[j] > 0) {
        seg = j;
        break;
      }
  }
  if (local)
    t.SetLocalPosition(p);
  else
    t.SetPosition(p);
  if ((c.flags & kOrient) && seg < n) {
    const Quaternion q = LookRotation(pts[seg + 1] - pts[seg]);
    if (local)
      t.SetLocalRotation(q);
    else
      t.SetRotation(q);
  }
}

// Writes the value at eased fraction `e` (not for sequences). The setter is user code.
void ApplyValue(std::uint32_t i, Object* obj, float e) {
  const Core& c = CoreOf(i);
  if (c.prop == Prop::Callback) return;
  if (c.prop == Prop::Value) {
    ++P().callbackDepth;
    c.setter(ValueAt(i, c, e));
    --P().callbackDepth;
    return;
  }
  Transform& t = TransformOf(obj);
  const float s = c.from0 + (c.to0 - c.from0) * e;
  auto setAxis = [&](Vector3 p, int axis, bool local) {
    (axis == 0 ? p.x : axis == 1 ? p.y : p.z) = s;
    if (local)
      t.SetLocalPosition(p);
    else
      t.SetPosition(p);
  };
  switch (c.prop) {
    case Prop::Position:
      t.SetPosition(V3(ValueAt(i, c, e)));
      break;
    case Prop::LocalPosition:
      t.SetLocalPosition(V3(ValueAt(i, c, e)));
      break;
    case Prop::PositionX:
      setAxis(t.position(), 0, false);
      break;
    case Prop::PositionY:
      setAxis(t.position(), 1, false);
      break;
    case Prop::PositionZ:
      setAxis(t.position(), 2, false);
      break;
    case Prop::LocalPositionX:
      setAxis(t.localPosition(), 0, true);
      break;
    case Prop::LocalPositionY:
      setAxis(t.localPosition(), 1, true);
      break;
    case Prop::LocalPositionZ:
      setAxis(t.localPosition(), 2, true);
      break;
    case Prop::LocalScale:
      t.SetLocalScale(V3(ValueAt(i, c, e)));
      break;
    case Prop::Rotation:
      t.SetEulerAngles(V3(ValueAt(i, c, e)));
      break;
    case Prop::LocalRotation:
      t.SetLocalEulerAngles(V3(ValueAt(i, c, e)));
      break;
    case Prop::Path:
    case Prop::LocalPath:
      ApplyPath(c, ColdOf(i), t, e);
      break;
    default:
      break;
  }
}

float Distance(std::uint32_t i) {
  const Core& c = CoreOf(i);
  const Cold& k = ColdOf(i);
  if (c.prop == Prop::Path || c.prop == Prop::LocalPath)
    return k.pathLength.empty() ? 0 : k.pathLength.back();
  const TweenValue from = FromOf(i), to = ToOf(i);
  float sum = 0;
  for (int d = 0; d < c.dims; ++d) {
    const float x = to.v[d] - from.v[d];
    sum += x * x;
  }
  return std::sqrt(sum);
}

// =============================================================================================
// Evaluate
// =============================================================================================

bool Evaluate(std::uint32_t i, double time, bool nested, bool toEnd);
bool SequenceGoto(std::uint32_t s, int loop, float pos);
void Rewind(std::uint32_t i);

// Runs one stored callback; false when it ended record `i` (or `i` was already dead).
template <TweenCallback Cold::*Member>
bool RunCallback(std::uint32_t i, std::uint32_t gen) {
  const TweenCallback& fn = ColdOf(i).*Member;
  if (fn) {
    ++P().callbackDepth;
    fn();
    --P().callbackDepth;
  }
  return AuxOf(i).generation == gen;
}

// The tween starts: start value, speed-based duration, OnStart. False when it ended meanwhile.
bool Startup(std::uint32_t i, Object* obj) {
  Core& c = CoreOf(i);
  Cold& k = ColdOf(i);
  const std::uint32_t gen = AuxOf(i).generation;
  c.flags |= kStarted;
  AuxOf(i).lastLoop = -1;
  if (c.prop != Prop::Sequence && c.prop != Prop::Callback) {
    if (!(c.flags & kHasFrom)) {
      const TweenValue cur = ReadCurrent(c, k, obj);  // a getter is user code
      if (AuxOf(i).generation != gen) return false;
      SetFromOf(i, cur);
    }
    const bool isRotation = c.prop == Prop::Rotation || c.prop == Prop::LocalRotation;
    const TweenValue from = FromOf(i);
    TweenValue to = ToOf(i);
    if (c.prop == Prop::Path || c.prop == Prop::LocalPath) {
      if (!k.path.empty()) {
        k.path[0] = V3(from);
        k.pathLength.resize(k.path.size());
        k.pathLength[0] = 0;
        for (std::size_t n = 1; n < k.path.size(); ++n)
          k.pathLength[n] = k.pathLength[n - 1] + Vector3::Distance(k.path[n - 1], k.path[n]);
      }
    } else if (c.flags & kRelative) {
      for (int d = 0; d < 4; ++d) to.v[d] += from.v[d];
      SetToOf(i, to);
    } else if (isRotation && !(c.flags & kBeyond360)) {
      for (int d = 0; d < 3; ++d) to.v[d] = from.v[d] + WrapDelta(to.v[d] - from.v[d]);
      SetToOf(i, to);
    }
    if (c.flags & kSpeedBased) {
      const float speed = AuxOf(i).durationArg;
      if (speed > 0 && std::isfinite(speed)) {
        SetDuration(c, Distance(i) / speed);
      } else {
        Debug::LogError(
            Format("Tweens: speed {0} is not valid; the tween ends at once", FormatGeneral(speed)));
        SetDuration(c, 0);
      }
    }
  }
  return RunCallback<&Cold::onStart>(i, gen);
}

// Moves record `i` to `time` seconds of its own timeline (delay included); `toEnd` forces the
// very end. A top-level record dies on reaching the end (OnComplete runs after it is marked
// dead); a sequence child stays and runs OnComplete once per pass of the timeline. Returns
// false when the record is gone after the call (completed, killed, or its target vanished).
bool Evaluate(std::uint32_t i, double time, bool nested, bool toEnd) {
  Core* c = &CoreOf(i);
  const std::uint32_t gen = AuxOf(i).generation;
  Object* obj;
  if (!TargetAlive(i, *c, obj)) {
    MarkDead(i);
    return false;
  }
  // Ends are compared in float against the float sum of delay and loops (what the caller wrote:
  // a 0.2 s tween after a 0.3 s delay ends at 0.5 s); the phase inside a loop uses double.
  const float now = static_cast<float>(time);
  if (!toEnd && !(c->flags & kStarted) && now < c->delay) return true;
  if (!(c->flags & kStarted) && !Startup(i, obj)) return false;

  const float dur = c->duration;
  const int loops = AuxOf(i).loops;
  bool done = false;
  int loop = 0;
  float t = 1;
  if (toEnd || (loops >= 0 && now >= c->delay + dur * static_cast<float>(loops))) {
    done = true;
    loop = loops > 0 ? loops - 1 : 0;
    t = 1;
  } else if (dur > 0) {  // (an endless tween of no length stays at its end)
    // In double: an endless loop keeps its phase over hours of play.
    const double q = std::max(0.0, time - static_cast<double>(c->delay)) / dur;
    const double whole = std::floor(q);
    loop = static_cast<int>(std::min(whole, 1e9));
    t = static_cast<float>(q - whole);
    if (loops >= 0 && loop >= loops) {  // float said "not yet", double says "over": not yet
      loop = loops - 1;
      t = 1;
    }
  }
  if (c->loopType == LoopType::Yoyo && (loop & 1)) t = 1 - t;

  if (c->prop == Prop::Sequence) {
    if (!SequenceGoto(i, loop, detail::EaseCurve(c->ease, t) * dur)) return false;
  } else {
    ApplyValue(i, obj, detail::EaseCurve(c->ease, t));
    if (AuxOf(i).generation != gen) return false;
  }
  if ((c->flags & kHasUpdate) && !RunCallback<&Cold::onUpdate>(i, gen)) return false;
  if (!done) return true;
  if (nested) {
    if (c->flags & kCompleted) return true;
    c->flags |= kCompleted;
    return RunCallback<&Cold::onComplete>(i, gen);
  }
  MarkDead(i);
  // The record is dead but its storage stays until the end of Update, so the closure is safe
  // to run in place even if it starts tweens.
  const TweenCallback& fn = ColdOf(i).onComplete;
  if (fn) {
    ++P().callbackDepth;
    fn();
    --P().callbackDepth;
  }
  return false;
}

// =============================================================================================
// Sequences
// =============================================================================================

// Puts every child where the timeline's position `pos` says. Children are visited in the order
// they were added; each acts only when its region changes or while the position is inside it,
// so a finished child does not keep rewriting its end value over a later child's.
bool SequenceChildrenTo(std::uint32_t s, float pos) {
  const std::uint32_t gen = AuxOf(s).generation;
  for (std::size_t n = 0; n < ColdOf(s).items.size(); ++n) {
    const SeqItem it = ColdOf(s).items[n];  // copied: a callback may add items
    const std::uint32_t ch = Lookup(it.child);
    if (ch == kNone) continue;
    const float local = pos - it.at;
    const Region r =
        local < 0 ? Region::Before : (local >= it.span ? Region::After : Region::Inside);
    if (r == Region::Before) {
      if (it.region != Region::Before) {
        ColdOf(s).items[n].region = Region::Before;
        Rewind(ch);
      }
    } else if (r == Region::After) {
      if (it.region != Region::After) {
        ColdOf(s).items[n].region = Region::After;
        Evaluate(ch, it.span, true, true);
      }
    } else {
      ColdOf(s).items[n].region = Region::Inside;
      CoreOf(ch).flags &= static_cast<std::uint16_t>(~kCompleted);
      Evaluate(ch, local, true, false);
    }
    if (AuxOf(s).generation != gen) return false;
  }
  return true;
}

// Puts a started child back at its start value, silently; it will run OnComplete again.
void Rewind(std::uint32_t i) {
  Core& c = CoreOf(i);
  c.flags &= static_cast<std::uint16_t>(~kCompleted);
  if (!(c.flags & kStarted)) return;
  Object* obj;
  if (!TargetAlive(i, c, obj)) {
    MarkDead(i);
    return;
  }
  if (c.prop == Prop::Sequence) {
    // Latest first, so the earliest child's start value is the one left standing.
    Cold& k = ColdOf(i);
    for (std::size_t n = k.items.size(); n-- > 0;) {
      if (k.items[n].region == Region::Before) continue;
      k.items[n].region = Region::Before;
      if (std::uint32_t ch = Lookup(k.items[n].child); ch != kNone) Rewind(ch);
    }
    AuxOf(i).lastLoop = -1;
    return;
  }
  ApplyValue(i, obj, 0);
}

bool SequenceGoto(std::uint32_t s, int loop, float pos) {
  Core& c = CoreOf(s);
  int& lastLoop = AuxOf(s).lastLoop;
  if (loop != lastLoop) {
    if (lastLoop >= 0) {
      // Finish the loop the children stand in, then turn (Yoyo) or rewind (Restart). Loops
      // skipped whole by a long frame are not replayed.
      const bool wasBackwards = c.loopType == LoopType::Yoyo && (lastLoop & 1);
      if (!SequenceChildrenTo(s, wasBackwards ? 0 : c.duration)) return false;
      if (c.loopType == LoopType::Restart) {
        const std::uint32_t gen = AuxOf(s).generation;
        Rewind(s);
        if (AuxOf(s).generation != gen) return false;
      }
    }
    lastLoop = loop;
  }
  return SequenceChildrenTo(s, pos);
}

// =============================================================================================
// Update
// =============================================================================================

void FlushPending() {
  Pool& p = P();
  for (std::uint32_t i : p.pending) {
    Core& c = CoreOf(i);
    if (c.state != State::Pending) continue;
    c.state = State::Active;
    p.active[(c.flags & kUnscaled) ? 1 : 0].push_back(i);
  }
  p.pending.clear();
}

// The default and the plain curves inline, the rest through the full table (which the compiler
// keeps out of line: inlining its transcendental cases here slows the common loop).
inline float EaseHot(Ease e, float t) {
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  if (e == kDefaultEase) return 1 - (1 - t) * (1 - t);  // tested first: the common case
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InQuad:
      return t * t;
    default:
      return detail::EaseCurve(e, t);
  }
}

// The small fields of a record (flags, dims, loop type, target kind, prop, state, ease) share the
// four bytes before the setter; the step tests them all with one load and one compare.
static_assert(offsetof(Core, to0) == 16 && offsetof(Core, setter) == 24);
constexpr std::size_t kBitsAt = 20;
inline std::uint32_t BitsOf(const Core& c) {
  std::uint32_t w;
  std::memcpy(&w, reinterpret_cast<const unsigned char*>(&c) + kBitsAt, sizeof w);
  return w;
}
// The bits of a record that has the given small fields (the others zero).
std::uint32_t BitsWith(std::uint16_t flags, std::uint16_t dims, TargetKind target, Prop prop,
                       State state) {
  Core c;
  std::memset(reinterpret_cast<unsigned char*>(&c) + kBitsAt, 0, 4);
  c.flags = flags & 0x3ff;
  c.dims = dims & 7;
  c.targetKind = target;
  c.prop = prop;
  c.state = state;
  return BitsOf(c);
}
// Which bits tell a record the step advances inline with no further test: an untargeted float
// value tween of this list, started, one loop, no OnUpdate (the ease is free).
struct SimpleBits {
  std::uint32_t mask, want[2];
};
const SimpleBits kSimple = [] {
  const std::uint16_t tested = kStarted | kHasUpdate | kLooping | kUnscaled;
  return SimpleBits{
      BitsWith(tested, 7, static_cast<TargetKind>(3), static_cast<Prop>(15),
               static_cast<State>(15)),
      {BitsWith(kStarted, 1, TargetKind::None, Prop::Value, State::Active),
       BitsWith(kStarted | kUnscaled, 1, TargetKind::None, Prop::Value, State::Active)}};
}();

void Pass(int list, float dt) {
  Pool& p = P();
  std::vector<std::uint32_t>& a = p.active[list];
  const std::size_t n = a.size();
  const std::uint16_t listFlag = list ? kUnscaled : 0;
  const std::uint32_t simpleMask = kSimple.mask, simple = kSimple.want[list ? 1 : 0];
  std::size_t w = 0;
  // A tween that ended, or whose SetUnscaled changed after it joined this list (it moves at the
  // next Update), leaves the list.
  auto leavesList = [&](std::uint32_t i, const Core& c) {
    if (c.state != State::Active) return true;
    if ((c.flags & kUnscaled) == listFlag) return false;
    CoreOf(i).state = State::Pending;
    p.pending.push_back(i);
    return true;
  };
  // The list is rewritten only past the first tween that left it, so a frame in which none ends
  // dirties none of its lines.
  auto keep = [&](std::uint32_t i, std::size_t r) {
    if (w != r) a[w] = i;
    ++w;
  };
  // Time is summed in double for each tween (and compared in float).
  auto advance = [&](std::uint32_t i) {
    p.advancing = i;
    double& elapsed = ElapsedOf(i);
    elapsed += dt;
    return elapsed;
  };
  for (std::size_t r = 0; r < n; ++r) {
    const std::uint32_t i = a[r];
    const Core& c = CoreOf(i);
    if ((BitsOf(c) & simpleMask) == simple) {
      const double time = advance(i);
      const float now = static_cast<float>(time);
      if (now < c.delay + c.duration) {
        const float e = EaseHot(c.ease, (now - c.delay) * c.invDuration);
        c.setter(TweenValue{{c.from0 + (c.to0 - c.from0) * e, 0, 0, 0}});  // the one indirect call
        if ((BitsOf(c) & simpleMask) == simple) {  // still active, in this list
          keep(i, r);
          continue;
        }
      } else if (!Evaluate(i, time, false, false)) {
        continue;
      }
      if (!leavesList(i, c)) keep(i, r);
      continue;
    }
    if (leavesList(i, c)) continue;
    const double time = advance(i);
    // The common case inline: a started single-loop tween with no OnUpdate, short of its end.
    const float now = static_cast<float>(time);
    Object* obj = nullptr;
    if ((c.flags & (kStarted | kHasUpdate | kLooping)) == kStarted && c.prop != Prop::Sequence &&
        now < c.delay + c.duration &&
        (c.targetKind == TargetKind::None || TargetAlive(i, c, obj))) {
      const float e = EaseHot(c.ease, (now - c.delay) * c.invDuration);
      if (c.prop == Prop::Value)
        c.setter(ValueAt(i, c, e));  // the only indirect call of the step
      else
        ApplyValue(i, obj, e);
      // (A slot killed meanwhile stays Dead until the end of Update: the state tells.)
    } else if (!Evaluate(i, time, false, false)) {
      continue;
    }
    if (!leavesList(i, c)) keep(i, r);
  }
  p.advancing = kNone;
  a.resize(w);
}

template <State Keep>
void Compact(std::vector<std::uint32_t>& v) {
  std::erase_if(v, [](std::uint32_t i) { return CoreOf(i).state != Keep; });
}

float SanitizeDt(float dt) {
  return std::isfinite(dt) && dt > 0 ? dt : 0;
}

}  // namespace

// =============================================================================================
// Public API
// =============================================================================================

// --- Tween ----------------------------------------------------------------------------------

namespace {
// The record of a live tween, or nullptr.
Core* Live(TweenHandle h) {
  const std::uint32_t i = Lookup(h);
  return i == kNone ? nullptr : &CoreOf(i);
}
void SetFlag(TweenHandle h, std::uint16_t flag, bool on) {
  if (Core* c = Live(h)) c->flags = on ? (c->flags | flag) : (c->flags & ~flag);
}
void SetFromValue(TweenHandle h, const TweenValue& v, int dims) {
  Core* c = Live(h);
  if (!c) return;
  if (c->prop == Prop::Sequence || c->prop == Prop::Callback ||
      (c->prop != Prop::Path && c->prop != Prop::LocalPath && c->dims != dims)) {
    Debug::LogError("Tween.SetFrom: the value does not match what the tween animates; ignored");
    return;
  }
  SetFromOf(Lookup(h), v);
  c->flags |= kHasFrom;
}
// (Re)binds live record `i`: it leaves its old target's list and joins the new one's.
void BindTarget(std::uint32_t i, const Object* target) {
  Core& c = CoreOf(i);
  if (c.targetKind != TargetKind::None) TweenLinks::Unlink(i);
  if (!target) {
    AuxOf(i).target = {};
    c.targetKind = TargetKind::None;
    return;
  }
  AuxOf(i).target = target->GetHandle();
  TweenLinks::Link(i, *target);
  if (dynamic_cast<const GameObject*>(target))
    c.targetKind = TargetKind::GameObject;
  else if (dynamic_cast<const Component*>(target))
    c.targetKind = TargetKind::Component;
  else
    c.targetKind = TargetKind::Other;
}
}  // namespace

bool Tween::IsActive() const {
  return Lookup(handle_) != kNone;
}

Tween Tween::SetEase(Ease ease) const {
  if (Core* c = Live(handle_)) c->ease = ease;
  return *this;
}

Tween Tween::SetDelay(float seconds) const {
  if (Core* c = Live(handle_)) c->delay = SanitizeSeconds(seconds, "a delay");
  return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
  if (Core* c = Live(handle_)) {
    const auto loops = static_cast<std::int16_t>(count < 0 ? -1 : std::clamp(count, 1, kMaxLoops));
    AuxOf(Lookup(handle_)).loops = loops;
    c->flags = loops == 1 ? (c->flags & ~kLooping) : (c->flags | kLooping);
    c->loopType = type;
  }
  return *this;
}

Tween Tween::SetSpeedBased(bool on) const {
  Core* c = Live(handle_);
  if (c && (c->prop == Prop::Sequence || c->prop == Prop::Callback)) {
    Debug::LogError("Tween.SetSpeedBased: a sequence or a call has no distance; ignored");
    return *this;
  }
  SetFlag(handle_, kSpeedBased, on);
  return *this;
}

Tween Tween::SetUnscaled(bool on) const {
  SetFlag(handle_, kUnscaled, on);
  return *this;
}

Tween Tween::SetRelative(bool on) const {
  SetFlag(handle_, kRelative, on);
  return *this;
}

Tween Tween::SetFrom(float v) const {
  SetFromValue(handle_, detail::ToValue(v), 1);
  return *this;
}
Tween Tween::SetFrom(Vector2 v) const {
  SetFromValue(handle_, detail::ToValue(v), 2);
  return *this;
}
Tween Tween::SetFrom(Vector3 v) const {
  SetFromValue(handle_, detail::ToValue(v), 3);
  return *this;
}
Tween Tween::SetFrom(Color v) const {
  SetFromValue(handle_, detail::ToValue(v), 4);
  return *this;
}

Tween Tween::SetTarget(const Object* target) const {
  Core* c = Live(handle_);
  if (!c) return *this;
  if (IsTransformProp(c->prop)) {
    Debug::LogError("Tween.SetTarget: a transform tween keeps its transform's object; ignored");
    return *this;
  }
  BindTarget(Lookup(handle_), target);
  return *this;
}

Tween Tween::SetOrientToPath(bool on) const {
  SetFlag(handle_, kOrient, on);
  return *this;
}

Tween Tween::OnStart(TweenCallback fn) const {
  if (const std::uint32_t i = Lookup(handle_); i != kNone) ColdOf(i).onStart = std::move(fn);
  return *this;
}
Tween Tween::OnUpdate(TweenCallback fn) const {
  if (const std::uint32_t i = Lookup(handle_); i != kNone) {
    SetFlag(handle_, kHasUpdate, static_cast<bool>(fn));
    ColdOf(i).onUpdate = std::move(fn);
  }
  return *this;
}
Tween Tween::OnComplete(TweenCallback fn) const {
  if (const std::uint32_t i = Lookup(handle_); i != kNone) ColdOf(i).onComplete = std::move(fn);
  return *this;
}

void Tween::Kill(bool complete) const {
  const std::uint32_t i = Lookup(handle_);
  if (i == kNone) return;
  if (complete)
    Evaluate(i, 0, false, true);
  else
    MarkDead(i);
}

float Tween::Duration() const {
  const Core* c = Live(handle_);
  return c ? c->duration : 0;
}

// --- Sequence -------------------------------------------------------------------------------

namespace {
// Checks and places `t` on sequence `seq` at `at`; false (logged) when it cannot go there.
bool InsertChild(TweenHandle seq, float at, TweenHandle t) {
  const std::uint32_t s = Lookup(seq);
  const std::uint32_t ch = Lookup(t);
  if (s == kNone) return false;
  Core& sc = CoreOf(s);
  if (sc.flags & kStarted) {
    Debug::LogError("Sequence: children are added before the sequence starts; ignored");
    return false;
  }
  if (ch == kNone || ch == s) {
    Debug::LogError("Sequence: the tween to add is not a live tween; ignored");
    return false;
  }
  Core& c = CoreOf(ch);
  if (c.state == State::Nested || (c.flags & kStarted)) {
    Debug::LogError("Sequence: the tween to add has started or is in a sequence already; ignored");
    return false;
  }
  Aux& ca = AuxOf(ch);
  if (ca.loops < 0) {
    Debug::LogError("Sequence: a child cannot loop endlessly; it plays once");
    ca.loops = 1;
    c.flags &= static_cast<std::uint16_t>(~kLooping);
  }
  if (c.flags & kSpeedBased) {
    Debug::LogError("Sequence: a child cannot be speed-based; its speed is taken as seconds");
    c.flags &= static_cast<std::uint16_t>(~kSpeedBased);
  }
  c.state = State::Nested;
  const float span = c.delay + c.duration * static_cast<float>(ca.loops);
  ColdOf(s).items.push_back({t, at, span, Region::Before});
  ColdOf(s).lastAt = at;
  sc.duration = std::max(sc.duration, at + span);
  return true;
}

TweenHandle NewCallback(TweenCallback fn) {
  const std::uint32_t i = Allocate(Prop::Callback);
  ColdOf(i).onComplete = std::move(fn);
  return HandleOf(i);
}
}  // namespace

Sequence Sequence::Append(Tween t) const {
  if (const Core* c = Live(handle_)) InsertChild(handle_, c->duration, t.handle());
  return *this;
}

Sequence Sequence::Join(Tween t) const {
  if (const std::uint32_t s = Lookup(handle_); s != kNone)
    InsertChild(handle_, ColdOf(s).lastAt, t.handle());
  return *this;
}

Sequence Sequence::Insert(float atSeconds, Tween t) const {
  InsertChild(handle_, SanitizeSeconds(atSeconds, "an insert time"), t.handle());
  return *this;
}

Sequence Sequence::AppendInterval(float seconds) const {
  if (Core* c = Live(handle_)) {
    if (c->flags & kStarted) {
      Debug::LogError("Sequence: children are added before the sequence starts; ignored");
      return *this;
    }
    c->duration += SanitizeSeconds(seconds, "an interval");
  }
  return *this;
}

Sequence Sequence::AppendCallback(TweenCallback fn) const {
  if (const Core* c = Live(handle_)) InsertCallback(c->duration, std::move(fn));
  return *this;
}

Sequence Sequence::InsertCallback(float atSeconds, TweenCallback fn) const {
  if (Lookup(handle_) == kNone) return *this;
  const TweenHandle cb = NewCallback(std::move(fn));
  if (!InsertChild(handle_, SanitizeSeconds(atSeconds, "an insert time"), cb)) MarkDead(Lookup(cb));
  return *this;
}

// --- Tweens ---------------------------------------------------------------------------------

namespace {
Tween StartTransform(Transform& t, Prop prop, const TweenValue& to, int dims, float duration,
                     bool beyond360 = false) {
  const std::uint32_t i = Allocate(prop);
  Core& c = CoreOf(i);
  SetToOf(i, to);
  c.dims = static_cast<std::uint8_t>(dims) & 7;
  AuxOf(i).durationArg = SanitizeSeconds(duration, "a duration");
  SetDuration(c, AuxOf(i).durationArg);
  if (beyond360) c.flags |= kBeyond360;
  AuxOf(i).target = t.gameObject().GetHandle();
  c.targetKind = TargetKind::GameObject;
  TweenLinks::Link(i, t.gameObject());
  return Tween(HandleOf(i));
}

Tween StartPath(Transform& t, Prop prop, std::span<const Vector3> points, float duration) {
  if (points.empty()) Debug::LogWarning("Tweens::Path: no points; the object stays where it is");
  const Tween tw = StartTransform(t, prop, {}, 3, duration);
  Cold& k = ColdOf(tw.handle().index - 1);
  k.path.reserve(points.size() + 1);
  k.pathLength.reserve(points.size() + 1);
  k.path.push_back({});  // the start, read when the tween starts
  k.path.insert(k.path.end(), points.begin(), points.end());
  if (!points.empty()) SetToOf(tw.handle().index - 1, detail::ToValue(points.back()));
  return tw;
}
}  // namespace

Tween Tweens::Move(Transform& t, Vector3 to, float duration) {
  return StartTransform(t, Prop::Position, detail::ToValue(to), 3, duration);
}
Tween Tweens::MoveLocal(Transform& t, Vector3 to, float duration) {
  return StartTransform(t, Prop::LocalPosition, detail::ToValue(to), 3, duration);
}
Tween Tweens::MoveX(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::PositionX, detail::ToValue(to), 1, duration);
}
Tween Tweens::MoveY(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::PositionY, detail::ToValue(to), 1, duration);
}
Tween Tweens::MoveZ(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::PositionZ, detail::ToValue(to), 1, duration);
}
Tween Tweens::MoveLocalX(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::LocalPositionX, detail::ToValue(to), 1, duration);
}
Tween Tweens::MoveLocalY(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::LocalPositionY, detail::ToValue(to), 1, duration);
}
Tween Tweens::MoveLocalZ(Transform& t, float to, float duration) {
  return StartTransform(t, Prop::LocalPositionZ, detail::ToValue(to), 1, duration);
}
Tween Tweens::Scale(Transform& t, Vector3 to, float duration) {
  return StartTransform(t, Prop::LocalScale, detail::ToValue(to), 3, duration);
}
Tween Tweens::Scale(Transform& t, float uniform, float duration) {
  return Scale(t, Vector3{uniform, uniform, uniform}, duration);
}
Tween Tweens::Rotate(Transform& t, Vector3 euler, float duration, RotateMode mode) {
  return StartTransform(t, Prop::Rotation, detail::ToValue(euler), 3, duration,
                        mode == RotateMode::FastBeyond360);
}
Tween Tweens::RotateLocal(Transform& t, Vector3 euler, float duration, RotateMode mode) {
  return StartTransform(t, Prop::LocalRotation, detail::ToValue(euler), 3, duration,
                        mode == RotateMode::FastBeyond360);
}
Tween Tweens::Path(Transform& t, std::span<const Vector3> points, float duration) {
  return StartPath(t, Prop::Path, points, duration);
}
Tween Tweens::PathLocal(Transform& t, std::span<const Vector3> points, float duration) {
  return StartPath(t, Prop::LocalPath, points, duration);
}

Tween Tweens::StartValue(const Object* target, detail::TweenGetter get, detail::TweenSetter set,
                         detail::TweenValue to, int dims, float duration) {
  const std::uint32_t i = Allocate(Prop::Value);
  Core& c = CoreOf(i);
  SetToOf(i, to);
  c.dims = static_cast<std::uint8_t>(dims) & 7;
  AuxOf(i).durationArg = SanitizeSeconds(duration, "a duration");
  SetDuration(c, AuxOf(i).durationArg);
  BindTarget(i, target);
  ColdOf(i).getter = std::move(get);
  c.setter = set;
  return Tween(HandleOf(i));
}

Tween Tweens::DelayedCall(float seconds, TweenCallback fn) {
  const TweenHandle h = NewCallback(std::move(fn));
  return Tween(h).SetDelay(seconds);
}

Sequence Tweens::NewSequence() {
  return Sequence(HandleOf(Allocate(Prop::Sequence)));
}

bool Tweens::IsActive(TweenHandle h) {
  return Lookup(h) != kNone;
}

int Tweens::KillTarget(const Object* target, bool complete) {
  if (!target || TweenLinks::Head(*target) == kNone) return 0;
  Pool& p = P();
  // Collected first: completing one may start or end others. Nested calls (from a completion
  // callback) work on their own range past ours. The list holds the newest first; the range is
  // turned round so they end in the order they were bound.
  const std::size_t base = p.scratch.size();
  for (std::uint32_t i = TweenLinks::Head(*target); i != kNone; i = TweenLinks::Next(i))
    p.scratch.push_back(HandleOf(i));
  const std::size_t end = p.scratch.size();
  std::reverse(p.scratch.begin() + static_cast<std::ptrdiff_t>(base), p.scratch.end());
  int n = 0;
  for (std::size_t k = base; k < end; ++k) {
    const std::uint32_t i = Lookup(p.scratch[k]);
    if (i == kNone) continue;
    ++n;
    if (complete)
      Evaluate(i, 0, false, true);
    else
      MarkDead(i);
  }
  p.scratch.resize(base);
  return n;
}

int Tweens::KillTarget(const Transform& t, bool complete) {
  return KillTarget(&t.gameObject(), complete);
}

void Tweens::KillAll(bool complete) {
  Pool& p = P();
  if (!complete) {
    for (const std::uint32_t i : p.inUse) MarkDead(i);  // silent: nothing starts or is freed
    return;
  }
  // Collected first, so tweens started by the completion callbacks live on. A sequence completes
  // its own children.
  const std::size_t base = p.scratch.size();
  for (const std::uint32_t i : p.inUse) {
    const State st = CoreOf(i).state;
    if (st == State::Pending || st == State::Active) p.scratch.push_back(HandleOf(i));
  }
  const std::size_t end = p.scratch.size();
  for (std::size_t k = base; k < end; ++k)
    if (const std::uint32_t i = Lookup(p.scratch[k]); i != kNone) Evaluate(i, 0, false, true);
  p.scratch.resize(base);
}

void Tweens::Update(float scaledDt, float unscaledDt) {
  Pool& p = P();
  if (p.updating || p.callbackDepth > 0) {
    Debug::LogError("Tweens::Update called from a tween callback; ignored");
    return;
  }
  p.updating = true;
  p.killedWhileUpdating = false;
  FlushPending();
  Pass(0, SanitizeDt(scaledDt));
  Pass(1, SanitizeDt(unscaledDt));
  if (p.killedWhileUpdating) {
    // A callback ended tweens the passes had already kept; drop them before their slots go back.
    Compact<State::Active>(p.active[0]);
    Compact<State::Active>(p.active[1]);
    Compact<State::Pending>(p.pending);
  }
  p.updating = false;
  for (std::uint32_t i : p.graveyard) FreeSlot(i);
  p.graveyard.clear();
}

int Tweens::ActiveCount() {
  return P().live;
}

void Tweens::Reserve(int count) {
  if (count <= 0) return;
  Pool& p = P();
  const auto n = static_cast<std::size_t>(count);
  while (p.blocks.size() * kBlockSize < n) p.blocks.push_back(std::make_unique<Block>());
  for (auto* v : {&p.free, &p.inUse, &p.pending, &p.active[0], &p.active[1], &p.graveyard})
    v->reserve(n);
  p.scratch.reserve(n);
}

void Tweens::Reset() {
  Pool& p = P();
  if (p.updating || p.callbackDepth > 0) {
    Debug::LogError("Tweens::Reset called from a tween callback; the tweens are killed instead");
    KillAll(false);
    return;
  }
  for (std::uint32_t i = 0; i < p.used; ++i)
    MarkDead(i);  // bumps the generation of live records: old handles go stale
  for (std::uint32_t i : p.graveyard) FreeSlot(i);
  p.graveyard.clear();
  p.pending.clear();
  p.active[0].clear();
  p.active[1].clear();
  p.scratch.clear();
  p.free.clear();
  // Slots are handed out again from the first; their generations moved on, so no old handle
  // matches a new tween.
  p.used = 0;
  p.inUse.clear();
  p.live = 0;
}

}  // namespace engine
