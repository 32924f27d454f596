// Balls, floating numbers and effects go through the pool many times a second: once warm, handing
// an instance out and taking it back allocates nothing, and neither does an open tip counting its
// time. The whole test program's operator new is replaced to count heap allocations.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "framework/object_pool.h"
#include "tests/ui/window_fixture.h"
#include "ui/vela_msg_tip_window.h"

namespace {
std::size_t g_allocs = 0;
}

// These operators are the matching pair (malloc/free), but GCC cannot see that once the sanitizer
// build inlines them into the standard library's callers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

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

namespace pegstorm::uitest {
namespace {

class PoolAllocTest : public WindowTest {
 protected:
  void Cycle(engine::Transform* parent) {
    auto& pool = ObjectPool::Instance();
    engine::GameObject* a = pool.Get("SceneFx", "AttackIncrease", parent, true);
    engine::GameObject* b = pool.Get("SceneFx", "AttackIncrease", parent, true);
    engine::GameObject* c = pool.Get("Pinball/Ball", "Ball_1", parent, false);
    pool.Recycle(b, true);
    pool.Recycle(a, true);
    pool.Recycle(c, false);
  }
};

TEST_F(PoolAllocTest, AWarmPoolHandsOutAndTakesBackWithoutAllocating) {
  WriteFile("Prefab/SceneFx/AttackIncrease.json",
            R"({"name": "AttackIncrease", "children": [{"name": "Text"}]})");
  WriteFile("Prefab/Pinball/Ball/Ball_1.json", R"({"name": "Ball_1"})");
  ObjectPool::Instance().Init();
  engine::Transform* parent = &engine::GameObject::Create("Board")->transform();
  for (int i = 0; i < 4; ++i) Cycle(parent);  // templates, instances, lists and buffers
  std::size_t before = g_allocs;
  for (int i = 0; i < 100; ++i) Cycle(parent);
  EXPECT_EQ(g_allocs - before, 0u);
}

TEST_F(PoolAllocTest, AnOpenTipCountsItsTimeWithoutAllocating) {
  WriteFile("ui/Win_VelaMsgTipWindow.json", R"({"name": "Tip", "components": [
    {"type": "VelaMsgTipWindow"}, {"type": "WindowInfo", "fields": {"windowType": "Tips"}}]})");
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  ASSERT_NE(tip, nullptr);
  tip->closeTime = 1000;
  tip->ShowNoAdTip();
  Frames(3);
  std::size_t before = g_allocs;
  Frames(50);
  EXPECT_EQ(g_allocs - before, 0u);
}

}  // namespace
}  // namespace pegstorm::uitest
