// The software renderer.
//   - BM_GameDraw/W/H/threads: the draw of one frame of the whole game (the board at its peak: the
//     full save's nine floors with a pillar in every slot and 300 balls in play, with whatever
//     battlefield and windows the game shows), after 12 s of play; only Render is timed. Targets:
//     540 x 960 <= 4 ms on one thread; 1080 x 1920 <= 8 ms, on several threads if need be. A
//     game frame is stepped between draws (not timed). record_ms and execute_ms split the draw
//     into its two passes: the scene walked into drawing commands, the commands drawn.
//     PEGSTORM_FRAME_LOG=1 prints each timed frame to stderr: "F <n> <ms> <record ms> <execute
//     ms> <hash of the picture>", to find which frames are slow and to check that two builds
//     draw the same pictures.
//   - BM_Frame300Shapes50Texts: 300 board shapes (balls, pillars, walls) seen through an
//     orthographic camera and 50 interface texts over them at 540 x 960, drawn with the system
//     fonts.
//   - BM_TextCacheFirstAndSecondFrame: the first frame rasterises every distinct glyph, the
//     second none.
//   - BM_Kernel*/scale: one kind of what changes every frame, recorded and drawn into a
//     540 x 960 picture (scale 1) or 1080 x 1920 (scale 2) on one thread, moved by a fraction of
//     a pixel between draws, as at the board's peak: Balls (300 glossy balls, radial gradients in
//     ten colours), Icons (130 sprites of 18 pixels from a 64-texel frame, the climbing attack
//     balls), Trails (190 ball trails, twelve-point outlines with a fading ramp), Labels (100
//     outlined texts of six glyphs), Backdrop (the battle's three scrolling layers, 1088 texels
//     wide drawn 692 pixels wide, and eight figures standing on them). Recording is timed with the
//     draw: whatever a kernel prepares when a command is recorded counts.
// Warm frames must allocate nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/full_game.h"
#include "engine/core/random.h"
#include "engine/draw/draw_list.h"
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

// --- kernels: one kind of command at a time, straight into a DrawList ---

struct KernelScene {
  int scale = 1, w = 540, h = 960;
  PixelBuffer picture;
  draw::DrawList list;
  draw::Scratch scratch;
  draw::ClipRect clip;
  std::vector<Vector2> at;  // where each item starts
  explicit KernelScene(int s, int items) : scale(s), w(540 * s), h(960 * s) {
    picture.Resize(w, h);
    picture.Fill(PackRgba(23, 28, 41, 255));
    clip = {0, 0, w, h};
    Random::Seed(11);
    for (int i = 0; i < items; ++i)
      at.push_back({Random::Range(20.0f, w - 20.0f), Random::Range(20.0f, h - 20.0f)});
  }
  // The items' places on frame `f`: each drifts down a fraction of a pixel a frame, as a falling
  // ball moves between two draws.
  Vector2 Place(int i, int f) const {
    const Vector2 p = at[static_cast<std::size_t>(i)];
    const float y = p.y - static_cast<float>(f) * (0.37f + 0.011f * static_cast<float>(i % 17));
    return {p.x + 0.13f * static_cast<float>(f % 7), 20 + std::fmod(y - 20 + 100 * h, h - 40.0f)};
  }
  // Each iteration records frame f's commands with `record(f)` and draws them; only the
  // allocations of those two count.
  template <typename Record>
  void Measure(benchmark::State& state, Record record) {
    int f = 0;
    std::size_t allocs = 0;
    for (auto _ : state) {
      const auto before = bench::AllocCount();
      list.Clear();
      record(f++);
      list.Execute(picture, 0, h, scratch);
      benchmark::DoNotOptimize(picture.pixels.data());
      allocs += bench::AllocCount() - before;
    }
    state.counters["allocs/iter"] = bench::PerIteration(state, allocs);
  }
};

void BM_KernelBalls(benchmark::State& state) {
  KernelScene k(static_cast<int>(state.range(0)), 300);
  const float r = 7.3f * static_cast<float>(k.scale);
  k.Measure(state, [&](int f) {
    for (int i = 0; i < 300; ++i) {
      const float hue = static_cast<float>(i % 10) / 10;
      const Color c0{1, 0.9f - 0.5f * hue, 0.4f + 0.5f * hue, 1}, c1{0.4f * hue, 0.1f, 0.5f, 1};
      draw::BoxShape b = draw::BoxShape::Rect({0, 0, 2 * r, 2 * r}, r);
      b.origin = k.Place(i, f);
      k.list.Box(b, draw::Paint::Radial(c0, c1, {-0.35f * r, 0.35f * r}, {1.6f * r, 1.6f * r}),
                 k.clip);
    }
  });
}
BENCHMARK(BM_KernelBalls)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KernelIcons(benchmark::State& state) {
  KernelScene k(static_cast<int>(state.range(0)), 130);
  // a 64 x 64 icon: a disc with a rim and a shine, clear round it
  RgbaImage icon;
  icon.width = icon.height = 64;
  icon.pixels.resize(64 * 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::hypot(x + 0.5f - 32, y + 0.5f - 32);
      const int a = static_cast<int>(std::clamp(28.5f - d, 0.0f, 1.0f) * 255);
      const bool rim = d > 25, shine = std::hypot(x - 22.0f, y - 22.0f) < 6;
      icon.pixels[static_cast<std::size_t>(y) * 64 + x] = rim     ? PackRgba(27, 32, 51, a)
                                                          : shine ? PackRgba(255, 250, 230, a)
                                                                  : PackRgba(230, 70, 90, a);
    }
  draw::MipImage mip;
  mip.Build(icon);
  const float half = 8.8f * static_cast<float>(k.scale);
  k.Measure(state, [&](int f) {
    for (int i = 0; i < 130; ++i) {
      draw::BoxShape b = draw::BoxShape::Rect({0, 0, 2 * half, 2 * half});
      b.origin = k.Place(i, f);
      k.list.Box(b, draw::Paint::Texture(&mip, {0, 0, 64, 64}, Color::white()), k.clip);
    }
  });
}
BENCHMARK(BM_KernelIcons)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KernelTrails(benchmark::State& state) {
  KernelScene k(static_cast<int>(state.range(0)), 190);
  const float s = static_cast<float>(k.scale);
  Vector2 pts[12];
  k.Measure(state, [&](int f) {
    for (int i = 0; i < 190; ++i) {
      // a smear 40 pixels long behind a falling ball, bending a little, 12 down to 3 wide
      const Vector2 head = k.Place(i, f);
      const float lean = static_cast<float>(i % 9 - 4) * 0.15f;
      for (int j = 0; j < 6; ++j) {
        const float t = static_cast<float>(j) / 5;  // 0 newest .. 1 oldest
        const Vector2 c{head.x + lean * 40 * s * t * t, head.y + 40 * s * t};
        const float half = (6 - 4.5f * t) * s;
        pts[j] = {c.x + half, c.y};
        pts[11 - j] = {c.x - half, c.y};
      }
      const Color c0{0.6f, 0.8f, 1, 0.55f}, c1{0.6f, 0.8f, 1, 0};
      k.list.Polygon(pts, 12, c0, k.clip, &c1, head, {head.x, head.y + 40 * s});
    }
  });
}
BENCHMARK(BM_KernelTrails)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KernelBackdrop(benchmark::State& state) {
  KernelScene k(static_cast<int>(state.range(0)), 8);
  const float s = static_cast<float>(k.scale);
  // a layer texture: hills with soft tops over clear sky, in the battle atlas' proportions
  RgbaImage layers;
  layers.width = 1088;
  layers.height = 640;
  layers.pixels.resize(static_cast<std::size_t>(layers.width) * layers.height);
  for (int y = 0; y < layers.height; ++y)
    for (int x = 0; x < layers.width; ++x) {
      const float ridge = 60 + 40 * std::sin(x * 0.013f) + 15 * std::sin(x * 0.051f + y / 213);
      const float in = static_cast<float>(y % 213) - (213 - ridge);
      const int a = static_cast<int>(std::clamp(in * 0.5f, 0.0f, 1.0f) * 255);
      layers.pixels[static_cast<std::size_t>(y) * layers.width + x] =
          PackRgba(60 + y / 5, 90 + (x & 31), 70 + y / 7, a);
    }
  draw::MipImage mip;
  mip.Build(layers);
  k.Measure(state, [&](int f) {
    for (int l = 0; l < 3; ++l) {  // far, near, ground: each scrolls at its own speed
      const float w = 692 * s, h = 124 * s;
      const float shift = std::fmod(static_cast<float>(f) * (0.3f + 0.45f * l) * s, w / 2);
      draw::BoxShape b = draw::BoxShape::Rect({-shift - 40 * s, 640 * s + 40 * s * l, w, h});
      k.list.Box(b, draw::Paint::Texture(&mip, {0, 213.0f * l, 1088, 213}, Color::white()), k.clip);
    }
    for (int i = 0; i < 8; ++i) {  // figures 60 x 70 pixels, bobbing
      draw::BoxShape b = draw::BoxShape::Rect({0, 0, 60 * s, 70 * s});
      b.origin = {(70 + 55 * i) * s, (700 + 3 * std::sin(f * 0.2f + i)) * s};
      k.list.Box(b, draw::Paint::Texture(&mip, {100.0f * i, 220, 90, 105}, Color::white()), k.clip);
    }
  });
}
BENCHMARK(BM_KernelBackdrop)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_KernelLabels(benchmark::State& state) {
  KernelScene k(static_cast<int>(state.range(0)), 100);
  const int s = k.scale;
  // six glyphs 11 x 16 pixels (scaled): bold strokes with soft rims
  std::vector<GlyphBitmap> glyphs(6);
  for (int g = 0; g < 6; ++g) {
    GlyphBitmap& b = glyphs[static_cast<std::size_t>(g)];
    b.width = 11 * s;
    b.height = 16 * s;
    b.alpha.resize(static_cast<std::size_t>(b.width * b.height));
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) {
        const float u = (x + 0.5f) / s, v = (y + 0.5f) / s;
        const float ring = std::fabs(std::hypot(u - 5.5f, (v - 8) * 0.7f) - 3.8f - 0.2f * g);
        const float bar = g % 2 ? std::fabs(u - 5.5f) : 99;
        const float d = std::min(ring, bar) - 1.3f;
        b.alpha[static_cast<std::size_t>(y * b.width + x)] =
            static_cast<std::uint8_t>(std::clamp(0.5f - d * s, 0.0f, 1.0f) * 255);
      }
  }
  k.Measure(state, [&](int f) {
    for (int i = 0; i < 100; ++i) {
      const Vector2 p = k.Place(i, f);
      const int left = static_cast<int>(p.x) - 30 * s, top = static_cast<int>(p.y);
      const float fade = 0.4f + 0.6f * static_cast<float>(i % 5) / 4;
      for (int g = 0; g < 6; ++g)
        k.list.GlyphOutline(glyphs[static_cast<std::size_t>(g)], left + g * 10 * s, top, 2 * s,
                            2 * s, Color{0.1f, 0.08f, 0.05f, fade}, k.clip);
      for (int g = 0; g < 6; ++g)
        k.list.Glyph(glyphs[static_cast<std::size_t>(g)], left + g * 10 * s, top,
                     Color{1, 0.82f, 0.25f, fade}, k.clip);
    }
  });
}
BENCHMARK(BM_KernelLabels)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_GameDraw(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  int next = 1;
  pegstorm::PinballView& view = bench::StartFullGame(w, h);
  FrameRenderer renderer(&Assets());
  renderer.SetThreads(static_cast<int>(state.range(2)));
  PixelBuffer picture;
  // 12 s of play, 300 balls after 2 s; the last 4 s drawn, untimed, as a window would have drawn
  // them: glyphs at the sizes the labels pass through, stamps, images and buffers are warm, as
  // they are in a game that has been running
  for (int i = 0; i < 600; ++i) {
    bench::PeakFrame(view, next);
    if (i >= 400) renderer.Render(picture);
  }
  // PEGSTORM_BENCH_SHOT=DIR writes the picture measured (DIR/game-WxH.png), to look at
  if (const char* dir = std::getenv("PEGSTORM_BENCH_SHOT"))
    WritePng(picture,
             std::string(dir) + "/game-" + std::to_string(w) + "x" + std::to_string(h) + ".png");
  // Each measured draw follows a game frame, as in play: balls, trails, texts and the battle
  // move between draws, so nothing kept from the frame before is drawn for free. Only the draw
  // is timed, and only its allocations counted.
  std::size_t allocs = 0;
  double recordMs = 0, executeMs = 0;
  double cpu = 0;
  std::vector<double> times;
  times.reserve(4096);
  const bool frameLog = std::getenv("PEGSTORM_FRAME_LOG") != nullptr;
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
    recordMs += renderer.stats().recordMs;
    executeMs += renderer.stats().executeMs;
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    if (times.size() < times.capacity())
      times.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    if (frameLog) {
      std::uint64_t hash = 1469598103934665603ull;  // of the picture, to compare two builds
      for (std::uint32_t p : picture.pixels) hash = (hash ^ p) * 1099511628211ull;
      std::fprintf(stderr, "F %zu %.3f %.3f %.3f %016llx\n", times.size(),
                   std::chrono::duration<double, std::milli>(t1 - t0).count(),
                   renderer.stats().recordMs, renderer.stats().executeMs,
                   static_cast<unsigned long long>(hash));
    }
  }
  // the spread of the frames: most are like the one before, some redraw the battlefield whole
  // (it scrolls for a second after each cleared world)
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    auto at = [&](double q) { return times[static_cast<std::size_t>(q * (times.size() - 1))]; };
    state.counters["p50_ms"] = at(0.5);
    state.counters["p90_ms"] = at(0.9);
    state.counters["max_ms"] = times.back();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, allocs);
  // the draw's two passes: the scene walked into commands, the commands into the picture
  const double n = state.iterations() ? static_cast<double>(state.iterations()) : 1;
  state.counters["record_ms"] = recordMs / n;
  state.counters["execute_ms"] = executeMs / n;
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
// PEGSTORM_BENCH_FRAMES=N draws exactly N timed frames, the same ones in every run: two builds
// can then be compared frame by frame (with PEGSTORM_FRAME_LOG).
void GameDrawFrames(benchmark::internal::Benchmark* b) {
  if (const char* n = std::getenv("PEGSTORM_BENCH_FRAMES"); n && std::atoi(n) > 0)
    b->Iterations(std::atoi(n));
}
BENCHMARK(BM_GameDraw)
    ->Args({540, 960, 1})
    ->Args({1080, 1920, 1})
    ->Args({1080, 1920, 2})
    ->Args({1080, 1920, 4})
    ->Args({1080, 1920, 8})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Apply(GameDrawFrames);

}  // namespace

BENCHMARK_MAIN();
