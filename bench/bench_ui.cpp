// Pointer raycasts through an interface of 200 elements (20 panels of a background and 9 buttons
// each, under a canvas): the raycast alone (target <= 20 us) and a whole pointer step, on an
// overlay canvas and on a camera canvas. Warm raycasts must allocate nothing.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

GameObject* Box(std::string_view name, GameObject* parent, Vector2 at, Vector2 size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(at);
  go->AddComponent<Image>();
  return go;
}

// 20 panels in a 4 x 5 grid, each a background with a 3 x 3 block of buttons: 200 graphics.
// Returns the screen point over the middle button of the middle panel.
Vector2 BuildInterface(bool cameraCanvas) {
  Scene::Clear();
  Screen::SetSize(540, 960);
  GameObject* canvasGo = GameObject::Create("Canvas");
  auto* canvas = canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  canvasGo->AddComponent<GraphicRaycaster>();
  if (cameraCanvas) {
    GameObject* camGo = GameObject::Create("UICamera");
    camGo->transform().SetPosition({0, 0, -100});
    auto* cam = camGo->AddComponent<Camera>();
    cam->SetOrthographic(true);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(cam);
    canvas->SetPlaneDistance(50);
  }
  int n = 0;
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 4; ++col) {
      GameObject* panel =
          Box("Panel", canvasGo,
              {-270.0f + 180 * static_cast<float>(col), -500.0f + 250 * static_cast<float>(row)},
              {170, 240});
      ++n;
      for (int b = 0; b < 9; ++b) {
        GameObject* btn =
            Box("Button", panel,
                {-50.0f + 50 * static_cast<float>(b % 3), -60.0f + 60 * static_cast<float>(b / 3)},
                {45, 55});
        btn->AddComponent<Button>();
        ++n;
      }
    }
  (void)n;
  Canvas::UpdateAll();
  return {270 + (-270.0f + 180 * 2) * 0.72f, 480 + (-500.0f + 250 * 2) * 0.72f};
}

void BM_Raycast200(benchmark::State& state) {
  const Vector2 at = BuildInterface(state.range(0) != 0);
  PointerEventData e;
  e.position = at;
  std::vector<RaycastResult> hits;
  EventSystem::RaycastAll(e, hits);  // warm the buffers
  if (hits.size() != 2) state.SkipWithError("expected a button over its panel");
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    EventSystem::RaycastAll(e, hits);
    benchmark::DoNotOptimize(hits.data());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["hits"] = static_cast<double>(hits.size());
  Scene::Clear();
}
BENCHMARK(BM_Raycast200)->Arg(0)->Arg(1)->ArgName("cameraCanvas");

// A whole input step with the pointer moving between two buttons: raycast, hover exit and enter.
void BM_PointerStep200(benchmark::State& state) {
  const Vector2 at = BuildInterface(state.range(0) != 0);
  const Vector2 other = at + Vector2{36, 0};
  EventSystem::Reset();
  for (int i = 0; i < 4; ++i) {
    EventSystem::InjectPointer(i % 2 ? at : other, false);
    EventSystem::Step();
  }
  bool flip = false;
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    EventSystem::InjectPointer(flip ? at : other, false);
    EventSystem::Step();
    flip = !flip;
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  EventSystem::Reset();
  Scene::Clear();
}
BENCHMARK(BM_PointerStep200)->Arg(0)->Arg(1)->ArgName("cameraCanvas");

}  // namespace

BENCHMARK_MAIN();
