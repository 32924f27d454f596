#pragma once
// A world for tween tests: one scene object, a frame stepper that runs the tween step the way the
// frame does (after Time::BeginFrame, scaled then unscaled), and a log of callbacks.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    Time::Reset();
    Tweens::Reset();
    go = GameObject::Create("obj");
    tr = &go->transform();
  }
  void TearDown() override {
    Tweens::Reset();
    Scene::Clear();
    Time::Reset();
  }
  // `frames` frames of `dt` unscaled seconds each.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      Time::BeginFrame(dt);
      Tweens::Update(Time::DeltaTime(), Time::UnscaledDeltaTime());
    }
  }
  // A callback that appends `what` to the log.
  TweenCallback Note(const char* what) {
    return [this, what] { log.emplace_back(what); };
  }

  GameObject* go = nullptr;
  Transform* tr = nullptr;
  std::vector<std::string> log;
};

}  // namespace engine
