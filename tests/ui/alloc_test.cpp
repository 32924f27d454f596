// Balls, floating numbers and effects go through the pool many times a second: once warm, handing
// an instance out and taking it back allocates nothing, and neither does an open tip counting its
// time.
#include <gtest/gtest.h>

#include "tests/support/alloc_counter.h"

#include "framework/object_pool.h"
#include "tests/ui/window_fixture.h"
#include "ui/vela_msg_tip_window.h"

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
  std::size_t before = engine::test::AllocCount();
  for (int i = 0; i < 100; ++i) Cycle(parent);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
}

TEST_F(PoolAllocTest, AnOpenTipCountsItsTimeWithoutAllocating) {
  WriteFile("ui/Win_VelaMsgTipWindow.json", R"({"name": "Tip", "components": [
    {"type": "VelaMsgTipWindow"}, {"type": "WindowInfo", "fields": {"windowType": "Tips"}}]})");
  VelaMsgTipWindow* tip = VelaMsgTipWindow::Instance();
  ASSERT_NE(tip, nullptr);
  tip->closeTime = 1000;
  tip->ShowNoAdTip();
  Frames(3);
  std::size_t before = engine::test::AllocCount();
  Frames(50);
  EXPECT_EQ(engine::test::AllocCount() - before, 0u);
}

}  // namespace
}  // namespace pegstorm::uitest
