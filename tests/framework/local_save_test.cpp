// LocalSave over a temporary save: the bool and enum-key encodings, the JSON list and map
// wrappers, and values surviving a restart.
#include "framework/local_save.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "battle/bomb_info.h"
#include "battle/sword_info.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "meta/task_type.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::Store;

TEST(LocalSave, BoolIsTrueExactlyWhenTheStoredIntIsOne) {
  engine::test::TempStore save;
  LocalSave::SetBool("yes", true);
  LocalSave::SetBool("no", false);
  EXPECT_EQ(LocalSave::GetInt("yes", -1), 1);
  EXPECT_EQ(LocalSave::GetInt("no", -1), 0);
  struct Case {
    const char* key;
    int stored;
    bool expected;
  } cases[] = {{"one", 1, true}, {"two", 2, false}, {"zero", 0, false}, {"minus", -1, false}};
  for (const Case& c : cases) {
    LocalSave::SetInt(c.key, c.stored);
    EXPECT_EQ(LocalSave::GetBool(c.key, !c.expected), c.expected) << c.key;
  }
  // An absent key, or one holding another kind, gives the default.
  LocalSave::SetString("text", "1");
  for (const char* key : {"absent", "text"}) {
    EXPECT_TRUE(LocalSave::GetBool(key, true)) << key;
    EXPECT_FALSE(LocalSave::GetBool(key, false)) << key;
  }
  // The models that write flags straight into the store read the same way.
  Store::Active().SetInt("SaveUnlockFloor_1", 1);
  EXPECT_TRUE(LocalSave::GetBool("SaveUnlockFloor_1", false));

  save.Reopen();
  EXPECT_TRUE(LocalSave::GetBool("yes", false));
  EXPECT_FALSE(LocalSave::GetBool("no", true));
  EXPECT_FALSE(LocalSave::GetBool("two", true));
}

TEST(LocalSave, EnumerationValueUsesItsMemberNameAsTheKey) {
  engine::test::TempStore save;
  LocalSave::SetInt(TaskType::BestScore, 120);
  EXPECT_EQ(LocalSave::GetInt("BestScore", 0), 120);
  EXPECT_EQ(LocalSave::GetInt(TaskType::BestScore, 0), 120);
  EXPECT_EQ(LocalSave::GetInt(TaskType::SignInDay, 7), 7);
  LocalSave::SetInt("SignInDay", 3);
  EXPECT_EQ(LocalSave::GetInt(TaskType::SignInDay, 0), 3);
  // A value that is no member is keyed by its number, never by an empty name.
  LocalSave::SetInt(static_cast<TaskType>(42), 5);
  EXPECT_EQ(LocalSave::GetInt("42", 0), 5);
  EXPECT_FALSE(LocalSave::HasKey(""));
}

TEST(LocalSave, ValuesSurviveARestart) {
  engine::test::TempStore save;
  LocalSave::SetInt("SaveArriveWorld", 4);
  LocalSave::SetFloat("Money", 1234.5f);
  LocalSave::SetFloat("SavePlayerHp", 0.1f);
  LocalSave::SetString("LastSignedTime", "6/11/2024 12:00:00 AM");
  LocalSave::SetList("SavePlayerWeapons", std::vector<SwordInfo>{SwordInfo(3), SwordInfo(8)});
  save.Reopen();
  EXPECT_EQ(LocalSave::GetInt("SaveArriveWorld", 1), 4);
  EXPECT_EQ(LocalSave::GetFloat("Money", 0), 1234.5f);
  EXPECT_EQ(LocalSave::GetFloat("SavePlayerHp", 0), 0.1f);
  EXPECT_EQ(LocalSave::GetString("LastSignedTime", ""), "6/11/2024 12:00:00 AM");
  EXPECT_EQ(LocalSave::GetList<SwordInfo>("SavePlayerWeapons"),
            (std::vector<SwordInfo>{SwordInfo(3), SwordInfo(8)}));
  EXPECT_EQ(LocalSave::GetInt("absent", 9), 9);
  EXPECT_EQ(LocalSave::GetFloat("absent", 2.5f), 2.5f);
  EXPECT_EQ(LocalSave::GetString("absent", "d"), "d");
}

TEST(LocalSave, NonFiniteFloatKeepsTheLastValue) {
  engine::test::TempStore save;
  LocalSave::SetFloat("Money", 10);
  LogCapture cap;
  LocalSave::SetFloat("Money", std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
  EXPECT_EQ(LocalSave::GetFloat("Money", 0), 10);
}

TEST(LocalSave, ListIsTheTargetArrayOfRecords) {
  engine::test::TempStore save;
  LocalSave::SetList("SavePlayerWeapons", std::vector<SwordInfo>{SwordInfo(1), SwordInfo(20)});
  EXPECT_EQ(LocalSave::GetString("SavePlayerWeapons", ""),
            R"({"target":[{"level":1},{"level":20}]})");
  LocalSave::SetList("SavePlayerBomb", std::vector<BombInfo>{BombInfo(5)});
  EXPECT_EQ(LocalSave::GetString("SavePlayerBomb", ""), R"({"target":[{"level":5}]})");
  EXPECT_EQ(LocalSave::GetList<BombInfo>("SavePlayerBomb"), std::vector<BombInfo>{BombInfo(5)});

  // Empty list: an empty target array, read back as an empty list.
  LocalSave::SetList("SavePlayerBomb", std::vector<BombInfo>{});
  EXPECT_EQ(LocalSave::GetString("SavePlayerBomb", ""), R"({"target":[]})");
  EXPECT_TRUE(LocalSave::GetList<BombInfo>("SavePlayerBomb").empty());

  // Lists of plain values use the same wrapper.
  LocalSave::SetList("ints", std::vector<int>{3, 1, 2});
  EXPECT_EQ(LocalSave::GetString("ints", ""), R"({"target":[3,1,2]})");
  EXPECT_EQ(LocalSave::GetList<int>("ints"), (std::vector<int>{3, 1, 2}));
}

TEST(LocalSave, AbsentOrEmptyListReadsEmptyWithoutComplaint) {
  engine::test::TempStore save;
  LocalSave::SetString("empty", "");
  LogCapture cap;
  EXPECT_TRUE(LocalSave::GetList<SwordInfo>("absent").empty());
  EXPECT_TRUE(LocalSave::GetList<SwordInfo>("empty").empty());
  EXPECT_EQ(cap.Entries().size(), 0u);
}

TEST(LocalSave, BadListTextReadsEmptyAndIsLogged) {
  engine::test::TempStore save;
  const char* texts[] = {
      "not json",
      R"({"target":[{"level":1})",  // cut short
      "{}",
      R"([{"level":1}])",
      R"({"target":5})",
      R"({"target":[{"level":1},7]})",
  };
  for (const char* text : texts) {
    LocalSave::SetString("SavePlayerWeapons", text);
    LogCapture cap;
    EXPECT_TRUE(LocalSave::GetList<SwordInfo>("SavePlayerWeapons").empty()) << text;
    ASSERT_EQ(cap.CountOf(LogLevel::Error), 1u) << text;
    EXPECT_NE(cap.Texts(LogLevel::Error)[0].find("\"SavePlayerWeapons\""), std::string::npos);
  }
  // Plain values of the wrong kind fail the same way.
  LocalSave::SetString("ints", R"({"target":[1,"two"]})");
  LogCapture cap;
  EXPECT_TRUE(LocalSave::GetList<int>("ints").empty());
  EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
}

TEST(LocalSave, DamagedRecordFieldKeepsItsDefault) {
  engine::test::TempStore save;
  LocalSave::SetString("SavePlayerWeapons",
                       R"({"target":[{"level":4},{},{"level":"x"},{"level":1e30},)"
                       R"({"level":99999999999},{"level":6,"extra":true}]})");
  LogCapture cap;
  std::vector<SwordInfo> swords = LocalSave::GetList<SwordInfo>("SavePlayerWeapons");
  EXPECT_EQ(swords, (std::vector<SwordInfo>{SwordInfo(4), SwordInfo(0), SwordInfo(0), SwordInfo(0),
                                            SwordInfo(0), SwordInfo(6)}));
  EXPECT_EQ(cap.Entries().size(), 0u);
}

TEST(LocalSave, MapPairsKeysAndValuesUpToTheShorterArray) {
  engine::test::TempStore save;
  LocalSave::SetMap("map", std::map<std::string, int>{{"a", 1}, {"b", 2}});
  EXPECT_EQ(LocalSave::GetString("map", ""), R"({"keys":["a","b"],"values":[1,2]})");
  EXPECT_EQ((LocalSave::GetMap<std::string, int>("map")),
            (std::map<std::string, int>{{"a", 1}, {"b", 2}}));

  LocalSave::SetString("map", R"({"keys":["a","b","c"],"values":[1,2]})");
  EXPECT_EQ((LocalSave::GetMap<std::string, int>("map")),
            (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
  LocalSave::SetString("map", R"({"keys":[1],"values":[{"level":3},{"level":4}]})");
  EXPECT_EQ((LocalSave::GetMap<int, SwordInfo>("map")),
            (std::map<int, SwordInfo>{{1, SwordInfo(3)}}));
  EXPECT_TRUE((LocalSave::GetMap<int, int>("absent").empty()));

  // A repeated key keeps its first value and is logged; text that is no map reads empty.
  LocalSave::SetString("map", R"({"keys":["a","a"],"values":[1,2]})");
  {
    LogCapture cap;
    EXPECT_EQ((LocalSave::GetMap<std::string, int>("map")), (std::map<std::string, int>{{"a", 1}}));
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u);
  }
  for (const char* text : {"{", R"({"keys":["a"]})", R"({"keys":[1],"values":["x"]})"}) {
    LocalSave::SetString("map", text);
    LogCapture cap;
    EXPECT_TRUE((LocalSave::GetMap<int, int>("map").empty())) << text;
    EXPECT_EQ(cap.CountOf(LogLevel::Error), 1u) << text;
  }
}

TEST(LocalSave, SaveAllCommitsAtOnceAndDeleteAllEmptiesTheSave) {
  engine::test::TempStore save;
  LocalSave::SetInt("Grade", 2);
  EXPECT_TRUE(LocalSave::HasKey("Grade"));
  EXPECT_TRUE(Store::Active().HasPendingChanges());
  LocalSave::SaveAll();
  EXPECT_FALSE(Store::Active().HasPendingChanges());
  LocalSave::DeleteAll();
  EXPECT_FALSE(LocalSave::HasKey("Grade"));
  save.Reopen();
  EXPECT_FALSE(LocalSave::HasKey("Grade"));
}

TEST(LocalSave, WorksOnTheInMemoryStoreWithoutAFile) {
  ASSERT_FALSE(Store::Active().IsOpen());
  LocalSave::SetBool("ShowRating", false);
  EXPECT_FALSE(LocalSave::GetBool("ShowRating", true));
  LocalSave::SaveAll();
  EXPECT_FALSE(LocalSave::GetBool("ShowRating", true));
}

}  // namespace
}  // namespace pegstorm
