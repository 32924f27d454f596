// Pause in the running game, through the same input step as the window's: key presses and focus
// changes injected into the event system, frames stepped with a chosen length.
//
//   Esc / P      pauses from the next frame (no game time, no physics step, the clocks and the
//                boost stand, balls hold still), shows the overlay; again plays on
//   a tap        on the overlay plays on; a tap on a purchase while paused buys nothing
//   focus loss   plays on by default; with "PauseOnFocusLoss" pauses, and the focus's return
//                plays on, but not a pause the player made by hand
//   the sound    the music and the effects sounding are held and go on with the game; the
//                world's sounds asked for meanwhile are dropped, a click still sounds
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/application.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "framework/sound_mgr.h"
#include "meta/settings_mgr.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/pinball_mouth_info.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/pause_mgr.h"
#include "screens/pause_window.h"
#include "tests/screens/game_fixture.h"
#include "tests/support/recording_audio.h"
#include "ui/window_mgr.h"

namespace pegstorm::testing {
namespace {

using engine::EventSystem;
using engine::KeyCode;

class PauseTest : public GameFixture {
 protected:
  static PauseMgr& Pause() { return *PauseMgr::Instance(); }
  static bool OverlayOpen() { return WindowMgr::Instance().IsOpen("PauseWindow"); }
  // A key press at the next input step, and that frame.
  static void Key(KeyCode k) {
    EventSystem::InjectKey(k);
    Frame();
  }
  static void Focus(bool on) {
    EventSystem::InjectFocus(on);
    Frame();
  }
  // What a paused game must hold still: game time, the launchers' and the advertisement clocks,
  // the boost and every ball's place.
  struct Snapshot {
    double time;
    float mouthClock, adFly, boost;
    std::vector<engine::Vector3> balls;
    bool operator==(const Snapshot&) const = default;
  };
  static Snapshot Take() {
    Snapshot s{engine::Time::TimeSinceStart(),
               0,
               AdMgr::Instance().adFlyTime,
               AdMgr::Instance().curDoubleSpeedCreactBallTime,
               {}};
    for (const auto& [i, mouth] : PinballMgr::Instance().pinballInfo->PinballMouthInfoDic)
      s.mouthClock += mouth->curCreactBallTime;
    for (BallViewInfo* b : PinballViewMgr::Instance().pinballView->ballViewInfos)
      if (b->itemGo) s.balls.push_back(b->itemGo->transform().position());
    return s;
  }
};

TEST_F(PauseTest, EscOrPStopsGameTimeAndShowsIt_AgainPlaysOn) {
  StartGame();
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  Frames(240);  // balls on the board, the boost running
  ASSERT_FALSE(PinballViewMgr::Instance().pinballView->ballViewInfos.empty());

  for (KeyCode k : {KeyCode::P, KeyCode::Escape}) {
    Key(k);
    ASSERT_TRUE(Pause().IsPaused());
    EXPECT_TRUE(OverlayOpen());
    const Snapshot before = Take();
    Frames(300);  // 5 s of frames
    EXPECT_EQ(engine::Application::Profile().physicsStepsLastFrame, 0);
    EXPECT_TRUE(Take() == before) << "something moved while paused";
    EXPECT_EQ(engine::Time::TimeScale(), 0);

    Key(k);  // again: plays on
    EXPECT_FALSE(Pause().IsPaused());
    Frames(30);
    EXPECT_FALSE(OverlayOpen());
    EXPECT_EQ(engine::Time::TimeScale(), 1);
    EXPECT_GT(engine::Time::TimeSinceStart(), before.time);
    EXPECT_GT(AdMgr::Instance().curDoubleSpeedCreactBallTime, before.boost);
  }
}

TEST_F(PauseTest, ATapOnTheOverlayPlaysOnAndNothingUnderItIsPressed) {
  StartGame();
  Key(KeyCode::Escape);
  Frames(20);  // the overlay fades in on unscaled time
  ASSERT_TRUE(OverlayOpen());
  const int pillars = PinballMgr::Instance().pinballInfo->BuyPollCount();
  Press("MainBottom/btn Pillars/imgBG");  // under the overlay: the tap plays on instead
  EXPECT_EQ(PinballMgr::Instance().pinballInfo->BuyPollCount(), pillars);
  EXPECT_FALSE(Pause().IsPaused());
}

TEST_F(PauseTest, FocusLossPausesOnlyWhenTheSettingSaysSo) {
  StartGame();
  Focus(false);  // the default: an idle game plays on
  EXPECT_FALSE(Pause().IsPaused());
  Focus(true);

  SettingsMgr::Instance().SetPauseOnFocusLoss(true);
  Focus(false);
  EXPECT_TRUE(Pause().IsPaused());
  Focus(true);
  EXPECT_FALSE(Pause().IsPaused());

  // a pause by hand stays over the focus's return
  Key(KeyCode::P);
  Focus(false);
  Focus(true);
  EXPECT_TRUE(Pause().IsPaused());
  // and P during a focus pause plays on
  Key(KeyCode::P);
  Focus(false);
  EXPECT_TRUE(Pause().IsPaused());
  Key(KeyCode::P);
  EXPECT_FALSE(Pause().IsPaused());
}

TEST_F(PauseTest, TheMusicAndTheWorldsSoundsWaitWithTheGame) {
  engine::test::RecordingAudio rec;
  engine::Audio::SetBackend(&rec);
  struct Unset {
    ~Unset() { engine::Audio::Reset(); }
  } unset;
  StartGame();
  Frames(30);
  // what the sound output was asked since event `from`
  auto since = [&](std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < rec.events.size(); ++i) out.push_back(rec.events[i].what);
    return out;
  };
  ASSERT_EQ(since(0).front(), "music:music");

  Key(KeyCode::P);
  ASSERT_TRUE(Pause().IsPaused());
  ASSERT_EQ(rec.events.back().what, "paused");  // the music and the effects sounding are held
  const std::size_t paused = rec.events.size();
  SoundMgr::Play(SoundMgr::kCoin);  // the paused world's sounds are dropped
  SoundMgr::Play(SoundMgr::kEnemyDeath);
  Frames(120);
  SoundMgr::Play(SoundMgr::kButton);  // the interface still clicks
  // the music switched off and on again while paused: it stops at once, starts with the game
  SettingsMgr::Instance().SetOpenMusic(false);
  Frame();
  SettingsMgr::Instance().SetOpenMusic(true);
  Frames(30);
  EXPECT_EQ(since(paused), (std::vector<std::string>{"button", "music off"}));

  const std::size_t resumed = rec.events.size();
  Key(KeyCode::P);
  Frame();
  ASSERT_FALSE(Pause().IsPaused());
  SoundMgr::Play(SoundMgr::kCoin);
  EXPECT_EQ(since(resumed), (std::vector<std::string>{"resumed", "music:music", "coin"}));
  EXPECT_FALSE(engine::Audio::paused());
}

}  // namespace
}  // namespace pegstorm::testing
