#include "engine/routine/detail/frame_pool.h"

#include <cassert>
#include <cstdint>
#include <iterator>
#include <new>

// Under AddressSanitizer a free block is poisoned, so touching a destroyed routine's frame is
// reported as it would be for a heap frame, though the block stays in the pool.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PEGSTORM_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(PEGSTORM_ASAN)
#include <sanitizer/asan_interface.h>
#define PEGSTORM_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define PEGSTORM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define PEGSTORM_POISON(p, n) ((void)(p), (void)(n))
#define PEGSTORM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::detail {
namespace {

// A chunk holds kChunkBytes of blocks of one class (at least four blocks for the largest), so a
// burst of routines of one shape costs one heap allocation per few dozen frames.
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kClassCount = std::size(kRoutineFrameClasses);
// Frames need the default new alignment; every class size and the chunk header keep it.
constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__;
static_assert(kRoutineFrameClasses[0] % kAlign == 0);

struct FreeBlock {
  FreeBlock* next;
};

// Each chunk starts with a header linking it to the previous one. The leak checker ignores
// pointers kept in poisoned (free) blocks, so the free lists alone would not keep chunks
// reachable; this never-poisoned chain does.
struct ChunkHeader {
  ChunkHeader* previous;
};
constexpr std::size_t kHeaderBytes = kAlign;
static_assert(sizeof(ChunkHeader) <= kHeaderBytes);

// Plain globals with trivial destructors: frames may still be handed back during static
// destruction.
FreeBlock* g_free[kClassCount] = {};
ChunkHeader* g_lastChunk = nullptr;
RoutineFramePoolStats g_stats;

int ClassOf(std::size_t bytes) {
  for (std::size_t c = 0; c < kClassCount; ++c)
    if (bytes <= kRoutineFrameClasses[c]) return static_cast<int>(c);
  return -1;
}

void Refill(std::size_t c) {
  const std::size_t size = kRoutineFrameClasses[c];
  const std::size_t count = kChunkBytes / size;
  const std::size_t chunkBytes = kHeaderBytes + count * size;
  auto* chunk = static_cast<unsigned char*>(::operator new(chunkBytes));
  g_lastChunk = new (chunk) ChunkHeader{g_lastChunk};
  unsigned char* bytes = chunk + kHeaderBytes;
  for (std::size_t i = count; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(bytes + i * size);
    b->next = g_free[c];
    g_free[c] = b;
    PEGSTORM_POISON(b, size);
  }
  ++g_stats.chunks;
}

}  // namespace

void* AllocateRoutineFrame(std::size_t bytes) {
  const int c = ClassOf(bytes);
  if (c < 0) {
    ++g_stats.oversizeInUse;
    return ::operator new(bytes);
  }
  if (!g_free[c]) Refill(static_cast<std::size_t>(c));
  FreeBlock* b = g_free[c];
  PEGSTORM_UNPOISON(b, kRoutineFrameClasses[c]);
  g_free[c] = b->next;
  ++g_stats.framesInUse;
  return b;
}

void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept {
  if (!frame) return;
  const int c = ClassOf(bytes);
  if (c < 0) {
    --g_stats.oversizeInUse;
    ::operator delete(frame);
    return;
  }
  assert(g_stats.framesInUse > 0);
  auto* b = static_cast<FreeBlock*>(frame);
  b->next = g_free[c];
  g_free[c] = b;
  PEGSTORM_POISON(b, kRoutineFrameClasses[c]);
  --g_stats.framesInUse;
}

RoutineFramePoolStats GetRoutineFramePoolStats() {
  return g_stats;
}

}  // namespace engine::detail
