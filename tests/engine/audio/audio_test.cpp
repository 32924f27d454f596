// The two limits every effect goes through: the voice limit and the per-clip cool-down.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "tests/support/recording_audio.h"

namespace engine {
namespace {

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Audio::Reset();
    rec_.fixedLength = 0.5f;
    Audio::SetBackend(&rec_);
  }
  void TearDown() override { Audio::Reset(); }
  test::RecordingAudio rec_;
};

TEST_F(AudioTest, NothingPlaysWithoutABackend) {
  Audio::SetBackend(nullptr);
  EXPECT_FALSE(Audio::PlayEffect("coin", 1, 0));
  Audio::PlayMusic("music", 1);  // no crash, nothing to record
  EXPECT_TRUE(rec_.events.empty());
}

// Rows: at `time`, `clip` is asked for; `plays` says whether the limits let it start. Three voices,
// clips of 0.5 s, a cool-down of 0.1 s (0.3 s for "coin").
TEST_F(AudioTest, VoiceLimitAndCoolDownDecideWhatStarts) {
  Audio::SetMaxVoices(3);
  Audio::SetDefaultCoolDown(0.1);
  Audio::SetCoolDown("coin", 0.3);
  struct Row {
    double time;
    const char* clip;
    bool plays;
    const char* why;
  };
  const Row rows[] = {
      {0.00, "hit", true, "first"},
      {0.05, "hit", false, "same clip within its cool-down"},
      {0.10, "hit", true, "the cool-down is over (2 voices busy)"},
      {0.12, "coin", true, "another clip (3 voices busy)"},
      {0.30, "merge", false, "every voice busy: dropped, not queued"},
      {0.35, "coin", false, "coin's own cool-down of 0.3 s"},
      {0.50, "merge", true, "the first voice fell free at 0.5 s"},
      {0.55, "merge", false, "merge cools down"},
      {0.70, "coin", true, "the voice started at 0.1 s fell free, coin cooled down"},
  };
  for (const Row& r : rows) {
    rec_.now = r.time;
    EXPECT_EQ(Audio::PlayEffect(r.clip, 1, r.time), r.plays)
        << r.time << " " << r.clip << ": " << r.why;
  }
  std::vector<std::string> started;
  for (const auto& e : rec_.events) started.push_back(e.what);
  EXPECT_EQ(started, (std::vector<std::string>{"hit", "hit", "coin", "merge", "coin"}));
  EXPECT_EQ(Audio::BusyVoices(0.7), 2);
  EXPECT_EQ(Audio::BusyVoices(1.3), 0);
}

// A pause holds what sounds: the backend is told once each way, a held effect keeps its voice for
// the time it had left, and a backend set while paused starts held.
TEST_F(AudioTest, APauseHoldsTheVoicesForTheTimeTheyHadLeft) {
  Audio::SetMaxVoices(2);
  Audio::SetDefaultCoolDown(0);
  ASSERT_TRUE(Audio::PlayEffect("hit", 1, 0.0));     // 0.5 s of sound
  Audio::SetPaused(true, 0.2);                       // held with 0.3 s left
  Audio::SetPaused(true, 0.3);                       // already paused: nothing more
  ASSERT_TRUE(Audio::PlayEffect("button", 1, 0.6));  // a click while paused: until 1.1
  EXPECT_EQ(Audio::BusyVoices(1.0), 2) << "the held effect keeps its voice";
  EXPECT_FALSE(Audio::PlayEffect("coin", 1, 1.0));
  Audio::SetPaused(false, 1.2);  // the hit sounds on until 1.5; the click was not held
  EXPECT_EQ(Audio::BusyVoices(1.2), 1);
  EXPECT_EQ(Audio::BusyVoices(1.5), 0);
  EXPECT_TRUE(Audio::PlayEffect("coin", 1, 1.3));
  EXPECT_FALSE(Audio::PlayEffect("merge", 1, 1.45));
  std::vector<std::string> told;
  for (const auto& e : rec_.events) told.push_back(e.what);
  EXPECT_EQ(told, (std::vector<std::string>{"hit", "paused", "button", "resumed", "coin"}));

  Audio::SetPaused(true, 2);
  test::RecordingAudio other;
  Audio::SetBackend(&other);
  ASSERT_EQ(other.events.size(), 1u);
  EXPECT_EQ(other.events[0].what, "paused");
  EXPECT_TRUE(Audio::paused());
}

}  // namespace
}  // namespace engine
