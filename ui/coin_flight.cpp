/*
 * Throws a spray of coins from a point on the screen to the coin icon of the gold display, which
 * pulses as they land. Awake gathers the child objects as a fixed pool and publishes the instance
 * that the static entry points FromWorld and FromScreen forward to; without one they do nothing.
 * Launch takes idle coins and chains two moves, the fan and the flight, and Land hands each coin
 * back. A coin's active flag is the only record of whether it is in use.
 */
#include "ui/coin_flight.h"

#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/rect_transform.h"

namespace pegstorm {
namespace {

// Where each coin of a flight is thrown first, in canvas units from the earning point: a fan
// opening upwards, wider for the later coins, so a flight reads as a spray and not as one coin.
constexpr engine::Vector2 kFan[CoinFlight::kCoinsPerFlight * 2] = {
    {0, 70},   {-60, 45}, {60, 50},   {-35, 95}, {40, 100},
    {-85, 15}, {90, 20},  {-15, 120}, {20, 35},  {-50, -20},
};
// A coin grows from 0.55 to 1 while fanning out and shrinks to 0.7 on its way to the icon.
constexpr float kStartScale = 0.55f, kFanScale = 1.0f, kLandScale = 0.7f;
constexpr float kPulseScale = 1.25f, kPulseSeconds = 0.15f;

// The camera the canvas of `go` is seen through (nullptr for an overlay, where world units are
// screen pixels), as the pointer's raycast finds it.
const engine::Camera* CanvasCamera(const engine::GameObject& go) {
  engine::Canvas* canvas = nullptr;
  for (const engine::Transform* t = &go.transform(); t && !canvas; t = t->parent())
    canvas = t->gameObject().GetComponent<engine::Canvas>();
  if (!canvas) return nullptr;
  // The search restarts at the canvas found above and goes up, so a raycaster's event camera takes
  // precedence over the canvas's own mode and camera.
  for (const engine::Transform* t = &canvas->transform(); t; t = t->parent())
    if (auto* r = t->gameObject().GetComponent<engine::GraphicRaycaster>())
      if (const engine::Camera* cam = r->eventCamera()) return cam;
  if (canvas->rootCanvas()->EffectiveMode() == engine::RenderMode::ScreenSpaceOverlay)
    return nullptr;
  return canvas->rootCanvas()->worldCamera();
}

}  // namespace

void CoinFlight::Awake() {
  current_ = this;
  count_ = 0;
  // Children beyond kPool are neither hidden nor used.
  for (int i = 0; i < transform().childCount() && count_ < kPool; ++i) {
    engine::GameObject& coin = transform().GetChild(i)->gameObject();
    coin.SetActive(false);
    coins_[count_++] = &coin;
  }
  if (engine::Transform* parent = transform().parent())
    target_ = parent->Find("MainTop/imgGold/imgCoin");
}

void CoinFlight::OnDestroy() {
  // A newer instance may have taken over in its Awake before this one is destroyed; its
  // registration must survive.
  if (current_ == this) current_ = nullptr;
  // The pulse animates the icon, which lies outside this object, so it is stopped explicitly.
  engine::Tweens::Kill(pulse_);
}

int CoinFlight::flying() const {
  int n = 0;
  for (int i = 0; i < count_; ++i) n += coins_[i]->activeSelf() ? 1 : 0;
  return n;
}

void CoinFlight::FromWorld(const engine::Camera* camera, engine::Vector3 world, int coins) {
  if (!current_ || !camera) return;
  const engine::Vector3 s = camera->WorldToScreenPoint(world);
  // A point at or behind the camera's plane has no usable screen position.
  if (s.z <= 0) return;
  current_->Launch({s.x, s.y}, coins);
}

void CoinFlight::FromScreen(engine::Vector2 screen, int coins) {
  if (current_) current_->Launch(screen, coins);
}

void CoinFlight::Launch(engine::Vector2 screen, int coins) {
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  if (!rect || !target_ || !isActiveAndEnabled()) return;
  engine::Vector2 from;
  if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
          *rect, screen, CanvasCamera(gameObject()), from))
    return;
  // Start and end are both in this object's local space. The end is read once per launch, so coins
  // in the air do not follow an icon that moves.
  const engine::Vector3 to = transform().InverseTransformPoint(target_->position());
  int thrown = 0;
  // The pool, the request and the fan table each limit the flight: with three idle coins a request
  // for five throws three.
  for (int i = 0; i < count_ && thrown < coins && thrown < kCoinsPerFlight * 2; ++i) {
    engine::GameObject* coin = coins_[i];
    if (coin->activeSelf()) continue;
    engine::Transform& t = coin->transform();
    // Stops any tween left from the coin's previous flight, which would otherwise fight the new
    // ones over position and scale.
    engine::Tweens::KillTarget(t);
    coin->SetActive(true);
    t.SetLocalPosition({from.x, from.y, 0});
    t.SetLocalScale({kStartScale, kStartScale, 1});
    // Indexed by coins thrown, not by pool slot, so skipping busy coins leaves no gap in the fan
    // or in the delays. The third coin uses entry 2 and waits two staggers.
    const engine::Vector2 fan = from + kFan[thrown];
    const float delay = kStagger * static_cast<float>(thrown);
    engine::Tweens::Scale(t, {kFanScale, kFanScale, 1}, kFanSeconds).SetDelay(delay);
    engine::Tweens::MoveLocal(t, {fan.x, fan.y, 0}, kFanSeconds)
        .SetDelay(delay)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete([this, i, to] {
          // Runs after Launch has returned, so the coin is looked up again by its index and the
          // end point is held by value.
          engine::Transform& c = coins_[i]->transform();
          engine::Tweens::Scale(c, {kLandScale, kLandScale, 1}, kFlySeconds);
          engine::Tweens::MoveLocal(c, to, kFlySeconds)
              .SetEase(engine::Ease::InQuad)
              .OnComplete([this, i] { Land(i); });
        });
    ++thrown;
  }
}

void CoinFlight::Land(int index) {
  coins_[index]->SetActive(false);
  if (!target_) return;
  // Coins land in quick succession; each landing restarts the pulse from 1.25, so pulses neither
  // overlap nor add up.
  engine::Tweens::Kill(pulse_);
  target_->SetLocalScale({kPulseScale, kPulseScale, 1});
  pulse_ = engine::Tweens::Scale(*target_, {1, 1, 1}, kPulseSeconds)
               .SetEase(engine::Ease::OutQuad)
               .handle();
}

}  // namespace pegstorm
