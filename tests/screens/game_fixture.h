#pragma once
// The whole game on the shipped assets and a temporary save, for the screens' tests: the scene,
// the work before the first frame and the first frame, then frames of a chosen length. Presses go
// through the real pointer path, one whole frame per sample.
//
//   GameFixture::StartGame();
//   Press("MainBottom/btn Pillars/imgBG");       // a path under the main window
//   Frames(10, 0.1f);

#include <gtest/gtest.h>

#include <string>

#include "ads/ad_settings.h"
#include "ads/sdk_bundle.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/ui_pointer.h"
#include "framework/component_types.h"
#include "framework/launch.h"
#include "framework/singleton.h"
#include "screens/main_window.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm::testing {

class GameFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    engine::Screen::SetSize(540, 960);
    RegisterComponentTypes();
  }
  void TearDown() override {
    test::TearDownWorld();
    engine::EventSystem::Reset();
    engine::Screen::Reset();
  }
  // The program's start: the scene, the work before the first frame, the first frame.
  void StartGame() {
    SDKBundle::SetSettings(ads);
    ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
    BeforeFirstFrame();
    // the pointer's samples are handled at the input step, as the window's loop does
    engine::Application::GetSlots().input = [] { engine::EventSystem::Step(); };
    Frame();
  }
  static void Frame(float dt = 1.0f / 60) { engine::Application::Frame(dt); }
  static void Frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) Frame(dt);
  }
  static MainWindow& Main() { return *MainWindow::Instance(); }
  // The object at `path` under the main window (nullptr when missing).
  static engine::GameObject* UnderMain(const std::string& path) {
    engine::Transform* t = Main().transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  // Clicks an object through the pointer path (a frame per sample); the object the press hit.
  static engine::GameObject* Press(const engine::GameObject* go,
                                   const engine::Camera* camera = nullptr) {
    if (!go) return nullptr;
    return engine::UiPointer::Click(
        *go, [] { Frame(); }, camera);
  }
  static engine::GameObject* Press(const std::string& pathUnderMain) {
    return Press(UnderMain(pathUnderMain));
  }
  // True when `hit` is `target` or one of its descendants.
  static bool Hits(const engine::GameObject* hit, const engine::GameObject* target) {
    for (const engine::Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
      if (&t->gameObject() == target) return true;
    return false;
  }
  static bool Shown(const engine::GameObject* go) { return go && go->activeInHierarchy(); }

  // Rewarded advertisements: ready at once, 1 s on screen, reloaded at once.
  AdSettings ads{.interstitialIntervalSeconds = 1e6f,
                 .rewarded = {.ready = true,
                              .reloadSeconds = 0,
                              .showSeconds = 1,
                              .failToShow = false,
                              .closeEarly = false,
                              .rewardEvents = 1},
                 .interstitial = {.ready = false}};
  engine::test::TempStore save;
};

}  // namespace pegstorm::testing
