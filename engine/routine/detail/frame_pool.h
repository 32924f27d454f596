#pragma once
// The pool that routine frames come from: free lists of fixed size classes, refilled a chunk at a
// time from the heap and never given back. Starting a routine whose size class has a free block
// allocates nothing; frames larger than the biggest class go to the heap directly.
// Main thread only (as are routines).

#include <cstddef>

namespace engine::detail {

inline constexpr std::size_t kRoutineFrameClasses[] = {128, 256, 512, 1024, 2048, 4096};

void* AllocateRoutineFrame(std::size_t bytes);
// `bytes` must be the size given to AllocateRoutineFrame (the compiler passes it back).
void FreeRoutineFrame(void* frame, std::size_t bytes) noexcept;

struct RoutineFramePoolStats {
  std::size_t chunks = 0;         // chunks taken from the heap so far
  std::size_t framesInUse = 0;    // pooled frames handed out and not yet freed
  std::size_t oversizeInUse = 0;  // frames too large for a class, living on the heap
};
RoutineFramePoolStats GetRoutineFramePoolStats();

}  // namespace engine::detail
