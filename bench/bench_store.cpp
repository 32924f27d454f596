// The save store: a setter on an existing key (goal <= 50 ns, no allocation), the end-of-frame
// commit of 1, 20 and 200 changed keys (goal <= 100 us for 20) on a file in a temporary folder,
// and side by side the naive peer that writes each change at once in autocommit (one INSERT OR
// REPLACE per change), with the same journal settings and with SQLite's defaults. The ratios are
// printed after the table.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "bench/support/alloc_counter.h"
#include "bench/support/bench_dir.h"
#include "bench/support/summary_reporter.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"

namespace {

using bench::BenchDir;
BenchDir g_dir;

std::vector<std::string> Keys(int n) {
  std::vector<std::string> keys;
  for (int i = 0; i < n; ++i) keys.push_back("Enemy_" + std::to_string(i) + "_SaveCurHp");
  return keys;
}

// A save of 400 keys, about the size of a late game.
void Fill(engine::Store& s, const std::vector<std::string>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) s.SetFloat(keys[i], static_cast<float>(i));
  s.Save();
}

void BM_StoreSetInt_ExistingKey(benchmark::State& state) {
  engine::Store s;
  s.Open(g_dir.Fresh("set.db"));
  Fill(s, Keys(400));
  s.SetInt("Money", 0);
  int v = 0;
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    s.SetInt("Money", ++v);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
}
BENCHMARK(BM_StoreSetInt_ExistingKey);

void BM_StoreSetFloat_ExistingKey(benchmark::State& state) {
  engine::Store s;
  s.Open(g_dir.Fresh("setf.db"));
  std::vector<std::string> keys = Keys(400);
  Fill(s, keys);
  const std::string& key = keys[123];  // a formatted key the caller already holds
  float v = 0;
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    s.SetFloat(key, v += 1.5f);
    benchmark::ClobberMemory();
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
}
BENCHMARK(BM_StoreSetFloat_ExistingKey);

void BM_StoreGetFloat(benchmark::State& state) {
  engine::Store s;
  s.Open(g_dir.Fresh("get.db"));
  std::vector<std::string> keys = Keys(400);
  Fill(s, keys);
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) benchmark::DoNotOptimize(s.GetFloat(keys[77], 0));
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
}
BENCHMARK(BM_StoreGetFloat);

// One frame: N keys changed, then EndFrame commits them in one transaction. "worst_us" is the
// slowest single frame: the journal checkpoint's disk flushes land in some frame unless the
// helper thread takes them (checkpointPages 32, the default) instead of the commit (0).
void StoreCommit(benchmark::State& state, int checkpointPages, bool paced = false) {
  const int n = static_cast<int>(state.range(0));
  engine::StoreDef def;
  def.path = g_dir.Fresh("commit.db");
  def.commitInterval = 0;  // every frame commits, as the real-time game does
  def.checkpointPages = checkpointPages;
  engine::Store s;
  s.Open(def);
  std::vector<std::string> keys = Keys(400);
  Fill(s, keys);
  float v = 0;
  double worst = 0;
  std::uint64_t before = bench::AllocCount();
  for (auto _ : state) {
    if (paced) {
      // the rest of a 60 Hz frame, in which the helper thread copies the journal
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(16000));
      state.ResumeTiming();
    }
    v += 1;
    for (int i = 0; i < n; ++i) s.SetFloat(keys[static_cast<std::size_t>(i * 2)], v);
    auto t0 = std::chrono::steady_clock::now();
    s.EndFrame();
    worst = std::max(
        worst,
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["allocs/iter"] = bench::PerIteration(state, bench::AllocCount() - before);
  state.counters["worst_us"] = worst;
  // tight frames leave the helper no gap: the commit copies the journal itself now and then
  state.counters["ckpt_helper"] = static_cast<double>(s.Journal().helperCheckpoints);
  state.counters["ckpt_commit"] = static_cast<double>(s.Journal().inlineCheckpoints);
  if (s.HasPendingChanges()) state.SkipWithError("commit failed");
}
void BM_StoreEndFrameCommit(benchmark::State& state) {
  StoreCommit(state, engine::StoreDef{}.checkpointPages);
}
void BM_StoreEndFrameCommit_InlineCheckpoint(benchmark::State& state) {
  StoreCommit(state, 0);
}
// The game's own rhythm: one commit per 60 Hz frame (the frame's other work replaced by a sleep
// outside the timing), so the helper thread has the gaps a real run leaves it.
void BM_StoreEndFrameCommit_60Hz(benchmark::State& state) {
  StoreCommit(state, engine::StoreDef{}.checkpointPages, true);
}
BENCHMARK(BM_StoreEndFrameCommit)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreEndFrameCommit_60Hz)
    ->Arg(20)
    ->Arg(200)
    ->Iterations(600)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreEndFrameCommit_InlineCheckpoint)
    ->Arg(1)
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);

// The naive peer: every change goes to disk at once, one autocommit statement each.
void NaivePeer(benchmark::State& state, bool tuned) {
  const int n = static_cast<int>(state.range(0));
  sqlite3* db = nullptr;
  std::filesystem::path path = g_dir.Fresh(tuned ? "naive_wal.db" : "naive_default.db");
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, engine::Store::kSchema, nullptr, nullptr, nullptr);
  if (tuned) {
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                 nullptr);
  }
  sqlite3_stmt* st = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT OR REPLACE INTO kv(key, type, ivalue, fvalue, svalue) "
                     "VALUES (?1, 'float', NULL, ?2, NULL)",
                     -1, &st, nullptr);
  std::vector<std::string> keys = Keys(400);
  for (const std::string& k : keys) {
    sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
    sqlite3_bind_double(st, 2, 0);
    sqlite3_step(st);
    sqlite3_reset(st);
  }
  double v = 0;
  for (auto _ : state) {
    v += 1;
    for (int i = 0; i < n; ++i) {
      const std::string& k = keys[static_cast<std::size_t>(i * 2)];
      sqlite3_bind_text(st, 1, k.c_str(), -1, SQLITE_STATIC);
      sqlite3_bind_double(st, 2, v);
      if (sqlite3_step(st) != SQLITE_DONE) state.SkipWithError("write failed");
      sqlite3_reset(st);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
}
void BM_NaiveAutocommit_Wal(benchmark::State& state) {
  NaivePeer(state, true);
}
void BM_NaiveAutocommit_Defaults(benchmark::State& state) {
  NaivePeer(state, false);
}
BENCHMARK(BM_NaiveAutocommit_Wal)->Arg(1)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NaiveAutocommit_Defaults)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::Debug::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  bench::SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nnaive peer / store commit, for the same changes in one frame (wall, cpu):\n");
  for (const char* n : {"1", "20", "200"}) {
    const bench::RunFigures* ours = reporter.Find(std::string("BM_StoreEndFrameCommit/") + n);
    if (!ours) continue;
    for (const char* peer : {"BM_NaiveAutocommit_Wal/", "BM_NaiveAutocommit_Defaults/"}) {
      const bench::RunFigures* theirs = reporter.Find(std::string(peer) + n);
      if (!theirs) continue;
      std::printf("  %3s keys: %-30s %8.1fx %8.1fx\n", n, peer, theirs->realNs / ours->realNs,
                  theirs->cpuNs / ours->cpuNs);
    }
  }
  benchmark::Shutdown();
  return 0;
}
