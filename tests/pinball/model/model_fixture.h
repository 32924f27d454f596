#pragma once
// The least world the board and hero models need: a temporary save, the log captured (off
// stderr), a seeded random source, the shipped tables or small tables written by the test, and a
// frame stepper that runs the model's per-frame steps in the game's order. Every message sent is
// recorded (type and payload as text) by a listener registered for all of them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <any>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/ad_manager.h"
#include "ads/sdk_bundle.h"
#include "battle/player_mgr.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/core/resources.h"
#include "engine/core/time.h"
#include "engine/routine/routine.h"
#include "engine/scene/scene.h"
#include "engine/store/store.h"
#include "framework/send.h"
#include "framework/singleton.h"
#include "pinball/model/ad_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/fly_ad_type.h"
#include "pinball/model/pinball_mgr.h"
#include "refdata/ref_data_mgr.h"
#include "tests/support/temp_store.h"
#include "tests/support/world_teardown.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm::testing {

// One message as sent: its type and each payload element as text ("3", "12.5", "Bomb", "pill").
struct SentMsg {
  SendType type;
  std::vector<std::string> args;
};

class MessageLog {
 public:
  MessageLog() { Listen(std::make_integer_sequence<int, 42>{}); }
  ~MessageLog() { Unlisten(std::make_integer_sequence<int, 42>{}); }
  MessageLog(const MessageLog&) = delete;
  MessageLog& operator=(const MessageLog&) = delete;

  const std::vector<SentMsg>& All() const { return sent_; }
  void Clear() { sent_.clear(); }
  int Count(SendType t) const {
    int n = 0;
    for (const auto& m : sent_) n += m.type == t ? 1 : 0;
    return n;
  }
  // The types sent, in order, leaving out the ones in `skip`.
  std::vector<SendType> Types(std::initializer_list<SendType> skip = {}) const {
    std::vector<SendType> out;
    for (const auto& m : sent_) {
      bool skipped = false;
      for (SendType s : skip) skipped = skipped || s == m.type;
      if (!skipped) out.push_back(m.type);
    }
    return out;
  }
  // Payloads of every message of type `t`, in order.
  std::vector<std::vector<std::string>> Args(SendType t) const {
    std::vector<std::vector<std::string>> out;
    for (const auto& m : sent_) {
      if (m.type == t) out.push_back(m.args);
    }
    return out;
  }

 private:
  template <int... I>
  void Listen(std::integer_sequence<int, I...>) {
    (Send::RegisterMsg(static_cast<SendType>(I + 1),
                       BroadcastCallBack::Bind<&MessageLog::On<I + 1>>(this)),
     ...);
  }
  template <int... I>
  void Unlisten(std::integer_sequence<int, I...>) {
    if (!Send::Exists()) return;
    (Send::UnregisterMsg(static_cast<SendType>(I + 1),
                         BroadcastCallBack::Bind<&MessageLog::On<I + 1>>(this)),
     ...);
  }
  template <int T>
  void On(SendPayload objs) {
    SentMsg m{static_cast<SendType>(T), {}};
    for (const std::any& a : objs) m.args.push_back(Text(a));
    sent_.push_back(std::move(m));
  }
  static std::string Text(const std::any& a) {
    if (const int* i = std::any_cast<int>(&a)) return engine::Format("{0}", *i);
    if (const float* f = std::any_cast<float>(&a)) return engine::FormatGeneral(*f);
    if (const auto* e = std::any_cast<PlayetAttactEventType>(&a)) return std::string(EnumName(*e));
    if (const auto* e = std::any_cast<FlyAdType>(&a)) return std::string(EnumName(*e));
    if (std::any_cast<PillInfo*>(&a)) return "pill";
    return "?";
  }
  std::vector<SentMsg> sent_;
};

class ModelFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Debug::SetEchoToStderr(false);
    engine::Time::Reset();
    engine::Routines::Reset();
    engine::Random::Seed(7);
    SDKBundle::ClearRecordedEvents();
    store_ = std::make_unique<engine::test::TempStore>();
  }
  void TearDown() override {
    msgs_.reset();
    ClearWorld();
    SDKBundle::ClearRecordedEvents();
    store_.reset();
    if (!tableRoot_.empty()) std::filesystem::remove_all(tableRoot_);
  }

  // ---- Tables
  void UseShippedTables() { RefDataMgr::Instance().InitBasic(); }
  // Writes a table text under a temporary assets root (the shipped tables stay untouched);
  // LoadTables() then reads every table from there.
  void WriteTable(std::string_view name, std::string_view text) {
    if (tableRoot_.empty()) {
      // start from a copy of the shipped tables, then replace the ones the test writes
      const std::filesystem::path shipped = engine::Resources::Root() / "refdata";
      tableRoot_ = store_->Dir() / "assets";
      std::filesystem::create_directories(tableRoot_ / "refdata");
      for (const auto& e : std::filesystem::directory_iterator(shipped)) {
        std::filesystem::copy_file(e.path(), tableRoot_ / "refdata" / e.path().filename());
      }
    }
    std::ofstream f(tableRoot_ / "refdata" / (std::string(name) + ".txt"),
                    std::ios::binary | std::ios::trunc);
    f << text;
  }
  void LoadTables() {
    engine::Resources::SetRoot(tableRoot_);
    RefDataMgr::Instance().InitBasic();
  }

  // ---- The model, as start-up builds it (money, timers, tutorial, board, hero)
  void Build() {
    if (!msgs_) msgs_ = std::make_unique<MessageLog>();
    CurrencyMgr::Instance().Init();
    AdMgr::Instance().Init();
    TutorialMgr::Instance().Init();
    PinballMgr::Instance().Init();
    PlayerMgr::Instance().Init();
  }
  // Drops every manager and the scene and builds again from the same save file and tables,
  // as a restart of the game does.
  void Restart() {
    const bool ownTables = !tableRoot_.empty();
    msgs_.reset();
    ClearWorld();
    store_->Reopen();
    if (ownTables) {
      LoadTables();
    } else {
      UseShippedTables();
    }
    Build();
  }

  // One frame of the model in the game's order: timers, board, hero, then the timed routines.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      engine::Time::BeginFrame(dt);
      engine::Scene::Update();
      AdMgr::Instance().Updata();
      PinballMgr::Instance().Updata();
      PlayerMgr::Instance().Updata();
      engine::Routines::Tick();
    }
  }

  PinballInfo& Board() { return *PinballMgr::Instance().pinballInfo; }
  PlayerInfo& Hero() { return *PlayerMgr::Instance().playerInfo; }
  CurrencyMgr& Money() { return CurrencyMgr::Instance(); }
  MessageLog& Msgs() { return *msgs_; }
  engine::Store& Save() { return engine::Store::Active(); }
  int Step() const { return TutorialMgr::Instance().TutorialProgress(); }
  void SetStep(TutorialType t) { TutorialMgr::Instance().SetTutorialProgress(static_cast<int>(t)); }

  engine::LogCapture log;

 private:
  void ClearWorld() {
    test::TearDownWorld();
    RefDataMgr::ClearAll();
    engine::Resources::SetRoot({});
  }

  std::unique_ptr<engine::test::TempStore> store_;
  std::unique_ptr<MessageLog> msgs_;
  std::filesystem::path tableRoot_;
};

}  // namespace pegstorm::testing
