#pragma once
// A temporary assets folder for table tests: Write("floordata", text) puts
// <tmp>/refdata/floordata.txt in place, and engine::Resources reads from <tmp>. The log is
// captured and kept off stderr; the tables and singletons are emptied after each test.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "framework/singleton.h"
#include "refdata/ref_data_mgr.h"

namespace pegstorm::testing {

class TableFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::temp_directory_path() /
            ("pegstorm_refdata_" + std::to_string(::getpid()) + "_" + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "refdata");
    engine::Resources::SetRoot(root_);
  }
  void TearDown() override {
    RefDataMgr::ClearAll();
    SingletonRegistry::DestroyAll();
    std::filesystem::remove_all(root_);
  }

  void Write(std::string_view name, std::string_view text) {
    std::ofstream f(root_ / "refdata" / (std::string(name) + ".txt"), std::ios::binary);
    f << text;
  }
  const std::filesystem::path& Root() const { return root_; }

  engine::LogCapture log;

 private:
  std::filesystem::path root_;
};

}  // namespace pegstorm::testing
