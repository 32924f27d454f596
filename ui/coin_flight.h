#pragma once
// CoinFlight: coins that fly from where money was earned to the money counter of the top bar. It
// sits on a full-screen object of the main window with its coins as children (Images, inactive
// until they fly); the window template makes them (scripts/gen_ui_windows.py).
//
//   CoinFlight::FromWorld(camera, enemyPosition);   // an enemy beaten in the battlefield
//   CoinFlight::FromScreen({x, y});                 // a reward taken in a window (screen pixels)
//
// A flight throws a handful of coins out around the point (a fixed fan, so two runs look the
// same), then draws them in to the counter, which gives a short pop as each lands. Coins in flight
// are the pool: when every coin is flying a new flight takes what is free, or none, and nothing is
// made. Only the look: the money was already paid when the flight starts.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/tween/tween.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

namespace pegstorm {

class CoinFlight : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "CoinFlight";
  static constexpr int kCoinsPerFlight = 5;
  static constexpr float kFanSeconds = 0.18f;  // out to the fan
  static constexpr float kFlySeconds = 0.45f;  // from the fan to the counter
  static constexpr float kStagger = 0.05f;     // between one coin's start and the next

  // The flight of the open main window (nullptr before it opens and after it goes).
  static CoinFlight* Current() { return current_; }
  // A flight from a world point seen by `camera`; nothing without a window or behind the camera.
  static void FromWorld(const engine::Camera* camera, engine::Vector3 world,
                        int coins = kCoinsPerFlight);
  // A flight from a screen point (pixels, origin bottom-left as the pointer's).
  static void FromScreen(engine::Vector2 screen, int coins = kCoinsPerFlight);

  // Coins flying now, and the pool's size.
  int flying() const;
  int poolSize() const { return count_; }
  // The counter's icon the coins fly to ("MainTop/imgGold/imgCoin" beside this object).
  engine::Transform* target() const { return target_; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  bool HasFrameSteps() const override { return false; }

 private:
  static constexpr int kPool = 20;
  static inline CoinFlight* current_ = nullptr;
  void Launch(engine::Vector2 screen, int coins);
  void Land(int index);
  engine::GameObject* coins_[kPool] = {};
  int count_ = 0;
  engine::Transform* target_ = nullptr;
  engine::TweenHandle pulse_{};
};

}  // namespace pegstorm
