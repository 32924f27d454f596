/*
 * Funnels the replaced operator new forms through one counting helper, while the deletes go
 * straight to free and leave the count alone, so the difference between two readings is requests
 * made, not blocks still held.
 */
#include "tests/support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
// Atomic: the store's checkpoint helper thread allocates too, in benchmarks that run it.
std::atomic<std::size_t> g_allocs{0};

void* Allocate(std::size_t n) noexcept {
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which the throwing operator new would report as bad_alloc, so zero
  // becomes one byte.
  return std::malloc(n ? n : 1);
}
}  // namespace

namespace engine::test {
std::size_t AllocCount() {
  return g_allocs.load(std::memory_order_relaxed);
}
}  // namespace engine::test

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  // Counted once, inside the scalar form.
  return operator new(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
  return Allocate(n);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
