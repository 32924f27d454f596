#pragma once
// The whole game started on the full save (bench/support/full_save.h) at a chosen screen size,
// with the board kept at 300 balls: what the drawing and frame benchmarks measure.

#include <cstddef>

#include "bench/support/full_save.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "framework/component_types.h"
#include "framework/singleton.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "tests/support/world_teardown.h"

namespace bench {

inline constexpr std::size_t kPeakBalls = 300;

inline pegstorm::PinballView& StartFullGame(int width, int height) {
  using namespace pegstorm;
  engine::Debug::SetEchoToStderr(false);
  test::TearDownWorld();
  engine::Store::Active().DeleteAll();
  RefDataMgr::Instance().InitBasic();
  WriteFullSave();
  RegisterComponentTypes();
  engine::Screen::SetSize(width, height);
  engine::Scene::Load("Scenes/Main");
  BeforeFirstFrame();
  engine::Application::Frame(0.02f);  // start-up runs in the first frame
  return *PinballViewMgr::Instance().pinballView;
}

// One game frame of 0.02 s with the board topped up towards kPeakBalls (at most one new ball per
// launcher and frame, as bursts release them).
inline void PeakFrame(pegstorm::PinballView& view, int& next) {
  for (int i = 0; i < 3 && view.ballViewInfos.size() < kPeakBalls; ++i) {
    view.CreactBall(next);
    next = next % 3 + 1;
  }
  engine::Application::Frame(0.02f);
}

}  // namespace bench
