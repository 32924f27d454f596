// The table text format: line numbering, cells, row identity and the parser's logs.
#include "refdata/d2_table_mgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "refdata/ref_pinball_mouth_data.h"

namespace pegstorm {
namespace {

using engine::LogLevel;

class ParseTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::SetEchoToStderr(false); }
  ParsedTable Parse(std::string_view text) {
    return D2TableMgr::LoadTableByText("floordata", text, 2, 3);
  }
  static std::string Cell(const ParsedTable& t, const std::string& row, std::string_view col) {
    const TableRow* r = t.Find(row);
    if (!r) return "<no row>";
    const std::string* c = r->Find(col);
    return c ? *c : "<no column>";
  }
  engine::LogCapture log;
};

TEST_F(ParseTest, DescriptionThenNamesThenRows) {
  ParsedTable t = Parse("the floors\nIndex\tUnlockMoney\n1\t100\n");
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(Cell(t, "1", "Index"), "1");
  EXPECT_EQ(Cell(t, "1", "UnlockMoney"), "100");
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);

  // As a launcher row: key 1, price 100 (the two columns it lacks log and read 0).
  D2TableMgr::LoadByTable(RefPinballMouthData::cacheMap, t);
  ASSERT_EQ(RefPinballMouthData::cacheMap.size(), 1u);
  EXPECT_EQ(RefPinballMouthData::cacheMap.at(0).first, 1);
  EXPECT_EQ(RefPinballMouthData::GetRef(1)->UnlockMoney, 100.0f);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 2u);
  RefPinballMouthData::cacheMap.Clear();
}

TEST_F(ParseTest, WindowsLineEndingsReadAsLineFeeds) {
  const char* lf = "d\nIndex\t Name \n1\tfirst\n2\tsecond\n";
  const char* crlf = "d\r\nIndex\t Name \r\n1\tfirst\r\n2\tsecond\r\n";
  ParsedTable a = Parse(lf), b = Parse(crlf);
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(a.at(i).first, b.at(i).first);
    EXPECT_EQ(Cell(b, b.at(i).first, "Name"), Cell(a, a.at(i).first, "Name"));
  }
  EXPECT_EQ(Cell(b, "2", "Name"), "second");  // the carriage return is trimmed off
}

TEST_F(ParseTest, BlankLineCountsButEmptyLineDoesNot) {
  // Line 4 is white space only: skipped but numbered, so the one-cell line is line 5. The empty
  // piece between two line feeds is no line at all.
  ParsedTable t = Parse("d\nIndex\tMoney\n1\t10\n \t \n\n7\n2\t20\n");
  EXPECT_EQ(t.size(), 2u);
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"这是一个空行,表:floordata , 行:5"});
}

TEST_F(ParseTest, ShortRowsGiveEmptyCellsExtraCellsAreIgnored) {
  ParsedTable t = Parse("d\nIndex\tA\tB\n1\tx\n2\ty\tz\textra\n");
  EXPECT_EQ(Cell(t, "1", "A"), "x");
  EXPECT_EQ(Cell(t, "1", "B"), "");
  EXPECT_EQ(Cell(t, "2", "B"), "z");
  EXPECT_EQ(t.Find("2")->size(), 3u);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

TEST_F(ParseTest, OneCellLineNeedsAsManyColumns) {
  // Fewer than two cells and fewer than the columns: skipped with the log. A one-column table's
  // one-cell lines are rows.
  ParsedTable two = Parse("d\nIndex\tA\n5\n");
  EXPECT_TRUE(two.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "这是一个空行,表:floordata , 行:3"));
  log.Clear();
  ParsedTable one = Parse("d\nIndex\n5\n6\n");
  EXPECT_EQ(one.size(), 2u);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

TEST_F(ParseTest, RepeatedFirstCellKeepsTheFirstLine) {
  ParsedTable t = Parse("d\nIndex\tMoney\n1\t10\n1\t20\n01\t30\n");
  ASSERT_EQ(t.size(), 2u);  // "01" is another first cell
  EXPECT_EQ(Cell(t, "1", "Money"), "10");
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{
                "An item with the same key has already been added. floordata : 键:1 , 行:4"});
}

TEST_F(ParseTest, FirstCellIsTheRowIdentityUntrimmed) {
  ParsedTable t = Parse("d\nIndex\tMoney\n 1\t10\n1\t20\n");
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t.at(0).first, " 1");
  EXPECT_EQ(Cell(t, " 1", "Index"), "1");  // the cell itself is trimmed
}

TEST_F(ParseTest, RepeatedColumnNameKeepsTheLaterCell) {
  ParsedTable t = Parse("d\nIndex\tA\tA\n1\tfirst\tsecond\n");
  EXPECT_EQ(Cell(t, "1", "A"), "second");
}

TEST_F(ParseTest, ContentBeforeTheNamesStopsTheTable) {
  // The field line is white space, so line 3 comes before any names.
  ParsedTable t = Parse("d\n  \n1\t10\n2\t20\n");
  EXPECT_TRUE(t.empty());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"ParseTable fieldCnt null(fieldLine: 2), name: floordata"});
}

TEST_F(ParseTest, EmptyTextAndMissingAssetGiveEmptyTables) {
  EXPECT_TRUE(Parse("").empty());
  EXPECT_TRUE(Parse("\n\n\n").empty());
  EXPECT_TRUE(D2TableMgr::LoadTable(nullptr, 2, 3).empty());
  TextAsset asset{"units", "d\nUnitsID\tPart\n0\tK\n"};
  EXPECT_EQ(D2TableMgr::LoadTable(&asset, 2, 3).size(), 1u);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0u);
}

TEST_F(ParseTest, RowsKeepFileOrder) {
  ParsedTable t = Parse("d\nIndex\n9\n3\n5\n");
  std::vector<std::string> keys;
  for (const auto& [key, row] : t) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"9", "3", "5"}));
}

TEST(TableName, ClassNameWithoutRefInLowerCase) {
  EXPECT_EQ(D2TableMgr::TableName("RefFloorData"), "floordata");
  EXPECT_EQ(D2TableMgr::TableName("RefPinballMouthData"), "pinballmouthdata");
  EXPECT_EQ(D2TableMgr::TableName("RefUnits"), "units");
}

}  // namespace
}  // namespace pegstorm
