// One analytics event once warm, on a save backed by a file (what the game does): a custom event
// with one int value ("AccomplishScene:n") and a plain identifier longer than a short string
// ("ad_FlyCoinAd_Reward_BtnClick"). The event itself is timed; every eight events the timer
// pauses for the end-of-frame commit and the next frame's flush to analytics.jsonl, as a frame
// with events does. The allocations per event count everything, the commit and the flush
// included; the goal is none.
#include <benchmark/benchmark.h>
#include <filesystem>
#include <string>

#include "ads/sdk_bundle.h"
#include "bench/support/alloc_counter.h"
#include "bench/support/bench_dir.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "framework/singleton.h"

namespace {

using namespace pegstorm;

// A fresh save in a temporary folder for one benchmark, removed afterwards.
struct BenchSave {
  bench::BenchDir dir;  // removed after the save is closed (members go after the destructor)
  BenchSave() {
    engine::Debug::SetEchoToStderr(false);
    engine::StoreDef def;
    def.path = dir.path / "save.db";
    def.commitInterval = 0;
    engine::Store::OpenActive(def);
  }
  ~BenchSave() {
    engine::Store::CloseActive();
    SingletonRegistry::DestroyAll();
  }
};

void EndFrames() {
  engine::Store::Active().EndFrame();
  SDKBundle::Flush();
}

template <typename Event>
void RunEvents(benchmark::State& state, Event event) {
  BenchSave save;
  if (!engine::Store::Active().IsOpen()) {
    state.SkipWithError("no save");
    return;
  }
  int n = 0;
  // warm: the outbox, the file and the kept events have met every size the loop meets
  for (int i = 0; i < 20000; ++i) {
    event(++n);
    if (i % 8 == 7) EndFrames();
  }
  EndFrames();
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    event(++n);
    if (n % 8 == 0) {
      state.PauseTiming();
      EndFrames();
      state.ResumeTiming();
    }
  }
  EndFrames();
  state.counters["allocs/event"] = bench::PerIteration(state, bench::AllocCount() - before);
}

void BM_AnalyticsEvent_Custom(benchmark::State& state) {
  RunEvents(state, [](int n) { SDKBundle::TrackCustomEvent("AccomplishScene", {n}); });
}
BENCHMARK(BM_AnalyticsEvent_Custom);

void BM_AnalyticsEvent_Plain(benchmark::State& state) {
  RunEvents(state, [](int) { SDKBundle::TrackEvent("ad_FlyCoinAd_Reward_BtnClick"); });
}
BENCHMARK(BM_AnalyticsEvent_Plain);

}  // namespace

BENCHMARK_MAIN();
