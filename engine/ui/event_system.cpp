#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/detail/execute_events.h"
#include "engine/ui/input.h"
#include "engine/ui/raycaster.h"

namespace engine {

namespace {

struct Sample {
  Vector2 position;
  bool down = false;
};

// Two clicks on the same receiver closer than this (unscaled seconds) count as a double click.
constexpr float kDoubleClickTime = 0.3f;
// Reference width of the game's layouts: thresholds given in its pixels scale with the screen.
constexpr float kReferenceWidth = 750;

struct State {
  std::array<Sample, 32> samples{};
  std::size_t sampleCount = 0;
  Sample last{};
  bool held = false;
  bool overAny = false;
  float scroll = 0;        // scroll steps given since the last step
  std::uint32_t keys = 0;  // key presses given since the last step (Input's bits)
  bool focus = true;       // the focus as last given
  float dragThreshold = 10;
  PointerEventData data;
  WeakPtr<GameObject> lastPress;  // receiver of the previous press (double clicks)
  std::vector<RaycastResult> results;
  std::vector<WeakPtr<GameObject>> hovered;  // hit object first, then its parents
  std::vector<WeakPtr<GameObject>> chain;    // scratch: the new hovered chain
  std::vector<GameObject*> before;           // scratch: the old chain, compared by address only
};

State& S() {
  static State s;
  return s;
}

bool Contains(const std::vector<GameObject*>& v, const GameObject* g) {
  return std::find(v.begin(), v.end(), g) != v.end();
}

}  // namespace

// Methods of EventSystem's steps live in this struct so the header stays small.
struct EventSystemSteps {
  static void Press(State& s, GameObject* target) {
    PointerEventData& d = s.data;
    d.eligibleForClick = true;
    d.delta = {};
    d.dragging = false;
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    WeakPtr<GameObject> hit(target);
    GameObject* receiver = detail::ExecuteHierarchy<IPointerDownHandler>(
        target, d, &IPointerDownHandler::OnPointerDown);
    target = hit.Get();  // a down handler may have ended the object
    if (!receiver) receiver = detail::GetEventHandler<IPointerClickHandler>(target);
    const float now = Time::UnscaledTime();
    if (receiver && receiver == s.lastPress.Get() && now - d.clickTime < kDoubleClickTime)
      ++d.clickCount;
    else
      d.clickCount = 1;
    d.clickTime = now;
    d.press_ = receiver;
    s.lastPress = receiver;
    d.rawPress_ = target;
    d.drag_ = detail::GetEventHandler<IDragHandler>(target);
  }

  static void Release(State& s, GameObject* target) {
    PointerEventData& d = s.data;
    WeakPtr<GameObject> hit(target);
    GameObject* press = d.press_.Get();
    detail::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
    target = hit.Get();
    press = d.press_.Get();
    GameObject* clickReceiver = detail::GetEventHandler<IPointerClickHandler>(target);
    if (press && press == clickReceiver && d.eligibleForClick)
      detail::Execute<IPointerClickHandler>(press, d, &IPointerClickHandler::OnPointerClick);
    const bool wasDragging = d.dragging && d.drag_.Get();
    if (wasDragging) detail::ExecuteHierarchy<IDropHandler>(hit.Get(), d, &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    d.press_.Reset();
    d.rawPress_.Reset();
    if (wasDragging)
      detail::Execute<IEndDragHandler>(d.drag_.Get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.drag_.Reset();
  }

  static void Drag(State& s) {
    PointerEventData& d = s.data;
    if (!d.drag_.Get() || d.delta.SqrMagnitude() == 0) return;
    if (!d.dragging) {
      const float t = EventSystem::DragThresholdPixels();
      if ((d.position - d.pressPosition).SqrMagnitude() < t * t) return;
      detail::Execute<IBeginDragHandler>(d.drag_.Get(), d, &IBeginDragHandler::OnBeginDrag);
      d.dragging = true;
      d.eligibleForClick = false;  // a press that became a drag is not a click
    }
    GameObject* press = d.press_.Get();
    if (press && press != d.drag_.Get()) {
      detail::Execute<IPointerUpHandler>(press, d, &IPointerUpHandler::OnPointerUp);
      d.press_.Reset();
      d.rawPress_.Reset();
    }
    detail::Execute<IDragHandler>(d.drag_.Get(), d, &IDragHandler::OnDrag);
  }

  static void Hover(State& s, GameObject* target) {
    PointerEventData& d = s.data;
    if (target ? target == d.enter_.Get() : s.hovered.empty()) return;
    WeakPtr<GameObject> hit(target);
    // Both lists are taken before any handler runs; handlers may change the tree.
    s.before.clear();
    for (const auto& w : s.hovered) s.before.push_back(w.Get());
    s.chain.clear();
    for (Transform* t = target ? &target->transform() : nullptr; t; t = t->parent())
      s.chain.push_back(&t->gameObject());
    auto inChain = [&](const GameObject* g) {
      for (const auto& w : s.chain)
        if (w.Get() == g) return true;
      return false;
    };
    // Exits first, hit object upwards, for every object leaving the chain; then enters, hit
    // object upwards, for every object joining it.
    for (const auto& w : s.hovered)
      if (GameObject* g = w.Get(); g && !inChain(g))
        detail::Execute<IPointerExitHandler>(g, d, &IPointerExitHandler::OnPointerExit);
    for (const auto& w : s.chain)
      if (GameObject* g = w.Get(); g && !Contains(s.before, g))
        detail::Execute<IPointerEnterHandler>(g, d, &IPointerEnterHandler::OnPointerEnter);
    s.hovered.assign(s.chain.begin(), s.chain.end());
    d.enter_ = hit;
  }

  static void Process(State& s, const Sample& sample) {
    PointerEventData& d = s.data;
    d.delta = sample.position - d.position;
    d.position = sample.position;
    d.used = false;
    EventSystem::RaycastAll(d, s.results);
    if (s.results.empty())
      d.pointerCurrentRaycast.Clear();
    else
      d.pointerCurrentRaycast = s.results.front();
    GameObject* target = d.pointerCurrentRaycast.gameObject;
    s.overAny = target != nullptr;
    WeakPtr<GameObject> hit(target);

    const bool pressed = sample.down && !s.held;
    const bool released = !sample.down && s.held;
    s.held = sample.down;
    Input::held_ = sample.down;
    Input::position_ = sample.position;
    if (pressed) {
      Input::down_ = true;
      Press(s, hit.Get());
    }
    if (released) {
      Input::up_ = true;
      Release(s, hit.Get());
    }
    Hover(s, hit.Get());
    if (sample.down) Drag(s);
  }
};

void EventSystem::InjectPointer(Vector2 position, bool down) {
  State& s = S();
  if (s.sampleCount == s.samples.size()) {
    // Full (no step for a long time): keep the press/release edges, let moves coalesce.
    Sample& tail = s.samples[s.sampleCount - 1];
    if (tail.down == down) {
      tail.position = position;
      return;
    }
    std::move(s.samples.begin() + 1, s.samples.end(), s.samples.begin());
    --s.sampleCount;
  }
  s.samples[s.sampleCount++] = {position, down};
}

void EventSystem::InjectScroll(float steps) {
  // the wheel's notches and the keys' steps of one frame add up
  if (std::isfinite(steps)) S().scroll += steps;
}

void EventSystem::InjectKey(KeyCode key) {
  S().keys |= Input::Bit(key);
}

void EventSystem::InjectFocus(bool focused) {
  S().focus = focused;
}

void EventSystem::Step() {
  State& s = S();
  Input::down_ = false;
  Input::up_ = false;
  Input::scroll_ = s.scroll;
  s.scroll = 0;
  Input::keysDown_ = s.keys;
  s.keys = 0;
  // a loss and a regain within one frame leave the focus as it was: no change to tell
  Input::focusChanged_ = Input::focus_ != s.focus;
  Input::focus_ = s.focus;
  Canvas::UpdateAll();
  if (s.sampleCount == 0) {
    EventSystemSteps::Process(s, s.last);
    return;
  }
  // Handlers may inject samples of their own (automation); those wait for the next step.
  std::array<Sample, 32> batch = s.samples;
  const std::size_t n = s.sampleCount;
  s.sampleCount = 0;
  for (std::size_t i = 0; i < n; ++i) {
    s.last = batch[i];
    EventSystemSteps::Process(s, batch[i]);
  }
}

bool EventSystem::IsPointerOverGameObject() {
  return S().overAny;
}

const PointerEventData& EventSystem::Pointer() {
  return S().data;
}

void EventSystem::RaycastAll(const PointerEventData& e, std::vector<RaycastResult>& out) {
  out.clear();
  const auto& all = BaseRaycaster::All();
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i]->isActiveAndEnabled()) all[i]->Raycast(e, out);
  std::sort(out.begin(), out.end(), &BaseRaycaster::InFront);
}

void EventSystem::SetDragThreshold(float referencePixels) {
  S().dragThreshold = referencePixels < 0 ? 0 : referencePixels;
}

float EventSystem::DragThresholdPixels() {
  return S().dragThreshold * static_cast<float>(Screen::width()) / kReferenceWidth;
}

void EventSystem::Reset() {
  S() = State{};
  Input::position_ = {};
  Input::held_ = Input::down_ = Input::up_ = false;
  Input::scroll_ = 0;
  Input::keysDown_ = 0;
  Input::focus_ = true;
  Input::focusChanged_ = false;
}

}  // namespace engine
