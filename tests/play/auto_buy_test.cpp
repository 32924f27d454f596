// The autobuy player's run summary.

#include <limits>

#include "framework/tool_mgr.h"
#include "play/auto_buy.h"
#include "tests/pinball/model/model_fixture.h"

namespace pegstorm::testing {
namespace {

class AutoBuyTest : public ModelFixture {
 protected:
  void SetUp() override {
    ModelFixture::SetUp();
    UseShippedTables();
    Build();
  }
};

// Money near the float's limit has no 64-bit integer value (rounding it printed
// -9223372036854775808): the summary writes money as the game's labels do.
TEST_F(AutoBuyTest, SummaryWritesMoneyAsTheLabelsDo) {
  AutoBuy player;
  Money().SetMoney(1e9f);
  Money().SetMoney(std::numeric_limits<float>::max());
  const ToolMgr& tool = ToolMgr::Instance();
  const std::string summary = player.Summary(0);
  const std::string left = tool.ACNum(std::numeric_limits<float>::max(), false, 3);
  EXPECT_NE(summary.find("left " + left + "\n"), std::string::npos) << summary;
  EXPECT_EQ(summary.find("-9223372036854775808"), std::string::npos) << summary;
  EXPECT_NE(summary.find("spent 0,"), std::string::npos) << summary;
}

}  // namespace
}  // namespace pegstorm::testing
