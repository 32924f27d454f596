// The save's backups and export on the late-game save (bench/support/full_save.h, the board at
// its peak of 300 balls):
//   BM_GameFrameDuringBackup  one game frame; a backup of the save is begun every 10th frame (the
//                             game begins one every 10 minutes of play);
//                             worst_ms is the slowest frame that stepped a backup, worst_other_ms
//                             the slowest that did not; commit_worst_ms and commit_worst_other_ms
//                             the same for the commit step alone (the store's commit, and the
//                             backup's pages). The copy is synced and renamed on a thread.
//   BM_ExportFullSave         --export of that save, with a game playing on it (a copy through a
//                             connection of its own, checked, synced and renamed into place).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/support/bench_dir.h"
#include "bench/support/full_game.h"
#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"

namespace {

using bench::BenchDir;

// The full game on a save file with the game's backups (3, a few pages a frame).
pegstorm::PinballView& StartOnFile(const BenchDir& dir) {
  engine::Store::CloseActive();
  std::error_code ec;
  for (auto& e : std::filesystem::directory_iterator(dir.path, ec))
    std::filesystem::remove(e.path(), ec);
  engine::StoreDef def;
  def.path = dir.path / "save.db";
  def.backups = 3;
  engine::Store::OpenActive(def);
  pegstorm::PinballView& view = bench::StartFullGame(540, 960);
  engine::Store::Active().Save();
  return view;
}

void BM_GameFrameDuringBackup(benchmark::State& state) {
  BenchDir dir;
  pegstorm::PinballView& view = StartOnFile(dir);
  engine::Store& store = engine::Store::Active();
  int next = 1;
  for (int i = 0; i < 300; ++i) bench::PeakFrame(view, next);  // the board at its peak
  double worst = 0, worstOther = 0, commitWorst = 0, commitWorstOther = 0;
  std::uint64_t backupFrames = 0, frame = 0;
  for (auto _ : state) {
    if (frame++ % 10 == 0 && !store.BackupRunning()) store.StartBackup();
    const bool backing = store.BackupRunning();
    auto t0 = std::chrono::steady_clock::now();
    bench::PeakFrame(view, next);
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (backing) {
      ++backupFrames;
      worst = std::max(worst, ms);
      commitWorst = std::max(
          commitWorst, engine::Application::Profile().last[engine::FrameProfile::Commit] * 1000.0);
    } else {
      worstOther = std::max(worstOther, ms);
      commitWorstOther =
          std::max(commitWorstOther,
                   engine::Application::Profile().last[engine::FrameProfile::Commit] * 1000.0);
    }
  }
  state.counters["worst_ms"] = worst;
  state.counters["worst_other_ms"] = worstOther;
  state.counters["commit_worst_ms"] = commitWorst;
  state.counters["commit_worst_other_ms"] = commitWorstOther;
  state.counters["backups"] = static_cast<double>(store.BackupCount());
  state.counters["frames/backup"] =
      store.BackupCount() ? static_cast<double>(backupFrames) / store.BackupCount() : 0;
  engine::Store::CloseActive();
}
BENCHMARK(BM_GameFrameDuringBackup)->Iterations(3000)->Unit(benchmark::kMillisecond);

void BM_ExportFullSave(benchmark::State& state) {
  BenchDir dir;
  pegstorm::PinballView& view = StartOnFile(dir);
  int next = 1;
  for (int i = 0; i < 60; ++i) bench::PeakFrame(view, next);
  const std::filesystem::path out = dir.path / "export.db";
  std::string message;
  double worst = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    if (!engine::Store::Export(dir.path / "save.db", out, message)) {
      state.SkipWithError(message.c_str());
      break;
    }
    worst = std::max(
        worst,
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  }
  std::error_code ec;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(out, ec));
  state.counters["worst_ms"] = worst;
  engine::Store::CloseActive();
}
BENCHMARK(BM_ExportFullSave)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
