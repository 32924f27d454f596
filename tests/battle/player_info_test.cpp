// The hero model: derived values, experience and level-up, healing, damage, death and revival,
// the weapon stocks and their stored list encoding, attack balls through the message, the attack
// clock's volley, and values an edited save can hold.

#include <cmath>
#include <limits>
#include <ostream>

#include "battle/player_mgr.h"
#include "framework/local_save.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

// A view that records what the model asks of it and, when told to, holds pickups back.
class RecordingView : public IPlayerView {
 public:
  // Names of the view calls in the order the model made them. Tests compare the whole list, so a
  // missing, extra or reordered call fails them.
  std::vector<std::string> calls;
  // Completion callbacks kept back while holdPickups is set; a test runs them by hand to end a
  // pickup when it chooses.
  std::vector<std::function<void()>> pending;
  bool holdPickups = false;

  void PlayerAnimatorDie() override { calls.push_back("Die"); }
  void PlayerAnimatorRevival() override { calls.push_back("Revival"); }
  void PlayEffect(PlayerEffect e) override {
    // Indexed by the enum's integer value, so the order here has to match PlayerEffect and a new
    // effect needs its name added.
    static const char* names[] = {"parUpgrade", "parHit", "parHeart", "parResurrection"};
    calls.push_back(names[static_cast<int>(e)]);
  }
  void RefHp() override { calls.push_back("RefHp"); }
  void RefBomb() override { calls.push_back("RefBomb"); }
  void RefWeapons() override { calls.push_back("RefWeapons"); }
  void ShowStateText(float value, bool gain, engine::Vector3 offset) override {
    // The sign comes from the gain flag and not from the value, so a blow of 60 is logged as "-60"
    // and a heal of 30 as "+30".
    calls.push_back(engine::Format("{0}{1}", gain ? "+" : "-", engine::FormatGeneral(value)));
    lastOffset = offset;
  }
  void PlayGetItemAnimator(std::function<void()> done, PlayetAttactEventType type) override {
    calls.push_back(engine::Format("Pickup {0}", EnumName(type)));
    if (holdPickups) {
      pending.push_back(std::move(done));
    } else {
      // Ending the pickup at once lets the weapon or healing take effect inside the message that
      // started it.
      done();
    }
  }
  bool PlayAttackBombAnimator(const BombInfo* info, int index) override {
    // A null info is logged as level -1. Nothing is taken from the stock here, so a volley can
    // meet the same weapon at every index.
    calls.push_back(engine::Format("Bomb{0}:{1}", index, info ? info->level : -1));
    return false;
  }
  bool PlayAttackSwordAnimator(const SwordInfo* info, int index) override {
    calls.push_back(engine::Format("Sword{0}:{1}", index, info ? info->level : -1));
    return false;
  }
  engine::Vector3 lastOffset{};
};

// Runs the hero model on the shipped tables. No view is attached unless a test sets one.
class HeroTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    UseShippedTables();
    Build();
    // Messages sent while building are dropped, so the counts in a test cover only what the test
    // itself does.
    Msgs().Clear();
  }
  // Jumps to a level without spending experience. The level has to be set before the derived
  // values are worked out from it.
  void SetLevel(int level) {
    Hero().SetPlayerLevel(level);
    Hero().SetBasisData();
  }
  PlayerMgr& Mgr() { return PlayerMgr::Instance(); }
};

// One row of expected values. In these rows hit points are 100 per level, and the attack count is
// one plus a tenth of the level rounded down, at most 10: level 19 gives 2, level 500 gives 10.
struct DerivedCase {
  int level;
  float hp;
  int attackCount;
  float attcakSpeed;
  float needExp;  // 0: not checked
};
// GoogleTest finds this by argument-dependent lookup and names the level in a failure. It has to
// stay in the namespace of DerivedCase to be found.
void PrintTo(const DerivedCase& c, std::ostream* os) {
  *os << "level " << c.level;
}

class DerivedTest : public HeroTest, public ::testing::WithParamInterface<DerivedCase> {};
TEST_P(DerivedTest, FollowTheLevel) {
  const DerivedCase& c = GetParam();
  SetLevel(c.level);
  EXPECT_EQ(Hero().hp, c.hp);
  EXPECT_EQ(Hero().attackCount, c.attackCount);
  // Intervals such as 2.1 have no exact binary form, so they are compared within a few rounding
  // steps. The hit points are whole numbers and can be compared exactly.
  EXPECT_FLOAT_EQ(Hero().attcakSpeed, c.attcakSpeed);
  if (c.needExp > 0) {
    EXPECT_EQ(Hero().GetUpLevelNeedExp(), c.needExp);
  }
}
// The listed needs fit 10 * level * 2^(level - 1): level 3 gives 10 * 3 * 4 = 120, level 5 gives
// 10 * 5 * 16 = 800. Levels 9 and 10 sit on either side of a step in the attack count, and 90 and
// 500 both show its cap.
INSTANTIATE_TEST_SUITE_P(
    Levels, DerivedTest,
    ::testing::Values(DerivedCase{1, 100, 1, 2.5f, 10}, DerivedCase{2, 200, 1, 2.5f, 40},
                      DerivedCase{3, 300, 1, 2.5f, 120}, DerivedCase{4, 400, 1, 2.5f, 320},
                      DerivedCase{5, 500, 1, 2.5f, 800}, DerivedCase{7, 700, 1, 2.5f, 0},
                      DerivedCase{9, 900, 1, 2.5f, 0}, DerivedCase{10, 1000, 2, 2.5f, 0},
                      DerivedCase{11, 1100, 2, 2.5f, 0}, DerivedCase{19, 1900, 2, 2.1f, 0},
                      DerivedCase{21, 2100, 3, 2.0f, 0}, DerivedCase{31, 3100, 4, 1.5f, 0},
                      DerivedCase{90, 9000, 10, 1.5f, 0}, DerivedCase{500, 50000, 10, 1.5f, 0}));

TEST_F(HeroTest, FreshHeroIsLevelOneWithFullHitPoints) {
  EXPECT_EQ(Hero().PlayerLevel(), 1);
  EXPECT_EQ(Hero().CurrentHp(), 100);
  EXPECT_FALSE(Hero().PlayerIsDie());
  EXPECT_TRUE(Hero().WeaponsList().empty());
  EXPECT_EQ(Mgr().GetUpLevelNeedExp(), 10);
}

TEST_F(HeroTest, ExperienceRaisesAtMostOneLevelPerGainAndKeepsTheSurplus) {
  Hero().SetPlayerExp(9);
  // 9 + 15 = 24 pays the 10 that level 1 needs and leaves 14. The new level also fills the hit
  // points to 200.
  Mgr().PlayerGetExp(15);
  EXPECT_EQ(Hero().PlayerLevel(), 2);
  EXPECT_EQ(Hero().PlayerExp(), 14);
  EXPECT_EQ(Hero().CurrentHp(), 200);
  // Read straight from the store, with defaults that differ from the expected values, so a key
  // that was never written fails too.
  EXPECT_EQ(Save().GetInt("SavePlayerLevelName", 0), 2);
  EXPECT_EQ(Save().GetFloat("SavePlayerExpName", -1), 14);
  // The message carries the new level and the part of the next need already gained, 14 / 40 =
  // 0.35, not the raw experience.
  EXPECT_EQ(Msgs().Args(SendType::ExpChange).back(),
            (std::vector<std::string>{"2", engine::FormatGeneral(14.0f / 40.0f)}));
  Mgr().PlayerGetExp(25);
  EXPECT_EQ(Hero().PlayerLevel(), 2) << "39 of 40";
  // Meeting the need exactly is enough: 39 + 1 = 40 levels up and leaves nothing over.
  Mgr().PlayerGetExp(1);
  EXPECT_EQ(Hero().PlayerLevel(), 3);
  EXPECT_EQ(Hero().PlayerExp(), 0);
  // a huge gain raises one level only
  Mgr().PlayerGetExp(1e6f);
  EXPECT_EQ(Hero().PlayerLevel(), 4);
  // Level 3 takes its 120 and the rest stays, although it is far more than the 320 that level 4
  // needs.
  EXPECT_EQ(Hero().PlayerExp(), 1e6f - 120);
}

TEST_F(HeroTest, LevelUpWhileDeadIsARevival) {
  RecordingView view;
  Mgr().SetPlayerView(&view);
  Mgr().Hit(500);
  ASSERT_TRUE(Hero().PlayerIsDie());
  // The blow's own messages and view calls are cleared, so the checks below see only what the
  // level-up causes.
  Msgs().Clear();
  view.calls.clear();
  Mgr().PlayerGetExp(10);
  EXPECT_FALSE(Hero().PlayerIsDie());
  EXPECT_EQ(Hero().CurrentHp(), 200);
  // the board's squares and the hero's pose hear of it as of any revival
  EXPECT_EQ(Msgs().Count(SendType::PlayerRevival), 1);
  // The revival is shown before the upgrade effect, and the label is refreshed between them.
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"Revival", "parResurrection", "RefHp", "parUpgrade"}));
  // a living hero's level-up is no revival
  Msgs().Clear();
  // The first level-up used all 10 points, so the full 40 of level 2 is needed here.
  Mgr().PlayerGetExp(40);
  EXPECT_EQ(Hero().PlayerLevel(), 3);
  EXPECT_EQ(Msgs().Count(SendType::PlayerRevival), 0);
  // The view lives on this test's stack, so the manager has to let go of it before the test
  // returns.
  Mgr().SetPlayerView(nullptr);
}

TEST_F(HeroTest, DamageKillsOnceAndHealingToFullRevives) {
  RecordingView view;
  Mgr().SetPlayerView(&view);
  Mgr().Hit(60);
  EXPECT_EQ(Hero().CurrentHp(), 40);
  // 40 - 70 stops at 0 instead of going negative.
  Mgr().Hit(70);
  EXPECT_EQ(Hero().CurrentHp(), 0);
  EXPECT_TRUE(Hero().PlayerIsDie());
  EXPECT_TRUE(LocalSave::GetBool("SavePlayerDieState", false));
  Mgr().Hit(10);  // after death: nothing lower, the text and effect still play
  EXPECT_EQ(Msgs().Count(SendType::PlayerDie), 1);
  // The killing blow reports the death before its damage text, and the text shows the whole 70
  // although only 40 points were left.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"-60", "parHit", "RefHp", "Die", "-70", "parHit",
                                                  "RefHp", "-10", "parHit", "RefHp"}));
  view.calls.clear();
  Hero().Heart(30);
  EXPECT_TRUE(Hero().PlayerIsDie()) << "30 of 100";
  EXPECT_EQ(Hero().CurrentHp(), 30);
  // 30 + 500 is cut to 100, and reaching full is what ends the death. The text still shows the
  // uncut +500, and the log has the resurrection effect in place of the heart effect.
  Hero().Heart(500);
  EXPECT_FALSE(Hero().PlayerIsDie());
  EXPECT_EQ(Hero().CurrentHp(), 100) << "capped";
  EXPECT_EQ(Msgs().Count(SendType::PlayerRevival), 1);
  EXPECT_EQ(view.calls,
            (std::vector<std::string>{"parHeart", "+30", "Revival", "parResurrection", "+500"}));
  // x and y are held only to a range, while z must be exactly -0.5.
  EXPECT_GE(view.lastOffset.x, -0.5f);
  EXPECT_LE(view.lastOffset.x, 0.5f);
  EXPECT_GE(view.lastOffset.y, 0.0f);
  EXPECT_LE(view.lastOffset.y, 1.0f);
  EXPECT_EQ(view.lastOffset.z, -0.5f);
  Mgr().SetPlayerView(nullptr);
}

TEST_F(HeroTest, DeadHeroStaysDeadAcrossARestart) {
  Mgr().Hit(1000);
  // The hero is read back from the save, so both the death and the zero hit points must have been
  // stored; a refill here would undo the death.
  Restart();
  EXPECT_TRUE(Hero().PlayerIsDie());
  EXPECT_EQ(Hero().CurrentHp(), 0);
}

TEST_F(HeroTest, AttackBallsBecomeWeaponsOrHealing) {
  // Leaves room for the healing below: 50 + 20 + 20 = 90 stays under the cap of 100, so both heals
  // show in the total.
  Mgr().Hit(50);
  Send::SendMsg(SendType::CreactBattleSkill, 7, PlayetAttactEventType::Sword);
  Send::SendMsg(SendType::CreactBattleSkill, 9, PlayetAttactEventType::Bomb);
  Send::SendMsg(SendType::CreactBattleSkill, 20, PlayetAttactEventType::Heart);
  Send::SendMsg(SendType::CreactBattleSkill, 20, PlayetAttactEventType::Resurrection);
  // A type outside the handled ones changes neither the stocks nor the hit points.
  Send::SendMsg(SendType::CreactBattleSkill, 20, static_cast<PlayetAttactEventType>(9));
  ASSERT_EQ(Hero().WeaponsList().size(), 1u);
  EXPECT_EQ(Hero().WeaponsList()[0].level, 7);
  ASSERT_EQ(Hero().BombList().size(), 1u);
  EXPECT_EQ(Hero().BombList()[0].level, 9);
  EXPECT_EQ(Hero().CurrentHp(), 90);
  // The stored form is an object whose "target" array holds one entry per weapon. Saves already
  // written use this shape, so changing it would break reading them.
  EXPECT_EQ(Save().GetString("SavePlayerWeapons", ""), R"({"target":[{"level":7}]})");
  EXPECT_EQ(Save().GetString("SavePlayerBomb", ""), R"({"target":[{"level":9}]})");
}

TEST_F(HeroTest, WithAViewTheWeaponJoinsTheStockWhenThePickupEnds) {
  RecordingView view;
  view.holdPickups = true;
  Mgr().SetPlayerView(&view);
  Send::SendMsg(SendType::CreactBattleSkill, 4, PlayetAttactEventType::Sword);
  EXPECT_TRUE(Hero().WeaponsList().empty());
  ASSERT_EQ(view.pending.size(), 1u);
  // Running the callback stands for the end of the pickup; until then the weapon is in no stock.
  view.pending[0]();
  EXPECT_EQ(Hero().WeaponsList().size(), 1u);
  Mgr().SetPlayerView(nullptr);
}

TEST_F(HeroTest, StocksHoldNinetyNineAndDropTheRest) {
  // Levels 0 to 99 are offered. The hundredth finds the stock full and is dropped, so the last one
  // kept is level 98.
  for (int i = 0; i < 100; ++i) Hero().GetItemInfo(i, PlayetAttactEventType::Sword);
  EXPECT_EQ(Hero().WeaponsList().size(), 99u);
  EXPECT_EQ(Hero().WeaponsList().back().level, 98);
  Restart();
  EXPECT_EQ(Hero().WeaponsList().size(), 99u);
  EXPECT_EQ(Hero().AttackSword()->level, 0) << "oldest first";
  // AttackSword only hands out the oldest weapon; it stays in the stock until RemWeaper takes it
  // out.
  Hero().RemWeaper(Hero().AttackSword());
  EXPECT_EQ(Hero().AttackSword()->level, 1);
  // The removal has to reach the save as well, or the used weapon would come back here.
  Restart();
  EXPECT_EQ(Hero().WeaponsList().size(), 98u);
}

TEST_F(HeroTest, VolleyThrowsBombsFirstOnTheClock) {
  RecordingView view;
  Mgr().SetPlayerView(&view);
  SetLevel(10);  // two per volley, 2.5 s
  for (int i = 1; i <= 3; ++i) Hero().GetItemInfo(i, PlayetAttactEventType::Bomb);
  for (int i = 1; i <= 5; ++i) Hero().GetItemInfo(10 + i, PlayetAttactEventType::Sword);
  // Two frames of 1 s leave the clock at 2 s, short of the 2.5 s interval.
  Step(1.0f, 2);
  EXPECT_TRUE(view.calls.empty());
  Step(0.5f);
  // Both throws show level 1 because this view removes nothing. Swords are in stock too, but the
  // bombs take both places, and the counter is refreshed once per volley.
  EXPECT_EQ(view.calls, (std::vector<std::string>{"Bomb1:1", "Bomb2:1", "RefBomb"}));
  EXPECT_EQ(Mgr().playerAttackTime, 0);
  // with the boost the clock runs at twice the frame time
  view.calls.clear();
  AdMgr::Instance().StartDoubleCreactBallSpeed();
  // 1.25 s counts as 2.5 s, just enough for one more volley of two throws and a refresh.
  Step(1.25f);
  EXPECT_EQ(view.calls.size(), 3u);
  // dead: no volley, the clock keeps running
  view.calls.clear();
  Mgr().Hit(1e6f);
  // The killing blow logs its own calls, which would hide whether a volley follows.
  view.calls.clear();
  Step(2.0f);
  EXPECT_TRUE(view.calls.empty());
  // the gate closed: no volley either
  Hero().Heart(1e6f);
  // The hero is alive again, and at the doubled rate the 2 s step counts as 4 s, past the
  // interval, so the clock does not explain an empty log.
  Mgr().SetCreactEnemyGate([] { return false; });
  view.calls.clear();
  Step(2.0f);
  EXPECT_TRUE(view.calls.empty());
  Mgr().SetPlayerView(nullptr);
}

TEST_F(HeroTest, EditedSaveValuesAreReadBackIntoRange) {
  // level 0 would make the need 0 (a percentage of a zero need); NaN is never stored
  Save().SetInt("SavePlayerLevelName", 0);
  Save().SetFloat("SavePlayerExpName", -5);
  Save().SetFloat("SavePlayerHp", 1e9f);
  Save().SetString("SavePlayerWeapons", "{not json");
  Save().SetString("SavePlayerBomb", R"({"target":[{"level":3},{"level":"x"}]})");
  // Only warnings from reading the save back should count below.
  log.Clear();
  Restart();
  EXPECT_EQ(Hero().PlayerLevel(), 1);
  EXPECT_EQ(Hero().PlayerExp(), 0);
  EXPECT_EQ(Hero().CurrentHp(), 100);
  EXPECT_TRUE(Hero().WeaponsList().empty());
  // An entry with an unreadable level still counts as a bomb, while text that is not JSON gives an
  // empty stock.
  EXPECT_EQ(Hero().BombList().size(), 2u);
  EXPECT_TRUE(std::isfinite(Mgr().GetUpLevelNeedExpPercentage()));
  EXPECT_GE(log.CountOf(engine::LogLevel::Warning), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "SavePlayerLevelName: stored 0 is below 1, read as 1"));
}

TEST_F(HeroTest, ExperiencePastTheFloatRangeHoldsAtTheLargestValue) {
  // By the pattern of the lower levels the need is about 1.6e63, far above the largest float of
  // about 3.4e38, so it becomes infinity.
  SetLevel(200);  // the need is past the float range: never reached, the part stays finite
  EXPECT_EQ(Hero().GetUpLevelNeedExp(), std::numeric_limits<float>::infinity());
  Mgr().PlayerGetExp(std::numeric_limits<float>::max());
  // The second gain would push the sum to infinity. Infinity over an infinite need is NaN, while
  // the largest float over infinity is 0.
  Mgr().PlayerGetExp(std::numeric_limits<float>::max());
  EXPECT_EQ(Hero().PlayerLevel(), 200);
  EXPECT_EQ(Hero().PlayerExp(), std::numeric_limits<float>::max());
  EXPECT_EQ(Save().GetFloat("SavePlayerExpName", 0), std::numeric_limits<float>::max());
  EXPECT_EQ(Mgr().GetUpLevelNeedExpPercentage(), 0.0f);
}

}  // namespace
}  // namespace pegstorm::testing
