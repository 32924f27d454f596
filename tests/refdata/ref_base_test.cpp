// The column readers: defaults, logs, enumerations, and rows that cannot be built.
#include "refdata/ref_base.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "pinball/model/floor_count_type.h"
#include "pinball/model/playet_attact_event_type.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_row.h"

namespace pegstorm {
namespace {

using engine::LogLevel;

// A row of every reader kind.
class RefProbe : public RefRow<RefProbe, int> {
 public:
  static constexpr std::string_view kTypeName = "RefProbe";
  static constexpr std::string_view kFirstKeyName = "Id";
  // Each starting value differs from what a reader gives for an empty cell (0, 0.0, false, "",
  // Oddnumber), so a default seen in a test was written by the reader and is not a member left
  // untouched.
  int Id = -1;
  int Count = -1;
  float Rate = -1;
  bool Flag = true;
  std::string Name = "unset";
  FloorCountType Layout = FloorCountType::Evennumber;

  void LoadByLine(const TableRow& value, int line_) override {
    // The Get calls below receive nothing but a column name, so the base class has to be given the
    // row and its line before the first of them.
    RefBase::LoadByLine(value, line_);
    Id = GetInt("Id");
    // Layout is read before Count on purpose for the tests: when its column is missing the row
    // ends here, and no later column adds a log. Moving it down changes the expected errors of the
    // missing-enumeration test.
    Layout = GetEnum<FloorCountType>("Layout");
    Count = GetInt("Count");
    Rate = GetFloat("Rate");
    Flag = GetBool("Flag");
    Name = GetString("Name");
  }
};

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEchoToStderr(false); }
  // cacheMap is static and outlives the fixture, so rows would otherwise carry over into the next
  // test.
  void TearDown() override { RefProbe::cacheMap.Clear(); }
  void Load(std::string_view text) {
    D2TableMgr::LoadByTable(RefProbe::cacheMap, D2TableMgr::LoadTableByText("probe", text, 2, 3));
  }
  std::vector<std::string> Errors() const { return log.Texts(LogLevel::Error); }
  engine::LogCapture log;
};

// Cells are found by column name, not position: Layout is the last column but the second one read.
// Spaces around a cell, letter case in booleans and a thousands comma are accepted, so " TRUE " is
// true and "1,000.5" is 1000.5.
TEST_F(ReaderTest, PresentCellsParse) {
  Load("d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t-42\t1,000.5\t TRUE \tBall 2\tevenNUMBER\n");
  const RefProbe* r = RefProbe::GetRef(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count, -42);
  EXPECT_FLOAT_EQ(r->Rate, 1000.5f);
  EXPECT_TRUE(r->Flag);
  EXPECT_EQ(r->Name, "Ball 2");
  EXPECT_EQ(r->Layout, FloorCountType::Evennumber);  // case is ignored
  EXPECT_EQ(r->line, 3);
  EXPECT_TRUE(Errors().empty());
}

// The row has two cells under six headings. A cell absent from a column that exists is silent,
// even for the enumeration, which falls to Oddnumber; a column that is absent altogether logs.
TEST_F(ReaderTest, ShortRowGivesDefaultsWithoutLogs) {
  Load("d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t5\n");
  const RefProbe* r = RefProbe::GetRef(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count, 5);
  EXPECT_EQ(r->Rate, 0.0f);
  EXPECT_FALSE(r->Flag);
  EXPECT_EQ(r->Name, "");
  EXPECT_EQ(r->Layout, FloorCountType::Oddnumber);
  EXPECT_TRUE(Errors().empty());
}

// GetInt and GetFloat turn "abc" into 0 without a log, whereas ParseValue, tested at the end, logs
// such text and returns nothing.
TEST_F(ReaderTest, NumbersThatAreNotNumbersReadZeroSilently) {
  Load("d\nId\tCount\tRate\tFlag\tName\tLayout\n1\tabc\tabc\tfalse\tx\tOddnumber\n");
  const RefProbe* r = RefProbe::GetRef(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count, 0);
  EXPECT_EQ(r->Rate, 0.0f);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ReaderTest, MissingColumnsLogAndReadDefaults) {
  // No Count, Rate, Flag or Name column; the key column Id comes first.
  Load("d\nId\tLayout\n1\tOddnumber\n");
  const RefProbe* r = RefProbe::GetRef(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Count, 0);
  EXPECT_EQ(r->Name, "");
  // One error per missing column, in the order LoadByLine reads them. Nothing follows the colon
  // because there is no cell to quote, and the row itself is kept.
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "表\"RefProbe\"：第3行第Count列数据填写错误: ",
                          "表\"RefProbe\"：第3行第Rate列数据填写错误: ",
                          "表\"RefProbe\"：第3行第Flag列数据填写错误: ",
                          "表\"RefProbe\"：第3行第Name列数据填写错误: ",
                      }));
}

TEST_F(ReaderTest, BoolOtherThanTrueOrFalseLogsTheCell) {
  Load("d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t0\t0\tyes\tx\tOddnumber\n");
  EXPECT_FALSE(RefProbe::GetRef(1)->Flag);
  EXPECT_EQ(Errors(), std::vector<std::string>{"表\"RefProbe\"：第3行第Flag列数据填写错误: yes"});
}

// A bad name in an existing column keeps the row and costs one log; a missing enumeration column
// drops the row instead.
TEST_F(ReaderTest, UnknownEnumNameGivesMemberZeroAfterItsLog) {
  Load("d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t0\t0\tfalse\tx\tTriangle\n");
  EXPECT_EQ(RefProbe::GetRef(1)->Layout, FloorCountType::Oddnumber);
  EXPECT_EQ(Errors(), std::vector<std::string>{
                          "字段名Layout:填写错误 FloorCountType枚举不存在Triangle这个值, "
                          "将返回一个默认值"});
}

TEST_F(ReaderTest, MissingEnumColumnDropsTheRowAndLoadingGoesOn) {
  // The table has no Layout column: every row is dropped, each with the reader's log, the
  // failure and the row error. The missing Name column read after it logs nothing.
  Load("d\nId\tCount\tRate\tFlag\n1\t0\t0\tfalse\n2\t0\t0\tfalse\n");
  EXPECT_TRUE(RefProbe::cacheMap.empty());
  const std::string failure =
      "RefProbe: column \"Layout\" is missing, so no FloorCountType can be read";
  EXPECT_EQ(Errors(), (std::vector<std::string>{
                          "表\"RefProbe\"：第3行第Layout列数据填写错误: ",
                          failure,
                          "probe表第3行解析错误 字段填写错误或是枚举不存在或是存在空行",
                          "表\"RefProbe\"：第4行第Layout列数据填写错误: ",
                          failure,
                          "probe表第4行解析错误 字段填写错误或是枚举不存在或是存在空行",
                      }));
  // The current row is shared static state. It must be null again even when a row is abandoned
  // halfway, or it would go on pointing into a table that was only an argument of the load.
  EXPECT_EQ(RefBase::lineValue, nullptr);
}

TEST_F(ReaderTest, EventSquareWithBadKindIsASword) {
  D2TableMgr::LoadByTable(
      RefEventSquareData::cacheMap,
      D2TableMgr::LoadTableByText("eventsquaredata",
                                  "d\nIndex\tEventType\tEventMul\tUnlockMoney\tUnlockUnit\n"
                                  "1\tbomb\t2\t0\t0\n2\tLaser\t3\t0\t0\n",
                                  2, 3));
  EXPECT_EQ(RefEventSquareData::GetRef(1)->EventType, PlayetAttactEventType::Bomb);
  EXPECT_EQ(RefEventSquareData::GetRef(2)->EventType, PlayetAttactEventType::Sword);
  // The columns after the bad cell are still read, so the row keeps its own multiplier.
  EXPECT_FLOAT_EQ(RefEventSquareData::GetRef(2)->EventMul, 3.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "字段名EventType:填写错误 PlayetAttactEventType枚举不存在Laser这个值, "
                           "将返回一个默认值"));
  // The fixture's TearDown clears RefProbe alone, so this table is emptied here.
  RefEventSquareData::cacheMap.Clear();
}

TEST_F(ReaderTest, SameParsedKeyFromTwoFirstCellsKeepsTheLaterRowInTheFirstPlace) {
  // "1" and "01" are two rows to the parser but one key to the table: the later row replaces
  // the earlier one silently and keeps its place before row 2.
  Load(
      "d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t0\t0\tfalse\tfirst\tOddnumber\n"
      "2\t0\t0\tfalse\ttwo\tOddnumber\n01\t0\t0\tfalse\tsecond\tOddnumber\n"
      "x\t0\t0\tfalse\tzero\tOddnumber\n");
  // Four data rows give three keys: "1" and "01" are both 1, "2" is 2 and "x" is 0.
  ASSERT_EQ(RefProbe::cacheMap.size(), 3u);
  EXPECT_EQ(RefProbe::GetRef(1)->Name, "second");
  EXPECT_EQ(RefProbe::GetRef(1)->line, 5);
  EXPECT_EQ(RefProbe::GetRef(0)->Name, "zero");  // a key that is not a number is 0
  // at() takes a position, not a key: the order is 1, 2, 0, as first inserted.
  EXPECT_EQ(RefProbe::cacheMap.at(0).first, 1);
  EXPECT_EQ(RefProbe::cacheMap.at(1).first, 2);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ReaderTest, LineCountsParsedRowsNotFileLines) {
  // A blank line and a refused duplicate take file lines but no loader line.
  Load(
      "d\nId\tCount\tRate\tFlag\tName\tLayout\n1\t0\t0\tfalse\ta\tOddnumber\n   \n"
      "1\t0\t0\tfalse\tdup\tOddnumber\n2\t0\t0\tfalse\tb\tOddnumber\n");
  EXPECT_EQ(RefProbe::GetRef(2)->line, 4);
}

TEST_F(ReaderTest, GetRefOfAnAbsentKeyLogs) {
  EXPECT_EQ(RefFloorData::GetRef(7), nullptr);
  EXPECT_EQ(Errors(), std::vector<std::string>{"error RefFloorData key:7"});
}

TEST(ParseValue, ConvertsOrLogsAndGivesNothing) {
  engine::Debug::SetEchoToStderr(false);
  engine::LogCapture log;
  EXPECT_EQ(RefBase::ParseValue<int>(" 12 "), 12);
  // Empty text is a valid value here, 0 for a number and "" for a string, and is not logged.
  EXPECT_EQ(RefBase::ParseValue<int>(""), 0);
  EXPECT_EQ(RefBase::ParseValue<std::string>(""), "");
  EXPECT_EQ(RefBase::ParseValue<std::string>(" a b "), "a b");
  EXPECT_EQ(RefBase::ParseValue<float>("0"), 0.0f);
  EXPECT_EQ(RefBase::ParseValue<float>("2.5"), 2.5f);
  EXPECT_EQ(RefBase::ParseValue<bool>("True"), true);
  // This value does not fit in 32 bits, so it fails if the 64-bit type is parsed as an int.
  EXPECT_EQ(RefBase::ParseValue<std::int64_t>("9000000000"), 9000000000LL);
  EXPECT_EQ(RefBase::ParseValue<PlayetAttactEventType>("heart"), PlayetAttactEventType::Heart);
  EXPECT_EQ(RefBase::ParseValue<double>("1"), std::nullopt);  // not a table type
  // Counted before the failing calls below, which write to the same capture. It also shows that
  // the unsupported double was refused without a log.
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);

  // The error quotes the cell untrimmed: the space in "value: x1" comes from the cell, as
  // "value:yes" shows.
  EXPECT_EQ(RefBase::ParseValue<int>(" x1"), std::nullopt);
  EXPECT_EQ(RefBase::ParseValue<bool>("yes"), std::nullopt);
  EXPECT_EQ(RefBase::ParseValue<FloorCountType>("Square"), std::nullopt);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "ParseValue type:Int32, value: x1, failed: Input string was not in a correct "
                "format.",
                "ParseValue type:Boolean, value:yes, failed: String 'yes' was not recognized as "
                "a valid Boolean.",
                "ParseValue type:FloorCountType, value:Square, failed: Requested value 'Square' "
                "was not found.",
            }));
}

}  // namespace
}  // namespace pegstorm
