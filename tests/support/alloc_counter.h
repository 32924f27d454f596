#pragma once
// Counts the heap allocations of a test or benchmark program (the benchmarks reach it through
// bench/support/alloc_counter.h): alloc_counter.cpp replaces the global operator
// new/delete with malloc/free plus a counter. A test reads the count around the work it checks:
//
//   const std::size_t before = engine::test::AllocCount();
//   ... warm work ...
//   EXPECT_EQ(engine::test::AllocCount() - before, 0u);
//
// The replacement lives in its own translation unit: defined beside a test, GCC's sanitizer build
// inlines it into the test framework's callers and then reports a mismatched new/delete pair.

#include <cstddef>

namespace engine::test {
std::size_t AllocCount();
}  // namespace engine::test
