// Start-up table loading (target: all seven shipped tables in 5 ms or less) and the money label
// formatting that every price label runs on each money change.
#include <benchmark/benchmark.h>

#include "bench/support/alloc_counter.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "framework/tool_mgr.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_pill_data.h"

namespace {

// The whole start-up path: read the seven files, parse them, build the rows.
void BM_LoadShippedTables(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  pegstorm::RefDataMgr& mgr = pegstorm::RefDataMgr::Instance();
  const auto before = bench::AllocCount();
  for (auto _ : state) {
    pegstorm::RefDataMgr::ClearAll();
    mgr.InitBasic();
    benchmark::DoNotOptimize(pegstorm::RefPillData::cacheMap.size());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  if (pegstorm::RefPillData::cacheMap.empty()) state.SkipWithError("no tables found in assets/");
}
BENCHMARK(BM_LoadShippedTables)->Unit(benchmark::kMicrosecond);

// The parser alone on the largest table's text (no file reads).
void BM_ParsePillData(benchmark::State& state) {
  auto text = engine::Resources::LoadText("refdata/pilldata");
  if (!text) {
    state.SkipWithError("no pilldata in assets/");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(pegstorm::D2TableMgr::LoadTableByText("pilldata", *text, 2, 3));
}
BENCHMARK(BM_ParsePillData)->Unit(benchmark::kMicrosecond);

// The label's call: the notation read from the player's setting in the save at every call.
void BM_ACNum(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  pegstorm::RefDataMgr::Instance().InitBasic();
  const pegstorm::ToolMgr& tool = pegstorm::ToolMgr::Instance();
  double v = 1234567.0;
  const auto before = bench::AllocCount();
  for (auto _ : state) benchmark::DoNotOptimize(tool.ACNum(v, false, 3));
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
}
BENCHMARK(BM_ACNum);

// Each notation given (0 suffix, 1 scientific, 2 full): the formatting without the setting's read.
void BM_ACNumInNotation(benchmark::State& state) {
  engine::Debug::SetEchoToStderr(false);
  pegstorm::RefDataMgr::Instance().InitBasic();
  const pegstorm::ToolMgr& tool = pegstorm::ToolMgr::Instance();
  const auto notation = static_cast<pegstorm::NumberNotation>(state.range(0));
  double v = 1234567.0;
  const auto before = bench::AllocCount();
  for (auto _ : state) benchmark::DoNotOptimize(tool.ACNum(v, false, 3, notation));
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
}
BENCHMARK(BM_ACNumInNotation)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
