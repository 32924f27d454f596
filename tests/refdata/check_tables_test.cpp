// `pegstorm --check-tables`: the shipped tables pass, from the assets folder or their own; broken
// ones are reported with their table and the line an editor shows, and fail.
#include "refdata/check_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "refdata/ref_floor_data.h"
#include "table_fixture.h"

namespace pegstorm {
namespace {

using CheckTablesTest = testing::TableFixture;

// The report's problem lines (the summary left off), and the summary.
struct Checked {
  // What CheckTables returned: 0 when the tables pass, 1 when there is a problem.
  int status;
  // In the order of the report, which is not sorted by line number.
  std::vector<std::string> problems;
  std::string summary;
};
// Runs the checker into a string and splits that into lines. The last line is taken as the summary
// and removed from the problems, so a passing run leaves problems empty.
Checked Check(const std::filesystem::path& dir) {
  std::ostringstream out;
  Checked c;
  c.status = CheckTables(dir, out);
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) c.problems.push_back(line);
  // An empty report has no last line, and back() on an empty vector is undefined.
  if (!c.problems.empty()) {
    c.summary = c.problems.back();
    c.problems.pop_back();
  }
  return c;
}

TEST_F(CheckTablesTest, ShippedTablesHaveNoErrorsFromTheAssetsOrTheirOwnFolder) {
  const char* assets = std::getenv("PEGSTORM_ASSETS");
  // Stops here if the variable is unset, because a path cannot be built from a null pointer.
  ASSERT_NE(assets, nullptr);
  // CheckTables takes either the assets folder or the refdata folder inside it, and both must give
  // the same result.
  for (const auto& dir :
       {std::filesystem::path(assets), std::filesystem::path(assets) / "refdata"}) {
    const Checked c = Check(dir);
    EXPECT_EQ(c.status, 0) << dir;
    EXPECT_EQ(c.problems, std::vector<std::string>{}) << dir;
    // rfind with position 0 can match only at the start, so this asks whether the summary begins
    // with "8 tables, ".
    EXPECT_EQ(c.summary.rfind("8 tables, ", 0), 0u) << c.summary;
    // The leading space matters: without it "10 errors" would match too.
    EXPECT_NE(c.summary.find(" 0 errors"), std::string::npos) << c.summary;
  }
  // the run leaves nothing behind
  EXPECT_TRUE(RefFloorData::cacheMap.empty());
  // The checker may point the resources at the folder it is given, but the fixture's root must be
  // in force again afterwards, as the tests that follow depend on it.
  EXPECT_EQ(engine::Resources::Root(), Root());
}

// Calls CheckTables directly and compares the whole output, because here the message is the only
// line and no summary follows it.
TEST_F(CheckTablesTest, AFolderThatIsMissingOrHoldsNoTableIsNamed) {
  std::ostringstream out;
  EXPECT_EQ(CheckTables(Root() / "nowhere", out), 1);
  EXPECT_EQ(out.str(), "check-tables: " + (Root() / "nowhere").string() + " does not exist\n");
  // Drops the first message; otherwise the second comparison would see both.
  out.str("");
  EXPECT_EQ(CheckTables(Root(), out), 1);  // an assets folder whose refdata/ is empty
  EXPECT_EQ(out.str(), "check-tables: " + (Root() / "refdata").string() +
                           " holds no table (shop.txt, units.txt, floordata.txt, ...)\n");
}

// A small board that passes, and the slips a designer makes in it: each case replaces one
// table and lists every line the report must hold.
class CheckTablesCases : public CheckTablesTest {
 protected:
  std::map<std::string, std::string> base = {
      {"shop", "d\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\tx\n"},
      {"units", "d\nUnitsID\tPart\n0\tK\n1\tM\n"},
      {"pinballmouthdata", "d\nIndex\tCreactSpeed\tUnlockMoney\tUnlockUnit\n1\t4\t0\t0\n"},
      {"eventsquaredata",
       "d\nIndex\tEventType\tEventMul\tUnlockMoney\tUnlockUnit\n1\tSword\t1\t0\t0\n"
       "2\tBomb\t2\t0\t0\n"},
      {"floordata",
       "d\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n"
       "2\tEvennumber\t0\t0\n3\tOddnumber\t100\t0\n"},
      {"pilldata",
       "d\nIndex\tPillId\tFloorId\tUnlockMoney\tUnlockUnit\n1\t1\t1\t0\t0\n2\t2\t1\t0\t0\n"
       "3\t3\t1\t0\t0\n4\t4\t1\t0\t0\n5\t1\t2\t0\t0\n6\t2\t2\t0\t0\n"},
      {"creactball",
       "d\nLevel\tMoney\tUnit\n0\t1\t0\n1\t2\t0\n2\t3\t0\n3\t4\t0\n4\t5\t0\n5\t6\t0\n6\t7\t0\n"
       "7\t8\t0\n"},
      {"offlineearnings",
       "d\nId\tFactor\tCapHours\tMinAwaySeconds\tIncomeWindowSeconds\n1\t0.5\t8\t60\t300\n"},
  };
  // Writes all the tables on every call, so nothing of an earlier case's replacement stays. A name
  // that is not in base, such as the empty one, replaces nothing and checks the base as it is.
  Checked CheckWith(const std::string& table, const std::string& text) {
    for (const auto& [name, t] : base) Write(name, name == table ? text : t);
    return Check(Root());
  }
};

TEST_F(CheckTablesCases, TheSmallBoardPasses) {
  const Checked c = CheckWith("", "");
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.problems, std::vector<std::string>{});
  // The 24 rows are 1 shop, 2 units, 1 launcher, 2 event, 3 floor, 6 slot, 8 ball level and 1
  // offline earnings row; descriptions and column names are not counted.
  EXPECT_EQ(c.summary, "8 tables, 24 rows, 0 errors");
}

// Each case expects its exact list of problems, so an additional line fails it just as a missing
// one does.
TEST_F(CheckTablesCases, SlipsAreReportedWithTheirTableAndEditorLine) {
  struct Case {
    const char* what;
    // The table to replace and its new content. An empty text does not mean an empty table: it
    // marks the case whose file is removed.
    std::string table, text;
    std::vector<std::string> problems;
  };
  const std::vector<Case> cases = {
      {"an unknown enumeration value, after a blank line and an empty one",
       "eventsquaredata",
       "d\nIndex\tEventType\tEventMul\tUnlockMoney\tUnlockUnit\n1\tSword\t1\t0\t0\n\n  \n"
       "2\tLaser\t1\t0\t0\n",
       {"eventsquaredata line 6: 字段名EventType:填写错误 PlayetAttactEventType枚举不存在Laser"
        "这个值, 将返回一个默认值"}},
      {"a repeated first cell and a row of one cell",
       "floordata",
       "d\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n\n"
       "2\tEvennumber\t0\t0\n2\tOddnumber\t0\t0\nx\n3\tOddnumber\t100\t0\n",
       {"floordata line 6: An item with the same key has already been added. floordata : 键:2 , "
        "行:5",
        "floordata line 7: 这是一个空行,表:floordata , 行:6"}},
      {"a missing enumeration column drops the row",
       "floordata",
       "d\nIndex\tUnlockMoney\tUnlockUnit\n1\t0\t0\n2\t0\t0\n3\t100\t0\n",
       {"floordata line 3: 表\"RefFloorData\"：第3行第PillCountType列数据填写错误: ",
        "floordata line 3: RefFloorData: column \"PillCountType\" is missing, so no "
        "FloorCountType can be read",
        "floordata line 3: floordata表第3行解析错误 字段填写错误或是枚举不存在或是存在空行",
        "floordata line 4: 表\"RefFloorData\"：第4行第PillCountType列数据填写错误: ",
        "floordata line 4: RefFloorData: column \"PillCountType\" is missing, so no "
        "FloorCountType can be read",
        "floordata line 4: floordata表第4行解析错误 字段填写错误或是枚举不存在或是存在空行",
        "floordata line 5: 表\"RefFloorData\"：第5行第PillCountType列数据填写错误: ",
        "floordata line 5: RefFloorData: column \"PillCountType\" is missing, so no "
        "FloorCountType can be read",
        "floordata line 5: floordata表第5行解析错误 字段填写错误或是枚举不存在或是存在空行",
        "floordata: floor 1 is missing", "floordata: floor 2 is missing",
        "floordata: floor 3 is missing",
        "pilldata line 3: slot 1 is on floor 1, which floordata does not have",
        "pilldata line 4: slot 2 is on floor 1, which floordata does not have",
        "pilldata line 5: slot 3 is on floor 1, which floordata does not have",
        "pilldata line 6: slot 4 is on floor 1, which floordata does not have",
        "pilldata line 7: slot 1 is on floor 2, which floordata does not have",
        "pilldata line 8: slot 2 is on floor 2, which floordata does not have"}},
      {"text, a fraction and an overflow in whole-number columns",
       "shop",
       "d\nItemId\tUnLockType\tParam\tDesc\n1\tNone\tten\tx\n2\tGold\t1.5\ty\n"
       "3\tTask\t99999999999\tz\n",
       {"shop line 3: Param holds the text \"ten\", not a number (read as 0)",
        "shop line 4: Param 1.5 is not a whole number (read as 0)",
        "shop line 5: Param 99999999999 is out of the range of a whole number (read as 0)"}},
      {"nan, inf, a float overflow and text in float columns",
       "eventsquaredata",
       "d\nIndex\tEventType\tEventMul\tUnlockMoney\tUnlockUnit\n1\tSword\tnan\t0\t0\n"
       "2\tBomb\tinf\t1e39\tlots\n",
       {"eventsquaredata line 3: EventMul is nan, not a number",
        "eventsquaredata line 4: EventMul is inf, an infinite number",
        "eventsquaredata line 4: UnlockMoney 1e39 is out of the range of a float",
        "eventsquaredata line 4: UnlockUnit holds the text \"lots\", not a number (read as 0)"}},
      {"negative prices and a price beyond the float range",
       "floordata",
       "d\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n"
       "2\tEvennumber\t0\t0\n3\tOddnumber\t-100\t0\n4\tEvennumber\t5\t13\n",
       {"floordata line 5: the price UnlockMoney x 1000 ^ UnlockUnit is negative (-100): the "
        "floor is locked until bought, and costs nothing",
        "floordata line 6: the price UnlockMoney x 1000 ^ UnlockUnit is out of the range of a "
        "float (not for sale)"}},
      {"a negative and a text advertisement cool-down (the column is optional)",
       "floordata",
       "d\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\tAdUnlockCd\n1\tOddnumber\t0\t0\n"
       "2\tEvennumber\t0\t0\t-5\n3\tOddnumber\t100\t0\tsoon\n",
       {"floordata line 5: AdUnlockCd holds the text \"soon\", not a number (read as 0)",
        "floordata line 4: AdUnlockCd -5 is negative: the floor's advertisement unlock waits the "
        "default 60 s instead"}},
      {"a negative launcher price",
       "pinballmouthdata",
       "d\nIndex\tCreactSpeed\tUnlockMoney\tUnlockUnit\n1\t4\t-1\t0\n",
       {"pinballmouthdata line 3: the price UnlockMoney x 1000 ^ UnlockUnit is negative (-1): "
        "the launcher is open from the start"}},
      {"no launcher rows",
       "pinballmouthdata",
       "d\nIndex\tCreactSpeed\tUnlockMoney\tUnlockUnit\n",
       {"pinballmouthdata: no launcher rows: no ball ever falls"}},
      {"one units row",
       "units",
       "d\nUnitsID\tPart\n0\tK\n",
       {"units: 1 rows: amounts from a thousand (and from a million) on need their suffix rows"}},
      {"an empty units table",
       "units",
       "d\nUnitsID\tPart\n",
       {"units: 0 rows: amounts from a thousand (and from a million) on need their suffix rows"}},
      {"slots on a missing floor and outside the layout",
       "pilldata",
       "d\nIndex\tPillId\tFloorId\tUnlockMoney\tUnlockUnit\n1\t1\t1\t0\t0\n2\t2\t1\t0\t0\n"
       "3\t3\t1\t0\t0\n4\t4\t1\t0\t0\n5\t1\t2\t0\t0\n6\t2\t2\t0\t0\n7\t5\t2\t0\t0\n"
       "8\t1\t9\t0\t0\n9\t0\t1\t0\t0\n",
       {"pilldata line 9: floor 2 (Evennumber) has slots 1 to 4, not slot 5",
        "pilldata line 10: slot 1 is on floor 9, which floordata does not have",
        "pilldata line 11: floor 1 (Oddnumber) has slots 1 to 5, not slot 0"}},
      {"offline earnings that earn nothing or average nothing",
       "offlineearnings",
       "d\nId\tFactor\tCapHours\tMinAwaySeconds\tIncomeWindowSeconds\n1\t-0.5\t0\t-1\t0\n",
       {"offlineearnings line 3: Factor -0.5 is negative: nothing is earned while away",
        "offlineearnings line 3: CapHours 0 is not above 0: nothing is earned while away",
        "offlineearnings line 3: MinAwaySeconds -1 is negative: read as 0",
        "offlineearnings line 3: IncomeWindowSeconds 0 is not above 0: the recent income "
        "averages the last 300 s instead"}},
      {"offline earnings without the row the game reads",
       "offlineearnings",
       "d\nId\tFactor\tCapHours\tMinAwaySeconds\tIncomeWindowSeconds\n2\t0.5\t8\t60\t300\n",
       {"offlineearnings: row 1 is missing: nothing is earned while away"}},
      {"a missing table file", "creactball", "", {}},  // filled in below: the file is removed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Checked got;
    // A copy, because the case with the removed file builds its list below and the cases are
    // const.
    std::vector<std::string> want = c.problems;
    if (c.text.empty()) {
      // Writes the full base first, so the removed file is the only difference from a board that
      // passes.
      for (const auto& [name, t] : base) Write(name, t);
      std::filesystem::remove(Root() / "refdata" / (c.table + ".txt"));
      got = Check(Root());
      // Put together here because the message holds the test's own folder, which is known only at
      // run time.
      want = {"creactball: no table file (creactball.txt) in " + (Root() / "refdata").string()};
      // With the file gone, each of the levels 0 to 7 is reported as well, which makes 9 problems
      // with the line above.
      for (int level = 0; level <= 7; ++level)
        want.push_back("creactball: level " + std::to_string(level) + " is missing");
    } else {
      got = CheckWith(c.table, c.text);
    }
    // The status is 1 however many problems there are; the number is only in the summary.
    EXPECT_EQ(got.status, 1);
    EXPECT_EQ(got.problems, want);
    // Ties the summary's count to the number of listed lines. The word stays plural for one
    // problem (" 1 errors"), and the leading space keeps a count of 11 from passing as 1.
    EXPECT_NE(got.summary.find(" " + std::to_string(want.size()) + " errors"), std::string::npos)
        << got.summary;
  }
}

}  // namespace
}  // namespace pegstorm
