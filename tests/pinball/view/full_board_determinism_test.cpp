// The whole game's board, started from its scene on a save with every floor, slot, launcher and
// square open, plays the same 60 s twice in one process with the same seed: the same pillar hits,
// the same exits through the same squares with the same values and the same balls where they
// are, in the same order. The hash is printed, never pinned (another processor may round the
// solver's maths differently).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "framework/base_send.h"
#include "framework/component_types.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

// FNV-1a over the bytes of what the run did.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void Add(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <typename T>
  void Add(const T& v) {
    Add(&v, sizeof v);
  }
};

struct Recorder {
  Hash hash;
  int exits = 0;
  void OnCreactSkillBall(SendPayload objs) {
    ++exits;
    hash.Add(Send::Arg<int>(objs, 0));
    hash.Add(Send::Arg<int>(objs, 1));
  }
};

void WriteOpenBoard() {
  engine::Store& s = engine::Store::Active();
  for (const auto& [k, f] : RefFloorData::cacheMap)
    s.SetInt(engine::Format("SaveUnlockFloor_{0}", f->Index), 1);
  for (const auto& [k, p] : RefPillData::cacheMap) {
    s.SetInt(engine::Format("SavePillUnloc_{0}_{1}", p->FloorId, p->PillId), 1);
    s.SetInt(engine::Format("SavePillLevel_{0}_{1}", p->FloorId, p->PillId), 1 + p->Index % 5);
  }
  for (int m = 1; m <= 3; ++m) s.SetInt(engine::Format("{0}_SaveMouthUnlockName", m), 1);
  for (int e = 1; e <= 6; ++e) s.SetInt(engine::Format("SaveEventSquareUnlock_{0}", e), 1);
  s.SetInt("SaveBuyExtraBall", 12);  // bursts of several balls
  s.SetInt("TutorialProgressName", 16);
}

struct RunResult {
  std::uint64_t hash = 0;
  std::int64_t pillarHits = 0;
  int exits = 0;
};

RunResult PlayOneMinute(std::uint64_t seed) {
  test::TearDownWorld();
  engine::Store::Active().DeleteAll();
  RefDataMgr::Instance().InitBasic();
  WriteOpenBoard();
  engine::Random::Seed(seed);
  RegisterComponentTypes();
  engine::Screen::SetSize(540, 960);
  EXPECT_TRUE(engine::Scene::Load("Scenes/Main"));
  BeforeFirstFrame();
  Recorder rec;
  Send::RegisterMsg(SendType::CreactSkillBall,
                    BroadcastCallBack::Bind<&Recorder::OnCreactSkillBall>(&rec));
  RunResult r;
  for (int frame = 1; frame <= 3000; ++frame) {  // 60 s of 0.02 s frames
    engine::Application::Frame(0.02f);
    if (frame % 50 != 0) continue;
    // once a second: where every ball on the board is and what it carries
    const auto& view = PinballViewMgr::Instance().pinballView;
    if (!view) break;
    for (const BallViewInfo* ball : view->ballViewInfos) {
      if (!ball->itemGo) continue;
      const engine::Vector3 p = ball->itemGo->transform().position();
      rec.hash.Add(p.x);
      rec.hash.Add(p.y);
      rec.hash.Add(ball->saveLevel);
    }
  }
  Send::UnregisterMsg(SendType::CreactSkillBall,
                      BroadcastCallBack::Bind<&Recorder::OnCreactSkillBall>(&rec));
  if (const auto& view = PinballViewMgr::Instance().pinballView) {
    r.pillarHits = view->pillarHitCount;
    rec.hash.Add(r.pillarHits);
  }
  r.hash = rec.hash.h;
  r.exits = rec.exits;
  test::TearDownWorld();
  return r;
}

TEST(FullBoardDeterminismTest, SixtySecondsOfTheWholeBoardPlayAlikeWithTheSameSeed) {
  engine::Debug::SetEchoToStderr(false);
  engine::test::TempStore save;
  const RunResult a = PlayOneMinute(1);
  const RunResult b = PlayOneMinute(1);
  std::printf("full board hash %016llx (%lld pillar hits, %d exits)\n",
              static_cast<unsigned long long>(a.hash), static_cast<long long>(a.pillarHits),
              a.exits);
  EXPECT_EQ(a.hash, b.hash);
  EXPECT_EQ(a.pillarHits, b.pillarHits);
  EXPECT_EQ(a.exits, b.exits);
  EXPECT_GT(a.pillarHits, 100);  // the balls did play the board
  EXPECT_GT(a.exits, 10);        // and left it through the squares
  // another seed plays another game: the hash sees the run, not only the set-up
  EXPECT_NE(PlayOneMinute(2).hash, a.hash);
}

}  // namespace
}  // namespace pegstorm
