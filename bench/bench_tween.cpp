// Tweens: the frame step over 64k float tweens (goal: at most 1 ms per step), the same 64k float
// tweens on tweeny side by side, and starting 1k tweens once the pool is warm (goal: 0 heap
// allocations per start). The summary line prints how many times slower the peer is.

// tweeny's headers use the fixed-width integer types without including <cstdint>
#include <cstdint>

#include <tweeny.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/summary_reporter.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"

namespace {

constexpr int kTweens = 64 * 1024;
constexpr float kFrame = 1.0f / 60;
// Long enough that no tween completes while the benchmark runs.
constexpr float kSeconds = 1e6f;

void BM_TweenUpdate(benchmark::State& state) {
  engine::Tweens::Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  engine::Tweens::Reserve(n);
  for (float& v : values)
    engine::Tweens::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, kSeconds);
  engine::Tweens::Update(kFrame, kFrame);  // all started
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    engine::Tweens::Update(kFrame, kFrame);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Tweens::Reset();
}
BENCHMARK(BM_TweenUpdate)->Arg(4096)->Arg(kTweens)->Unit(benchmark::kMicrosecond);

// The peer: the same float tweens, same curve (quadratic out), each step's value stored.
void BM_TweenyUpdate(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  std::vector<tweeny::tween<float>> tweens;
  tweens.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    tweens.push_back(tweeny::from(0.0f)
                         .to(1.0f)
                         .during(static_cast<int>(kSeconds * 1000))
                         .via(tweeny::easing::quadraticOut));
  const int dtMs = static_cast<int>(kFrame * 1000);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = tweens[i].step(dtMs);
    benchmark::DoNotOptimize(values.data());
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TweenyUpdate)->Arg(kTweens)->Unit(benchmark::kMicrosecond);

// Starting tweens of the kinds the game starts (a value with callbacks, a move with a delay and
// a completion) once the pool is warm; the pool is emptied outside the timed part.
void BM_TweenStart(benchmark::State& state) {
  engine::Tweens::Reset();
  const int n = static_cast<int>(state.range(0));
  engine::GameObject* go = engine::GameObject::Create("bench");
  engine::Transform& tr = go->transform();
  std::vector<float> values(static_cast<std::size_t>(n), 0.0f);
  int done = 0;
  auto startAll = [&] {
    for (int i = 0; i < n; i += 2) {
      float* v = &values[static_cast<std::size_t>(i)];
      engine::Tweens::To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.5f)
          .SetEase(engine::Ease::InSine)
          .OnUpdate([v] { benchmark::DoNotOptimize(*v); })
          .OnComplete([&done] { ++done; });
      engine::Tweens::MoveLocal(tr, {1, 2, 3}, 0.3f).SetDelay(0.1f).OnComplete([&done] { ++done; });
    }
  };
  engine::Tweens::Reserve(n);
  startAll();  // warm-up: every slot and list has been used once
  engine::Tweens::Update(0, 0);
  engine::Tweens::KillAll();
  engine::Tweens::Update(0, 0);
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    startAll();
    state.PauseTiming();
    engine::Tweens::Update(kFrame, kFrame);
    engine::Tweens::KillAll();
    engine::Tweens::Update(0, 0);
    state.ResumeTiming();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.SetItemsProcessed(state.iterations() * n);
  engine::Tweens::Reset();
  engine::Scene::Clear();
}
BENCHMARK(BM_TweenStart)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The object pool's recycle: end the tweens of one object among `range(0)` live tweens spread
// over 64 objects, then start its tweens again (so the count stays the same).
void BM_TweenKillTarget(benchmark::State& state) {
  engine::Tweens::Reset();
  const int n = static_cast<int>(state.range(0));
  std::vector<engine::GameObject*> objects;
  for (int k = 0; k < 64; ++k) objects.push_back(engine::GameObject::Create("obj"));
  auto startOn = [&](engine::GameObject* go) {
    for (int j = 0; j < n / 64; ++j) engine::Tweens::MoveLocalX(go->transform(), 1, 10.0f);
  };
  engine::Tweens::Reserve(n);
  for (engine::GameObject* go : objects) startOn(go);
  engine::Tweens::Update(kFrame, kFrame);
  std::size_t k = 0;
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    engine::GameObject* go = objects[k++ % objects.size()];
    benchmark::DoNotOptimize(engine::Tweens::KillTarget(go));
    startOn(go);
    state.PauseTiming();
    engine::Tweens::Update(0, 0);  // frees the ended slots
    state.ResumeTiming();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  engine::Tweens::Reset();
  engine::Scene::Clear();
}
BENCHMARK(BM_TweenKillTarget)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string n = std::to_string(kTweens);
  const bench::RunFigures* ours = reporter.Find("BM_TweenUpdate/" + n);
  const bench::RunFigures* peer = reporter.Find("BM_TweenyUpdate/" + n);
  if (ours && ours->realNs > 0) {
    std::printf("summary: %d float tweens, one frame step: %.1f us (goal <= 1000 us)", kTweens,
                ours->realNs / 1e3);
    if (peer)
      std::printf(", tweeny %.1f us (x%.2f of ours)", peer->realNs / 1e3,
                  peer->realNs / ours->realNs);
    std::printf("\n");
  }
  if (const bench::RunFigures* start = reporter.Find("BM_TweenStart/1000"))
    std::printf("summary: starting 1000 warm tweens: %.0f heap allocations (goal 0)\n",
                start->Counter("allocs/iter"));
  benchmark::Shutdown();
  return 0;
}
