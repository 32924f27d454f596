#pragma once
// BandPool: a few threads kept for the life of the renderer that share out the bands of a frame.
// Run() hands job(ctx, index, worker) every index of [0, count) once, over the calling thread
// (worker 0) and the pool's threads (workers 1..), and returns when all are done. A job must only
// touch what its index owns (its band of rows) and per-worker memory, so the result never depends
// on which thread drew what. Starting and finishing a Run allocates nothing.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace engine::draw {

class BandPool {
 public:
  using Job = void (*)(void* ctx, int index, int worker);

  // `threads` counts the caller: 1 runs every job on the calling thread.
  explicit BandPool(int threads = 1);
  ~BandPool();
  BandPool(const BandPool&) = delete;
  BandPool& operator=(const BandPool&) = delete;

  int threads() const { return static_cast<int>(workers_.size()) + 1; }
  void Run(int count, Job job, void* ctx);

 private:
  void Work(int worker);
  void Drain(int worker);

  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::uint64_t generation_ = 0;
  bool quit_ = false;
  int busy_ = 0;  // pool threads still working on the current generation
  Job job_ = nullptr;
  void* ctx_ = nullptr;
  int count_ = 0;
  std::atomic<int> next_{0};
};

}  // namespace engine::draw
