#include "tests/support/alloc_counter.h"

#include <cstdlib>
#include <new>

namespace {
std::size_t g_allocs = 0;  // tests are single-threaded
}

namespace engine::test {
std::size_t AllocCount() {
  return g_allocs;
}
}  // namespace engine::test

void* operator new(std::size_t n) {
  ++g_allocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) {
  return operator new(n);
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
