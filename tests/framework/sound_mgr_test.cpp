// What a scripted minute of the whole game asks the sound output for, through a recording backend:
// the board's and the battle's sounds in the order they happen, one click for one button press, the
// limits applied (never more voices than the limit, never the same clip inside its cool-down, far
// fewer pillar ticks than pillar hits), and the two switches: sound effects off silences them,
// music off stops the music.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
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
#include "engine/ui/event_system.h"
#include "engine/ui/ui_pointer.h"
#include "framework/component_types.h"
#include "framework/singleton.h"
#include "framework/sound_mgr.h"
#include "meta/settings_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "screens/main_window.h"
#include "tests/support/recording_audio.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"

namespace pegstorm {
namespace {

void TearDownWorld() {
  test::TearDownWorld();
  engine::Audio::Reset();
  engine::EventSystem::Reset();
}

// Four open floors with pillars, the three launchers, the tutorial done, in world 8: its enemies
// outlast a single weapon, so hits are heard as well as deaths.
void WriteBoard() {
  engine::Store& s = engine::Store::Active();
  for (const auto& [k, f] : RefFloorData::cacheMap)
    if (f->Index <= 4) s.SetInt(engine::Format("SaveUnlockFloor_{0}", f->Index), 1);
  for (const auto& [k, p] : RefPillData::cacheMap)
    if (p->FloorId <= 4) {
      s.SetInt(engine::Format("SavePillUnloc_{0}_{1}", p->FloorId, p->PillId), 1);
      s.SetInt(engine::Format("SavePillLevel_{0}_{1}", p->FloorId, p->PillId), 1 + p->Index % 4);
    }
  for (int m = 1; m <= 3; ++m) s.SetInt(engine::Format("{0}_SaveMouthUnlockName", m), 1);
  s.SetInt("SaveEventSquareUnlock_1", 1);
  s.SetInt("SaveBuyExtraBall", 8);
  s.SetInt("TutorialProgressName", 16);
  s.SetInt("SaveArriveWorld", 8);
}

TEST(SoundMgrTest, AScriptedMinuteAsksForTheBoardsSoundsWithinTheLimits) {
  engine::Debug::SetEchoToStderr(false);
  engine::test::TempStore save;
  TearDownWorld();
  RefDataMgr::Instance().InitBasic();
  WriteBoard();
  engine::Random::Seed(5);
  engine::test::RecordingAudio rec;
  engine::Audio::SetBackend(&rec);
  RegisterComponentTypes();
  engine::Screen::SetSize(540, 960);
  ASSERT_TRUE(engine::Scene::Load("Scenes/Main"));
  BeforeFirstFrame();
  // the pointer's samples are handled at the input step, as the window's loop does
  engine::Application::GetSlots().input = [] { engine::EventSystem::Step(); };

  // the script, by second: money earned at 20 s; the pillar button pressed at 30 s; effects off
  // from 40 s; music off from 50 s
  double mutedAt = -1, pressedFrom = -1, pressedTo = -1;
  int frame = 1;
  auto step = [&] {
    rec.now = engine::Time::UnscaledTime() + 0.02;  // the time inside the coming frame
    engine::Application::Frame(0.02f);
    ++frame;
  };
  while (frame <= 3000) {  // 60 s of 0.02 s frames
    if (frame == 1000) CurrencyMgr::Instance().AddMoney(25);
    if (frame == 1500) {
      ASSERT_NE(MainWindow::Instance(), nullptr);
      engine::Transform* buy =
          MainWindow::Instance()->transform().Find("MainBottom/btn Pillars/imgBG");
      ASSERT_NE(buy, nullptr);
      pressedFrom = engine::Time::UnscaledTime();
      ASSERT_NE(engine::UiPointer::Click(buy->gameObject(), step), nullptr);
      pressedTo = engine::Time::UnscaledTime();
      continue;
    }
    if (frame == 2000) {
      SettingsMgr::Instance().SetOpenSound(false);
      mutedAt = engine::Time::UnscaledTime() + 0.02;
    }
    if (frame == 2500) SettingsMgr::Instance().SetOpenMusic(false);
    step();
  }
  const std::int64_t pillarHits = PinballViewMgr::Instance().pinballView
                                      ? PinballViewMgr::Instance().pinballView->pillarHitCount
                                      : 0;
  const auto effects = rec.Effects();
  std::map<std::string, int> heard;
  for (const auto& e : effects) ++heard[e.what];
  std::printf("a minute of play: %zu effects (", effects.size());
  for (const auto& [clip, n] : heard) std::printf(" %s %d", clip.c_str(), n);
  std::printf(" ) for %lld pillar hits\n", static_cast<long long>(pillarHits));

  ASSERT_FALSE(effects.empty());
  EXPECT_EQ(effects.front().what, "launch") << "a ball leaves a launcher before anything sounds";
  EXPECT_GT(heard["pillar_hit"], 10);
  EXPECT_GT(heard["launch"], 10);
  EXPECT_GE(heard["coin"], 1);
  // the battle: the hero's weapons strike the front enemy and beat some
  EXPECT_GT(heard["enemy_hit"], 0);
  EXPECT_GT(heard["enemy_death"], 0);
  // one press, one click, inside the frames of the press
  ASSERT_EQ(heard["button"], 1);
  for (const auto& e : effects)
    if (e.what == "button") {
      EXPECT_GT(e.time, pressedFrom);
      EXPECT_LE(e.time, pressedTo + 1e-9);
    }
  // a busy board makes no din: most pillar hits go unheard (their ticks keep a cool-down)
  EXPECT_LT(heard["pillar_hit"], pillarHits / 2);
  // the limits, replayed over the record
  std::map<std::string, double> last;
  std::vector<double> voiceEnds;
  for (const auto& e : effects) {
    if (auto it = last.find(e.what); it != last.end()) {
      EXPECT_GE(e.time - it->second, engine::Audio::CoolDown(e.what) - 1e-9)
          << e.what << " again at " << e.time;
    }
    last[e.what] = e.time;
    std::erase_if(voiceEnds, [&](double end) { return end <= e.time; });
    voiceEnds.push_back(e.time + rec.ClipLength(e.what));
    EXPECT_LE(static_cast<int>(voiceEnds.size()), engine::Audio::maxVoices()) << "at " << e.time;
    EXPECT_LT(e.time, mutedAt) << e.what << " sounded with the sound effects off";
  }
  // the music started with the game and stopped when its switch went off
  std::vector<std::string> music;
  for (const auto& e : rec.events)
    if (e.what.rfind("music", 0) == 0) music.push_back(e.what);
  EXPECT_EQ(music, (std::vector<std::string>{"music:music", "music off"}));
  TearDownWorld();
}

}  // namespace
}  // namespace pegstorm
