// `pegstorm --check-tables`: the shipped tables pass; broken ones are reported and fail.
#include "refdata/check_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "refdata/ref_floor_data.h"
#include "table_fixture.h"

namespace pegstorm {
namespace {

using CheckTablesTest = testing::TableFixture;

TEST_F(CheckTablesTest, ShippedTablesHaveNoErrors) {
  const char* assets = std::getenv("PEGSTORM_ASSETS");
  ASSERT_NE(assets, nullptr);
  std::ostringstream out;
  EXPECT_EQ(CheckTables(assets, out), 0) << out.str();
  EXPECT_NE(out.str().find(" 0 errors\n"), std::string::npos) << out.str();
  EXPECT_EQ(out.str().rfind("7 tables, ", 0), 0u) << out.str();
  // the run leaves nothing behind
  EXPECT_TRUE(RefFloorData::cacheMap.empty());
  EXPECT_EQ(engine::Resources::Root(), Root());
}

TEST_F(CheckTablesTest, BrokenTablesAreListedAndFail) {
  const auto dir = Root() / "broken";
  std::filesystem::create_directories(dir / "refdata");
  auto write = [&](const char* name, const char* text) {
    std::ofstream(dir / "refdata" / (std::string(name) + ".txt"), std::ios::binary) << text;
  };
  write("shop", "d\nItemId\tUnLockType\tParam\tDesc\n1\tNone\t0\tx\n");
  write("units", "d\nUnitsID\tPart\n0\tK\n1\tM\n");
  write("pinballmouthdata", "d\nIndex\tCreactSpeed\tUnlockMoney\tUnlockUnit\n1\t4\t0\t0\n");
  write("eventsquaredata",
        "d\nIndex\tEventType\tEventMul\tUnlockMoney\tUnlockUnit\n1\tSword\t1\t0\t0\n"
        "2\tLaser\t1\t0\t0\n");
  write("floordata",
        "d\nIndex\tPillCountType\tUnlockMoney\tUnlockUnit\n1\tOddnumber\t0\t0\n"
        "2\tEvennumber\t0\t0\n3\tOddnumber\t100\t0\n");
  // floor 2 has slots 2 and 3 but not slot 1, which slot 3 waits for
  write("pilldata",
        "d\nIndex\tPillId\tFloorId\tUnlockMoney\tUnlockUnit\n1\t1\t1\t0\t0\n2\t2\t1\t0\t0\n"
        "3\t3\t1\t0\t0\n4\t4\t1\t0\t0\n5\t2\t2\t0\t0\n6\t3\t2\t0\t0\n");
  // no creactball table at all

  std::ostringstream out;
  EXPECT_EQ(CheckTables(dir, out), 1);
  const std::string text = out.str();
  EXPECT_NE(text.find("字段名EventType:填写错误 PlayetAttactEventType枚举不存在Laser这个值"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Failed Load_RefData from refdata/creactball\n"), std::string::npos);
  EXPECT_NE(text.find("pilldata: floor 2 slot 1 is missing\n"), std::string::npos) << text;
  EXPECT_NE(text.find("pilldata: floor 2 slot 3 needs slot 1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("creactball: level 0 is missing\n"), std::string::npos) << text;
  EXPECT_NE(text.find("creactball: level 7 is missing\n"), std::string::npos) << text;
  EXPECT_NE(text.find("7 tables, 15 rows, "), std::string::npos) << text;
  EXPECT_EQ(text.back(), '\n');
}

TEST_F(CheckTablesTest, EmptyFolderFailsWithEveryTableMissing) {
  std::ostringstream out;
  EXPECT_EQ(CheckTables(Root(), out), 1);
  EXPECT_NE(out.str().find("Failed Load_RefData from refdata/shop\n"), std::string::npos);
  EXPECT_NE(out.str().find("floordata: floor 1 is missing\n"), std::string::npos);
  EXPECT_NE(out.str().find("7 tables, 0 rows, "), std::string::npos);
}

}  // namespace
}  // namespace pegstorm
