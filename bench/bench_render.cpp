// The software renderer.
//   - BM_GameDraw/W/H/threads: the draw of one frame of the whole game (the board at its peak: the
//     full save's nine floors with a pillar in every slot and 300 balls in play, with whatever
//     battlefield and windows the game shows), after 12 s of play; only Render is timed. Targets:
//     540 x 960 <= 4 ms on one thread; 1080 x 1920 <= 8 ms, on several threads if need be. A
//     game frame is stepped between draws (not timed).
//   - BM_Frame300Shapes50Texts: 300 board shapes (balls, pillars, walls) seen through an
//     orthographic camera and 50 interface texts over them at 540 x 960, drawn with the system
//     fonts.
//   - BM_TextCacheFirstAndSecondFrame: the first frame rasterises every distinct glyph, the
//     second none.
// Warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/support/alloc_counter.h"
#include "bench/support/full_game.h"
#include "engine/core/random.h"
#include "engine/draw/frame_renderer.h"
#include "engine/draw/png_writer.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/sdl/sdl_draw_assets.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui.h"

namespace {

using namespace engine;

// The scene the benchmarks draw (also a fair picture of a busy board).
void BuildBoard() {
  Scene::Clear();
  Screen::SetSize(540, 960);
  RegisterUiComponents();
  Random::Seed(7);
  GameObject* camGo = GameObject::Create("MainCamera");
  camGo->transform().SetPosition({0, 0, -10});
  auto* cam = camGo->AddComponent<Camera>();
  cam->SetOrthographic(true);
  cam->SetOrthographicSize(8);
  cam->SetClearFlags(CameraClearFlags::SolidColor);
  cam->SetBackgroundColor({0.1f, 0.12f, 0.2f, 1});
  for (int i = 0; i < 300; ++i) {
    GameObject* go = GameObject::Create("Shape");
    go->transform().SetPosition({Random::Range(-4.0f, 4.0f), Random::Range(-7.0f, 7.0f), 0});
    auto* m = go->AddComponent<MeshRenderer>();
    switch (i % 3) {
      case 0:  // a ball, 0.3 units across
        m->shape = MeshShape::Circle;
        m->size = {0.3f, 0.3f};
        m->color = {1, 0.8f, 0.2f, 1};
        break;
      case 1:  // a pillar
        m->shape = MeshShape::Capsule;
        m->size = {0.4f, 1.0f};
        m->color = {0.3f, 0.7f, 1, 1};
        break;
      default:  // a wall piece, half transparent
        m->shape = MeshShape::Box;
        m->size = {1.0f, 0.2f};
        m->color = {0.8f, 0.3f, 0.3f, 0.6f};
        go->transform().SetEulerAngles({0, 0, Random::Range(0.0f, 180.0f)});
        break;
    }
  }
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->AddComponent<Canvas>();
  canvasGo->AddComponent<CanvasScaler>();
  for (int i = 0; i < 50; ++i) {
    GameObject* go = GameObject::Create("Label", &canvasGo->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->SetSizeDelta({300, 50});
    rt->SetAnchoredPosition({(i % 2 ? 180.0f : -180.0f), -600.0f + 25 * i});
    auto* t = go->AddComponent<Text>();
    t->SetText("Gold " + std::to_string(1000 + i * 37) +
               (i % 5 == 0 ? " \xE9\x87\x91\xE5\xB8\x81" : ""));
    t->fontSize = 28;
    t->alignment = TextAnchor::MiddleCenter;
    t->SetColor(Color::white());
  }
}

double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

SdlDrawAssets& Assets() {
  static SdlDrawAssets assets;
  return assets;
}

void BM_Frame300Shapes50Texts(benchmark::State& state) {
  BuildBoard();
  FrameRenderer renderer(&Assets());
  PixelBuffer picture;
  renderer.Render(picture);  // warm: glyphs and buffers
  renderer.Render(picture);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    renderer.Render(picture);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["worldItems"] = renderer.stats().worldItems;
  state.counters["texts"] = renderer.stats().texts;
  state.counters["glyphsDrawn"] = renderer.stats().glyphsDrawn;
  state.counters["glyphsRasterized"] = renderer.stats().glyphsRasterized;
  Scene::Clear();
}
BENCHMARK(BM_Frame300Shapes50Texts)->Unit(benchmark::kMillisecond);

// A fresh renderer each time: the first frame pays for every distinct glyph; the second is
// measured beside it and must rasterise none.
void BM_TextCacheFirstAndSecondFrame(benchmark::State& state) {
  BuildBoard();
  PixelBuffer picture;
  int firstGlyphs = 0, secondGlyphs = 0;
  double first = 0, second = 0;
  for (auto _ : state) {
    FrameRenderer renderer(&Assets());
    auto t0 = std::chrono::steady_clock::now();
    renderer.Render(picture);
    auto t1 = std::chrono::steady_clock::now();
    firstGlyphs = renderer.stats().glyphsRasterized;
    renderer.Render(picture);
    auto t2 = std::chrono::steady_clock::now();
    secondGlyphs = renderer.stats().glyphsRasterized;
    first += std::chrono::duration<double, std::milli>(t1 - t0).count();
    second += std::chrono::duration<double, std::milli>(t2 - t1).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["firstFrameGlyphs"] = firstGlyphs;
  state.counters["secondFrameGlyphs"] = secondGlyphs;
  state.counters["firstFrame_ms"] = first / n;
  state.counters["secondFrame_ms"] = second / n;
  if (secondGlyphs != 0) state.SkipWithError("the second frame rasterised glyphs");
  Scene::Clear();
}
BENCHMARK(BM_TextCacheFirstAndSecondFrame)->Unit(benchmark::kMillisecond);

void BM_GameDraw(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  int next = 1;
  pegstorm::PinballView& view = bench::StartFullGame(w, h);
  for (int i = 0; i < 600; ++i) bench::PeakFrame(view, next);  // 12 s: 300 balls after 2 s
  FrameRenderer renderer(&Assets());
  renderer.SetThreads(static_cast<int>(state.range(2)));
  PixelBuffer picture;
  renderer.Render(picture);  // warm: glyphs, images and buffers
  renderer.Render(picture);
  // PEGSTORM_BENCH_SHOT=DIR writes the picture measured (DIR/game-WxH.png), to look at
  if (const char* dir = std::getenv("PEGSTORM_BENCH_SHOT"))
    WritePng(picture,
             std::string(dir) + "/game-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  // Each measured draw follows a game frame, as in play: balls, trails, texts and the battle
  // move between draws, so nothing kept from the frame before is drawn for free. Only the draw
  // is timed, and only its allocations counted.
  std::size_t allocs = 0;
  double cpu = 0;
  for (auto _ : state) {
    // the board now and then loses most of its balls at once (the hero falls, a world is
    // cleared): play on, untimed, until it is back at its peak
    int frames = 0;
    do bench::PeakFrame(view, next);
    while (view.ballViewInfos.size() + 10 < bench::kPeakBalls && ++frames < 300);
    const auto before = bench::AllocCount();
    const double c0 = ThreadCpuSeconds();
    const auto t0 = std::chrono::steady_clock::now();
    renderer.Render(picture);
    benchmark::DoNotOptimize(picture.pixels.data());
    const auto t1 = std::chrono::steady_clock::now();
    cpu += ThreadCpuSeconds() - c0;
    allocs += bench::AllocCount() - before;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, allocs);
  // the calling thread's processor time per draw: on a busy machine a fairer figure than the
  // wall time for one thread (it leaves out the time the thread waited for a core)
  state.counters["cpu_ms"] = 1000 * cpu / static_cast<double>(state.iterations());
  state.counters["commands"] = static_cast<double>(renderer.stats().commands);
  state.counters["glyphsRasterized"] = renderer.stats().glyphsRasterized;
  state.counters["balls"] = static_cast<double>(view.ballViewInfos.size());
  state.counters["worldItems"] = renderer.stats().worldItems;
  state.counters["images"] = renderer.stats().images;
  state.counters["texts"] = renderer.stats().texts;
  Scene::Clear();
}
BENCHMARK(BM_GameDraw)
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 2})
    ->Args({1080, 1920, 4})
    ->Args({1080, 1920, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
