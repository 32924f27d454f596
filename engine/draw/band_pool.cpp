/*
 * Shares one job's indices between the caller and persistent workers: Run publishes the job under
 * the mutex and bumps generation_, the threads drain a shared counter, and busy_ tells Run when
 * the workers have finished.
 */
#include "engine/draw/band_pool.h"

namespace engine::draw {

BandPool::BandPool(int threads) {
  for (int w = 1; w < threads; ++w) workers_.emplace_back([this, w] { Work(w); });
}

BandPool::~BandPool() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  for (auto& t : workers_) t.join();
}

void BandPool::Drain(int worker) {
  for (int i = next_.fetch_add(1); i < count_; i = next_.fetch_add(1)) job_(ctx_, i, worker);
}

void BandPool::Run(int count, Job job, void* ctx) {
  if (count <= 0) return;
  if (workers_.empty() || count == 1) {
    for (int i = 0; i < count; ++i) job(ctx, i, 0);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job_ = job;
    ctx_ = ctx;
    count_ = count;
    next_.store(0);
    // Counts every worker, even one that gets no index, so Run cannot return and let the next job
    // overwrite these fields while a thread still reads them.
    busy_ = static_cast<int>(workers_.size());
    ++generation_;
  }
  wake_.notify_all();
  Drain(0);
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void BandPool::Work(int worker) {
  std::uint64_t seen = 0;
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Comparing generations ignores spurious wakes and still catches a Run announced before this
      // thread began waiting.
      wake_.wait(lock, [&] { return quit_ || generation_ != seen; });
      if (quit_) return;
      seen = generation_;
    }
    Drain(worker);
    std::lock_guard<std::mutex> lock(mutex_);
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace engine::draw
