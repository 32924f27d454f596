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

// A record a player edited is read into its range, each damaged field with a warning that names
// the list's key; the rest of the list stays.
TEST(LocalSave, DamagedRecordFieldIsReadIntoItsRangeWithAWarning) {
  engine::test::TempStore save;
  struct Case {
    const char* element;
    int level;
    const char* found;  // nullptr: no warning
  } cases[] = {
      {R"({"level":4})", 4, nullptr},
      {R"({"level":0})", 0, nullptr},
      {R"({"level":6,"extra":true})", 6, nullptr},
      {R"({})", 0, "nothing"},
      {R"({"level":"a"})", 0, "\"a\""},
      {R"({"level":-5})", 0, "-5"},
      {R"({"level":2.5})", 2, "2.5"},
      {R"({"level":1e300})", std::numeric_limits<int>::max(), "1e+300"},
      {R"({"level":99999999999})", std::numeric_limits<int>::max(), "99999999999"},
      {R"({"level":null})", 0, "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    LocalSave::SetString("SavePlayerWeapons", std::string(R"({"target":[)") + c.element + "]}");
    LogCapture cap;
    std::vector<SwordInfo> swords = LocalSave::GetList<SwordInfo>("SavePlayerWeapons");
    EXPECT_EQ(swords, std::vector<SwordInfo>{SwordInfo(c.level)});
    if (!c.found) {
      EXPECT_EQ(cap.Entries().size(), 0u);
      continue;
    }
    EXPECT_TRUE(cap.Contains(LogLevel::Warning,
                             std::string("LocalSave: an element of the list under key "
                                         "\"SavePlayerWeapons\" holds ") +
                                 c.found + " in \"level\"; read as " + std::to_string(c.level)))
        << (cap.Entries().empty() ? "" : cap.Entries()[0].text);
  }
  // One damaged element leaves the others as they are.
  LocalSave::SetString("SavePlayerBomb", R"({"target":[{"level":3},{"level":"x"},{"level":8}]})");
  EXPECT_EQ(LocalSave::GetList<BombInfo>("SavePlayerBomb"),
            (std::vector<BombInfo>{BombInfo(3), BombInfo(0), BombInfo(8)}));
}

// Values of another kind than the game stores under the key (Money as an int, a list as an int)
// read as the default, with a warning that names the key, once per key; a flag other than 0 or 1
// reads false with a warning.
TEST(LocalSave, ValuesOfTheWrongKindAreReportedByKey) {
  engine::test::TempStore save;
  LocalSave::SetInt("Money", 500);
  LocalSave::SetInt("SavePlayerWeapons", 3);
  LocalSave::SetInt("SaveUnlockFloor_3", 2);
  LogCapture cap;
  EXPECT_EQ(LocalSave::GetFloat("Money", 0), 0.0f);
  EXPECT_EQ(LocalSave::GetFloat("Money", 0), 0.0f);
  EXPECT_TRUE(LocalSave::GetList<SwordInfo>("SavePlayerWeapons").empty());
  EXPECT_FALSE(LocalSave::GetBool("SaveUnlockFloor_3", true));
  EXPECT_EQ(
      cap.Texts(LogLevel::Warning),
      (std::vector<std::string>{
          "Store: key \"Money\" holds an int, read as a float: the default 0 is used",
          "Store: key \"SavePlayerWeapons\" holds an int, read as a string: the default \"\" "
          "is used",
          "LocalSave: the flag under key \"SaveUnlockFloor_3\" holds 2, not 1 or 0; read as 0 "
          "(false)"}));
  // Written again in its own kind, the key reads as written and a later mismatch is told again.
  LocalSave::SetFloat("Money", 2.5f);
  EXPECT_EQ(LocalSave::GetFloat("Money", 0), 2.5f);
  EXPECT_EQ(LocalSave::GetInt("Money", 7), 7);
  EXPECT_EQ(cap.CountOf(LogLevel::Warning), 4u);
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
