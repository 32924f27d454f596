// The object pool: instances named "<template>(Clone)", handed back oldest first, re-parented and
// reset as asked; missing templates, destroyed and recycled instances; the loaders' failure texts.
#include "framework/object_pool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "engine/scene/scene.h"
#include "engine/tween/tween.h"
#include "framework/local_asset_mgr.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

// Runs the pool and the asset loaders against small JSON templates written into a temporary folder
// that serves as the resource root for one test. A test gets instances, hands them back with
// Recycle, and then checks both the scene objects and the pool's public tables: GODic holds
// templates by bare name, poolDic holds waiting instances by their "(Clone)" name. The pool,
// scene, tweens, caches and resource root are global state, so SetUp and TearDown bracket every
// test. Tweens advance only when a test calls Update, which makes elapsed time exact.
class ObjectPoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    Write("Prefab/Pinball/PinBall.json",
          R"({"name": "PinBall", "position": [1, 2, 3], "rotation": [0, 0, 30]})");
    Write("Prefab/SceneFx/Gold.json", R"({"name": "Gold", "children": [{"name": "Text"}]})");
    // Shares its last name with SceneFx/Gold but has a different child, so a test can tell which
    // of the two templates an instance was built from.
    Write("Prefab/Other/Gold.json", R"({"name": "OtherGold", "children": [{"name": "Other"}]})");
    Write("Prefab/Player.json", R"({"name": "Player"})");
    // The old root has to be read before SetRoot replaces it, since TearDown puts it back for
    // whatever runs next in the process.
    oldRoot = engine::Resources::Root();
    engine::Resources::SetRoot(dir.Path());
    engine::Prefab::ClearCache();
    pool.Init();
    parent = engine::GameObject::Create("Board");
  }
  void TearDown() override {
    engine::Tweens::Reset();
    engine::Scene::Clear();
    engine::Prefab::ClearCache();
    engine::Atlas::ClearCache();  // lookups made under the test's folder
    SingletonRegistry::DestroyAll();
    engine::Resources::SetRoot(oldRoot);
  }
  // Takes a path relative to the temporary root and creates missing folders first, because
  // ofstream does not. The stream is a temporary that closes at the end of its statement, so the
  // file is complete before a loader opens it.
  void Write(const std::string& rel, const std::string& text) {
    auto path = dir.Path() / rel;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
  }

  engine::test::TempDir dir;
  std::filesystem::path oldRoot;
  // Looked up anew for each test, since googletest constructs a fresh fixture every time and
  // TearDown destroys the singletons. The reference must not be used after that.
  ObjectPool& pool = ObjectPool::Instance();
  engine::GameObject* parent = nullptr;
};

// A component that takes a part of its own from the pool while its object is being built, as a
// board view takes its pillar.
class TakesAPartOnAwake : public engine::Behaviour {
 protected:
  // Runs while the outer Get is still building the host, so the pool is entered a second time
  // before the first call has returned.
  void Awake() override {
    ObjectPool::Instance().Get("SceneFx", "Gold", &gameObject().transform(), true);
  }
};

TEST_F(ObjectPoolTest, AGetInsideTheBuildOfAnotherKeepsEachItsOwnName) {
  // The JSON names the component by this string, so the type has to be registered before Get
  // builds Host.
  engine::ComponentRegistry::Register<TakesAPartOnAwake>("TakesAPartOnAwake");
  Write("Prefab/Host.json", R"({"name": "Host", "components": [{"type": "TakesAPartOnAwake"}]})");
  engine::GameObject* host = pool.Get("Host", &parent->transform(), true);
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->name(), "Host(Clone)");
  ASSERT_EQ(host->transform().children().size(), 1u);
  EXPECT_EQ(host->transform().children()[0]->gameObject().name(), "Gold(Clone)");
  // back to its own list, so the next Get reuses it instead of building another
  pool.Recycle(host, true);
  // The list is chosen by the instance's name. Had the nested Get left its own name on the host,
  // the host would be filed under "Gold(Clone)" and this list would be empty.
  EXPECT_EQ(pool.poolDic["Host(Clone)"].Count(), 1u);
  // Uses count rather than the index operator, which would create the very entry whose absence is
  // being checked.
  EXPECT_EQ(pool.poolDic.count("Gold(Clone)"), 0u);
  EXPECT_EQ(pool.Get("Host", &parent->transform(), true), host);
}

TEST_F(ObjectPoolTest, InitMakesThePoolObject) {
  ASSERT_NE(pool.PoolTrans(), nullptr);
  EXPECT_EQ(pool.PoolTrans()->gameObject().name(), "Pool");
  EXPECT_EQ(pool.GetTrans(), pool.PoolTrans());
  EXPECT_EQ(engine::Scene::Find("Pool"), &pool.PoolTrans()->gameObject());
}

TEST_F(ObjectPoolTest, RecycledInstanceComesBackReparentedResetAndActive) {
  // The last argument asks for a reset. With false, the new instance keeps the template's
  // placement of (1, 2, 3).
  engine::GameObject* ball = pool.Get("Pinball", "PinBall", &parent->transform(), false);
  ASSERT_NE(ball, nullptr);
  EXPECT_EQ(ball->name(), "PinBall(Clone)");
  EXPECT_EQ(ball->transform().parent(), &parent->transform());
  EXPECT_TRUE(ball->activeSelf());
  EXPECT_EQ(ball->transform().localPosition(), (engine::Vector3{1, 2, 3}));  // the template's
  EXPECT_EQ(pool.GODic.count("PinBall"), 1u);

  EXPECT_EQ(pool.Recycle(ball, true), ball);
  EXPECT_FALSE(ball->activeSelf());
  EXPECT_EQ(ball->transform().parent(), pool.PoolTrans());
  EXPECT_EQ(pool.poolDic["PinBall(Clone)"].Count(), 1u);

  engine::GameObject* again = pool.Get("Pinball", "PinBall", &parent->transform(), true);
  EXPECT_EQ(again, ball);
  EXPECT_EQ(again->transform().parent(), &parent->transform());
  // A reset means zero position and rotation, not a return to the template's (1, 2, 3) and 30
  // degrees.
  EXPECT_EQ(again->transform().localPosition(), (engine::Vector3{0, 0, 0}));
  EXPECT_NEAR(again->transform().localEulerAngles().z, 0, 1e-4f);
  EXPECT_TRUE(again->activeSelf());
  EXPECT_EQ(pool.poolDic["PinBall(Clone)"].Count(), 0u);
}

TEST_F(ObjectPoolTest, NoResetKeepsTheLocalPlacementAndNoReparentLeavesTheParent) {
  engine::GameObject* ball = pool.Get("Pinball", "PinBall", &parent->transform(), false);
  // These values differ both from the template's and from zero, so either kind of reset would show
  // up below.
  ball->transform().SetLocalPosition({4, 5, 6});
  ball->transform().SetLocalEulerAngles({0, 0, 45});
  pool.Recycle(ball, false);
  EXPECT_EQ(ball->transform().parent(), &parent->transform());
  EXPECT_FALSE(ball->activeSelf());
  engine::GameObject* again = pool.Get("Pinball", "PinBall", false);  // under "Pool" now
  ASSERT_EQ(again, ball);
  EXPECT_EQ(again->transform().parent(), pool.PoolTrans());
  EXPECT_EQ(again->transform().localPosition(), (engine::Vector3{4, 5, 6}));
  EXPECT_NEAR(again->transform().localEulerAngles().z, 45, 1e-3f);
}

TEST_F(ObjectPoolTest, InstancesComeBackInTheOrderTheyWereRecycled) {
  std::vector<engine::GameObject*> out;
  for (int i = 0; i < 3; ++i) out.push_back(pool.Get("SceneFx", "Gold", true));
  EXPECT_NE(out[0], out[1]);
  // The queue becomes 1, 0, 2. The first Get takes 1, and recycling it again gives 0, 2, 1, which
  // is the order the later calls must follow.
  pool.Recycle(out[1], true);
  pool.Recycle(out[0], true);
  pool.Recycle(out[2], true);
  EXPECT_EQ(pool.Get("SceneFx", "Gold", true), out[1]);
  // giving one back meanwhile queues it behind the two still waiting
  pool.Recycle(out[1], true);
  EXPECT_EQ(pool.Get("SceneFx", "Gold", true), out[0]);
  EXPECT_EQ(pool.Get("SceneFx", "Gold", true), out[2]);
  EXPECT_EQ(pool.Get("SceneFx", "Gold", true), out[1]);
  // The queue is empty by now, so this one has to be built. All three earlier objects are still
  // alive, so a new object cannot share an address with them.
  engine::GameObject* fresh = pool.Get("SceneFx", "Gold", true);
  for (auto* o : out) EXPECT_NE(fresh, o);
}

TEST_F(ObjectPoolTest, ANameUnderTwoPathsSharesTheFirstTemplateAndNoPathIsPrefabRoot) {
  engine::GameObject* a = pool.Get("SceneFx", "Gold", true);
  // GODic is keyed by name without the folder, so "Gold" is already known here and
  // Prefab/Other/Gold.json is not used.
  engine::GameObject* b = pool.Get("Other", "Gold", true);
  EXPECT_NE(b->transform().Find("Text"), nullptr);  // made from SceneFx/Gold
  EXPECT_EQ(b->transform().Find("Other"), nullptr);
  EXPECT_NE(a, b);
  engine::GameObject* player = pool.Get("Player", &parent->transform(), true);
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->name(), "Player(Clone)");
}

TEST_F(ObjectPoolTest, ClearForgetsPooledInstancesAndTemplates) {
  engine::GameObject* ball = pool.Get("Pinball", "PinBall", true);
  // Recycling first gives Clear a waiting instance to forget, besides the template.
  pool.Recycle(ball, true);
  pool.Clear();
  EXPECT_TRUE(pool.poolDic.empty());
  EXPECT_TRUE(pool.GODic.empty());
  EXPECT_TRUE(pool.allPoolDic.empty());
  engine::GameObject* next = pool.Get("Pinball", "PinBall", true);
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next, ball);
  EXPECT_EQ(pool.GODic.count("PinBall"), 1u);
  EXPECT_FALSE(ball->activeSelf());  // forgotten, not destroyed
  EXPECT_EQ(ball->transform().parent(), pool.PoolTrans());
}

TEST_F(ObjectPoolTest, MissingTemplateLogsAndHandsOutNothingEveryTime) {
  engine::LogCapture log;
  EXPECT_EQ(pool.Get("Enemy", "Ghost", &parent->transform(), true), nullptr);
  // The failure is not remembered as a template, so the second request tries again and logs the
  // same text again.
  EXPECT_EQ(pool.Get("Enemy", "Ghost", true), nullptr);
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            (std::vector<std::string>{"Failed Load_UIPrefab from Prefab/Enemy/Ghost",
                                      "Failed Load_UIPrefab from Prefab/Enemy/Ghost"}));
  EXPECT_EQ(pool.GODic.count("Ghost"), 0u);
  EXPECT_EQ(parent->transform().childCount(), 0);
  EXPECT_EQ(pool.Recycle(nullptr, true), nullptr);  // the caller's nothing goes back as nothing
}

TEST_F(ObjectPoolTest, RecyclingEndsTheTweensOfTheObjectAndItsChildren) {
  engine::GameObject* gold = pool.Get("SceneFx", "Gold", &parent->transform(), true);
  engine::Transform* text = gold->transform().Find("Text");
  int completed = 0;
  engine::Tweens::MoveLocal(gold->transform(), {0, 10, 0}, 1).OnComplete([&] { ++completed; });
  engine::Tweens::Scale(*text, 3.0f, 1).OnComplete([&] { ++completed; });
  // Half of each one-second tween has passed, so both are in flight when the object is recycled.
  engine::Tweens::Update(0.5f, 0.5f);
  engine::Vector3 at = gold->transform().localPosition();
  pool.Recycle(gold, true);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  // Long enough to finish either tween had it survived. The unchanged position and the zero count
  // show they were dropped, not jumped to their end.
  engine::Tweens::Update(1, 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(gold->transform().localPosition(), at);
  // handed out again, it no longer moves for its last owner
  engine::GameObject* again = pool.Get("SceneFx", "Gold", &parent->transform(), true);
  engine::Tweens::Update(1, 1);
  EXPECT_EQ(again->transform().localPosition(), (engine::Vector3{0, 0, 0}));
}

TEST_F(ObjectPoolTest, RecyclingFromInsideOneOfItsTweensCallbacksEndsThemAll) {
  engine::GameObject* gold = pool.Get("SceneFx", "Gold", &parent->transform(), true);
  engine::GameObject& text = gold->transform().Find("Text")->gameObject();
  int updates = 0, completed = 0;
  engine::Tweens::MoveLocal(gold->transform(), {0, 10, 0}, 1)
      .OnUpdate([&] {
        ++updates;
        pool.Recycle(gold, true);  // ends this very tween while it runs
      })
      .OnComplete([&] { ++completed; });
  engine::Tweens::Scale(text.transform(), 3.0f, 1).OnComplete([&] { ++completed; });
  // Tweens are counted on the object they act on, so the child's scale is counted on the child and
  // not on gold.
  EXPECT_EQ(text.TweenCount(), 1);
  engine::Tweens::Update(0.5f, 0.5f);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(gold->TweenCount(), 0);
  EXPECT_EQ(text.TweenCount(), 0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
  engine::Tweens::Update(1, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(completed, 0);

  // Handed out again and recycled from a completion: the tweens of the new owner end too, and
  // a tween the completion starts on the recycled object afterwards is counted.
  engine::GameObject* again = pool.Get("SceneFx", "Gold", &parent->transform(), true);
  ASSERT_EQ(again, gold);
  engine::Tweens::MoveLocal(again->transform(), {0, 5, 0}, 1).OnComplete([&] { ++completed; });
  // Lasts 0.5 against the move's 1, so the next update completes this one while the move is only
  // halfway. The recycle in its callback must then end the move without running its completion.
  engine::Tweens::Scale(text.transform(), 2.0f, 0.5f).OnComplete([&] {
    pool.Recycle(again, true);
    // Starts after the recycle has ended the others, so it stays alive and accounts for the single
    // tween counted below.
    engine::Tweens::Scale(text.transform(), 1.0f, 0.5f);
  });
  engine::Tweens::Update(0.5f, 0.5f);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(again->TweenCount(), 0);
  EXPECT_EQ(text.TweenCount(), 1);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 1);
  EXPECT_EQ(pool.Get("SceneFx", "Gold", &parent->transform(), true), gold);
  // Whatever is still running on the child from before this hand-out must end here too, leaving
  // both counts at zero.
  pool.Recycle(gold, true);
  EXPECT_EQ(text.TweenCount(), 0);
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);
}

TEST_F(ObjectPoolTest, AnInstanceDestroyedWhilePooledIsNeverHandedOut) {
  engine::GameObject* a = pool.Get("Pinball", "PinBall", true);
  engine::GameObject* b = pool.Get("Pinball", "PinBall", true);
  pool.Recycle(a, true);
  pool.Recycle(b, true);
  engine::GameObject::Destroy(a);
  // Carries out the requested destroy now, so the oldest entry in the queue is already gone when
  // the next Get reaches it.
  engine::Scene::ProcessDestroys();
  EXPECT_EQ(pool.Get("Pinball", "PinBall", true), b);
  engine::GameObject* c = pool.Get("Pinball", "PinBall", true);
  ASSERT_NE(c, nullptr);
  // Compared with b only, because a has been destroyed and a new object could be given its old
  // address.
  EXPECT_NE(c, b);
  EXPECT_EQ(c->name(), "PinBall(Clone)");
}

// The loaders return different types, so each is wrapped in a function that reduces its result to
// loaded or not, letting one loop check them all.
struct LoaderCase {
  const char* name;
  std::function<bool()> load;  // true when something was loaded
  const char* error;
};

TEST_F(ObjectPoolTest, EveryLoaderLogsItsTextAndPathWhenTheResourceIsMissing) {
  auto& assets = LocalAssetMgr::Instance();
  const LoaderCase cases[] = {
      {"Load_Prefab", [&] { return assets.Load_Prefab("Pinball/None") != nullptr; },
       "Failed Load_UIPrefab from Prefab/Pinball/None"},
      {"Load_UI", [&] { return assets.Load_UI("NoWindow") != nullptr; },
       "Failed UIPrb_Local from ui/Win_NoWindow"},
      {"Load_UIPrefab", [&] { return assets.Load_UIPrefab("NoMask") != nullptr; },
       "Failed Load_UIPrefab from Prefab/ui/NoMask"},
      {"Load_UISprite", [&] { return assets.Load_UISprite("UI", "none") != nullptr; },
       "Load_UISprite: sprite = Atlas/UI/none, failed!"},
      {"Load_Music", [&] { return !assets.Load_Music("bgm").empty(); },
       "Failed Load_Music from Sound/bgm"},
  };
  for (const auto& c : cases) {
    // A new capture per case keeps the messages apart. The whole list is compared, so a second
    // error from the same loader would fail as well.
    engine::LogCapture log;
    EXPECT_FALSE(c.load()) << c.name;
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{c.error}) << c.name;
  }
  engine::LogCapture log;
  EXPECT_NE(assets.Load_Prefab("Pinball/PinBall"), nullptr);
  Write("ui/Win_Shop.json", R"({"name": "Shop"})");
  Write("Prefab/ui/WindowMask.json", R"({"name": "WindowMask"})");
  // An empty file is enough, since the loader answers with the path without its extension. The
  // same name failed in the loop above, so this also shows that a miss is not remembered.
  Write("Sound/bgm.ogg", "");
  EXPECT_NE(assets.Load_UI("Shop"), nullptr);
  EXPECT_NE(assets.Load_UIPrefab("WindowMask"), nullptr);
  EXPECT_EQ(assets.Load_Music("bgm"), "Sound/bgm");
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

}  // namespace
}  // namespace pegstorm
