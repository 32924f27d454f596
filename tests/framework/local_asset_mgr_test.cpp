// Loading text tables by short name.
#include "framework/local_asset_mgr.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/debug.h"
#include "engine/core/resources.h"

namespace pegstorm {
namespace {

// Builds a small asset folder with one table, refdata/units.txt, and makes it the resource root
// for each test.
class LocalAssetMgrTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    // The process id keeps test processes running side by side out of each other's folder.
    root_ =
        std::filesystem::temp_directory_path() / ("pegstorm_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_ / "refdata");
    // Binary mode writes the line ends unchanged, so the text can be compared exactly. The
    // temporary stream closes at the end of the statement, before anything reads the file.
    std::ofstream(root_ / "refdata" / "units.txt", std::ios::binary) << "d\nUnitsID\tPart\n0\tK\n";
    engine::Resources::SetRoot(root_);
  }
  void TearDown() override {
    SingletonRegistry::DestroyAll();
    std::filesystem::remove_all(root_);
    engine::Resources::SetRoot({});  // back to the default search for the tests after this one
  }
  std::filesystem::path root_;
  engine::LogCapture log;
};

TEST_F(LocalAssetMgrTest, LoadRefDataHandsTheTextToTheCallback) {
  std::optional<TextAsset> got;
  LocalAssetMgr::Instance().Load_RefData("units", [&](const TextAsset* a) {
    ASSERT_NE(a, nullptr);
    // Copied so the checks below do not depend on how long the asset lives. A failed assertion
    // above leaves only the lambda, and got then stays empty and stops the test.
    got = *a;
  });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->name, "units");
  EXPECT_EQ(got->text, "d\nUnitsID\tPart\n0\tK\n");
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

TEST_F(LocalAssetMgrTest, MissingTableLogsAndStillCallsBack) {
  // The first name has no file. The second would lead back to the existing units table, yet it is
  // refused like a missing one.
  for (const char* name : {"floordata", "../refdata/units"}) {
    log.Clear();
    int calls = 0;
    LocalAssetMgr::Instance().Load_RefData(name, [&](const TextAsset* a) {
      EXPECT_EQ(a, nullptr);
      ++calls;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              std::vector<std::string>{std::string("Failed Load_RefData from refdata/") + name});
  }
}

TEST(LocalAssetMgrPaths, Prefixes) {
  EXPECT_EQ(LocalAssetMgr::basic_ui, "ui/");
  EXPECT_EQ(LocalAssetMgr::basic_refdata, "refdata/");
  EXPECT_EQ(LocalAssetMgr::basic_music, "Sound/");
}

}  // namespace
}  // namespace pegstorm
