// The message bus: identity of handlers, the live dispatch walk, the shared payload, re-entrancy.
#include <gtest/gtest.h>

#include <any>
#include <functional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "framework/send.h"
#include "framework/send_type.h"
#include "meta/shop_item_state.h"
#include "meta/task_type.h"
#include "pinball/model/fly_ad_type.h"

namespace pegstorm {
namespace {

class BusTest : public ::testing::Test {
 protected:
  ~BusTest() override { SingletonRegistry::DestroyAll(); }
  std::vector<std::string> calls;
};

// A receiver whose handler logs its name and runs a scripted action (only on the first call when
// `once` is set).
struct Listener {
  Listener() = default;
  Listener(std::vector<std::string>* c, std::string n) : calls(c), name(std::move(n)) {}

  std::vector<std::string>* calls = nullptr;
  std::string name;
  std::function<void(std::span<std::any>)> action;
  bool once = false;

  void OnMsg(std::span<std::any> objs) {
    calls->push_back(name);
    if (!action) return;
    if (once) {
      auto act = std::move(action);  // the action may outlive this call; keep it alive
      action = nullptr;
      act(objs);
    } else {
      action(objs);
    }
  }
  void OnOther(std::span<std::any>) { calls->push_back(name + ".other"); }
  BroadcastCallBack Cb() { return BroadcastCallBack::Bind<&Listener::OnMsg>(this); }
};

TEST_F(BusTest, HandlerIdentityIsReceiverAndMethod) {
  Listener a{&calls, "a"}, b{&calls, "b"};
  EXPECT_EQ(a.Cb(), BroadcastCallBack::Bind<&Listener::OnMsg>(&a));
  EXPECT_FALSE(a.Cb() == b.Cb());
  EXPECT_FALSE(a.Cb() == BroadcastCallBack::Bind<&Listener::OnOther>(&a));
  EXPECT_FALSE(static_cast<bool>(BroadcastCallBack()));
}

// A method bound through a derived pointer is the same handler as bound through the base, so a
// base class can register and a derived one unregister (or the other way round).
struct BaseView {
  virtual ~BaseView() = default;
  int padding = 0;  // so that a second base would sit at a different address
  void OnMsg(std::span<std::any>) { ++hits; }
  int hits = 0;
};
struct OtherBase {
  virtual ~OtherBase() = default;
  double x = 0;
};
struct DerivedView : OtherBase, BaseView {};

TEST_F(BusTest, BindingThroughDerivedPointerKeepsIdentity) {
  DerivedView v;
  BaseView* asBase = &v;
  Send::RegisterMsg(SendType::UnlockFloor, BroadcastCallBack::Bind<&BaseView::OnMsg>(&v));
  Send::RegisterMsg(SendType::UnlockFloor, BroadcastCallBack::Bind<&BaseView::OnMsg>(asBase));
  Send::SendMsg(SendType::UnlockFloor, 1);
  EXPECT_EQ(v.hits, 1);
  Send::UnregisterMsg(SendType::UnlockFloor, BroadcastCallBack::Bind<&BaseView::OnMsg>(asBase));
  Send::SendMsg(SendType::UnlockFloor, 1);
  EXPECT_EQ(v.hits, 1);
}

TEST_F(BusTest, DoubleRegistrationCallsOnceAndFreshHandlerUnregisters) {
  Listener a{&calls, "a"};
  Send::RegisterMsg(SendType::MoneyChange, a.Cb());
  Send::RegisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&Listener::OnMsg>(&a));
  Send::SendMsg(SendType::MoneyChange, 5.0f);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));

  Send::UnregisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&Listener::OnMsg>(&a));
  Send::SendMsg(SendType::MoneyChange, 5.0f);
  EXPECT_EQ(calls.size(), 1u);
  // The list stays in the table, empty.
  auto& table = Send::Instance().broadcastTable;
  ASSERT_EQ(table.count(SendType::MoneyChange), 1u);
  EXPECT_TRUE(table.at(SendType::MoneyChange).empty());
}

TEST_F(BusTest, UnknownTypeAndUnknownHandlerDoNothing) {
  Listener a{&calls, "a"}, b{&calls, "b"};
  Send::SendMsg(SendType::CreactBall, 0);
  Send::UnregisterMsg(SendType::CreactBall, a.Cb());
  EXPECT_EQ(Send::Instance().broadcastTable.count(SendType::CreactBall), 0u);

  Send::RegisterMsg(SendType::CreactBall, a.Cb());
  Send::UnregisterMsg(SendType::CreactBall, b.Cb());   // never registered
  Send::UnregisterMsg(SendType::UnlockMouth, a.Cb());  // registered for another type
  Send::SendMsg(SendType::CreactBall, 0);
  Send::SendMsg(SendType::UnlockMouth, 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
}

TEST_F(BusTest, EmptyHandlerIsNotRegistered) {
  Send::RegisterMsg(SendType::BuyPillar, BroadcastCallBack());
  Send::SendMsg(SendType::BuyPillar);  // would call through a null thunk
  EXPECT_TRUE(Send::Instance().broadcastTable[SendType::BuyPillar].empty());
}

TEST_F(BusTest, HandlersRunInRegistrationOrderPerType) {
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
  Send::RegisterMsg(SendType::TutorialChange, c.Cb());
  Send::RegisterMsg(SendType::TutorialChange, a.Cb());
  Send::RegisterMsg(SendType::NextTutorial, b.Cb());
  Send::RegisterMsg(SendType::TutorialChange, b.Cb());
  Send::SendMsg(SendType::TutorialChange);
  EXPECT_EQ(calls, (std::vector<std::string>{"c", "a", "b"}));
}

// Removals during the walk. Handlers h0..h3 are registered in order; while h<at> runs, it removes
// the handlers listed. The entry that moves into the current position is skipped for this
// message; the next message reaches every handler still registered.
struct RemovalCase {
  const char* what;
  int at;
  std::vector<int> removed;
  std::vector<std::string> firstSend;
  std::vector<std::string> secondSend;
  friend void PrintTo(const RemovalCase& c, std::ostream* os) { *os << c.what; }
};

class BusRemovalTest : public BusTest, public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(BusRemovalTest, WalkFollowsTheLiveList) {
  const RemovalCase& rc = GetParam();
  std::vector<Listener> hs(4);
  for (int i = 0; i < 4; ++i) hs[i] = Listener{&calls, "h" + std::to_string(i)};
  for (auto& h : hs) Send::RegisterMsg(SendType::UnlockPill, h.Cb());
  hs[rc.at].action = [&](std::span<std::any>) {
    for (int r : rc.removed) Send::UnregisterMsg(SendType::UnlockPill, hs[r].Cb());
  };
  hs[rc.at].once = true;
  Send::SendMsg(SendType::UnlockPill, 0, 0);
  EXPECT_EQ(calls, rc.firstSend) << rc.what;
  calls.clear();
  Send::SendMsg(SendType::UnlockPill, 0, 0);
  EXPECT_EQ(calls, rc.secondSend) << rc.what;
}

INSTANTIATE_TEST_SUITE_P(
    Removals, BusRemovalTest,
    ::testing::Values(
        RemovalCase{"self: the next one moves into place and is skipped",
                    1,
                    {1},
                    {"h0", "h1", "h3"},
                    {"h0", "h2", "h3"}},
        RemovalCase{"an earlier one: same skip", 2, {0}, {"h0", "h1", "h2"}, {"h1", "h2", "h3"}},
        RemovalCase{
            "a later one: simply not called", 1, {3}, {"h0", "h1", "h2"}, {"h0", "h1", "h2"}},
        RemovalCase{"self and every later one: the walk ends", 1, {1, 2, 3}, {"h0", "h1"}, {"h0"}},
        RemovalCase{"everyone, from the first handler", 0, {0, 1, 2, 3}, {"h0"}, {}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(BusTest, HandlerAddedDuringWalkIsCalledInSameWalk) {
  Listener a{&calls, "a"}, late{&calls, "late"};
  a.action = [&](std::span<std::any>) { Send::RegisterMsg(SendType::BuyPillar, late.Cb()); };
  Send::RegisterMsg(SendType::BuyPillar, a.Cb());
  Send::SendMsg(SendType::BuyPillar);
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

// Growth during the walk reallocates the list many times over; the walk must not touch the old
// storage (the sanitizer build catches a held reference or iterator).
TEST_F(BusTest, ListReallocatingDuringWalkIsSafe) {
  std::vector<Listener> extra(200);
  int added = 0;
  Listener first{&calls, "first"};
  first.action = [&](std::span<std::any>) {
    for (auto& e : extra) {
      e = Listener{&calls, "e" + std::to_string(added++)};
      Send::RegisterMsg(SendType::CreactBall, e.Cb());
    }
  };
  Send::RegisterMsg(SendType::CreactBall, first.Cb());
  Send::SendMsg(SendType::CreactBall, 2);
  ASSERT_EQ(calls.size(), 201u);
  EXPECT_EQ(calls.back(), "e199");
}

TEST_F(BusTest, EveryHandlerSeesTheSameArrayAndEarlierChanges) {
  Listener a{&calls, "a"}, b{&calls, "b"};
  std::any* seenByA = nullptr;
  std::any* seenByB = nullptr;
  int bRead = 0;
  a.action = [&](std::span<std::any> objs) {
    seenByA = objs.data();
    objs[1] = 99;  // e.g. a handler rewriting the value for those after it
  };
  b.action = [&](std::span<std::any> objs) {
    seenByB = objs.data();
    bRead = Send::Arg<int>(objs, 1);
  };
  Send::RegisterMsg(SendType::CreactSkillBall, a.Cb());
  Send::RegisterMsg(SendType::CreactSkillBall, b.Cb());
  std::any payload[] = {1, 20, 0};
  Send::SendMsg(SendType::CreactSkillBall, std::span<std::any>(payload));
  EXPECT_EQ(seenByA, payload);
  EXPECT_EQ(seenByB, payload);
  EXPECT_EQ(bRead, 99);
  EXPECT_EQ(std::any_cast<int>(payload[1]), 99);  // the sender sees it too
}

// TutorialMgr.OnNextTutorial sends TutorialChange from inside NextTutorial's dispatch.
TEST_F(BusTest, ReentrantSendCompletesBeforeOuterContinues) {
  Listener tutorial{&calls, "tutorial"}, after{&calls, "after"};
  Listener view1{&calls, "view1"}, view2{&calls, "view2"};
  tutorial.action = [](std::span<std::any>) { Send::SendMsg(SendType::TutorialChange); };
  Send::RegisterMsg(SendType::NextTutorial, tutorial.Cb());
  Send::RegisterMsg(SendType::NextTutorial, after.Cb());
  Send::RegisterMsg(SendType::TutorialChange, view1.Cb());
  Send::RegisterMsg(SendType::TutorialChange, view2.Cb());
  Send::SendMsg(SendType::NextTutorial);
  EXPECT_EQ(calls, (std::vector<std::string>{"tutorial", "view1", "view2", "after"}));
}

// The same type sent again from inside its own dispatch: the inner walk runs the whole list, and
// a removal made by the inner walk shifts what the outer walk sees next.
TEST_F(BusTest, ReentrantSendOfSameTypeSharesTheLiveList) {
  Listener a{&calls, "a"}, b{&calls, "b"}, c{&calls, "c"};
  b.once = true;
  b.action = [&](std::span<std::any>) {
    Send::UnregisterMsg(SendType::SceneChange, b.Cb());
    Send::SendMsg(SendType::SceneChange, 2);
  };
  for (Listener* l : {&a, &b, &c}) Send::RegisterMsg(SendType::SceneChange, l->Cb());
  Send::SendMsg(SendType::SceneChange, 1);
  // outer: a, b -> inner: a, c -> outer resumes at index 2, past the end of [a, c].
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "a", "c"}));
}

TEST_F(BusTest, ConvenienceSendBoxesValuesInOrder) {
  struct Slot {
    int level = 3;
  } slot;
  std::vector<std::any> seen;
  Listener a{&calls, "a"};
  a.action = [&](std::span<std::any> objs) { seen.assign(objs.begin(), objs.end()); };
  Send::RegisterMsg(SendType::CreactSkillBall, a.Cb());
  Send::SendMsg(SendType::CreactSkillBall, 4, 2.5f, FlyAdType::DoubleSpeed, &slot);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(std::any_cast<int>(seen[0]), 4);
  EXPECT_EQ(std::any_cast<float>(seen[1]), 2.5f);
  EXPECT_EQ(std::any_cast<FlyAdType>(seen[2]), FlyAdType::DoubleSpeed);
  EXPECT_EQ(std::any_cast<Slot*>(seen[3]), &slot);
}

TEST_F(BusTest, MessagesWithoutDataShareOneEmptyPayload) {
  std::vector<std::any*> data;
  Listener a{&calls, "a"};
  a.action = [&](std::span<std::any> objs) {
    EXPECT_TRUE(objs.empty());
    data.push_back(objs.data());
  };
  Send::RegisterMsg(SendType::PlayerDie, a.Cb());
  Send::RegisterMsg(SendType::PlayerRevival, a.Cb());
  Send::SendMsg(SendType::PlayerDie);
  Send::SendMsg(SendType::PlayerRevival);
  Send::SendMsg(SendType::PlayerDie, Send::EmptyPayload());
  ASSERT_EQ(data.size(), 3u);
  EXPECT_NE(data[0], nullptr);
  EXPECT_EQ(data[0], data[1]);
  EXPECT_EQ(data[0], data[2]);
}

TEST_F(BusTest, ArgReadsElementsAndLogsContractBreaks) {
  engine::LogCapture log;
  std::any payload[] = {7, 1.5f};
  std::span<std::any> objs(payload);
  EXPECT_EQ(Send::Arg<int>(objs, 0), 7);
  EXPECT_EQ(Send::Arg<float>(objs, 1), 1.5f);
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_EQ(Send::Arg<float>(objs, 0), 0.0f);  // an int where a float was expected
  EXPECT_EQ(Send::Arg<int>(objs, 2), 0);       // past the end
  EXPECT_EQ(Send::Arg<int>(Send::EmptyPayload(), 0), 0);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 3u);
}

// ---- enumerations -------------------------------------------------------------------------------

TEST(SendTypeEnum, NamesAndValuesRoundTrip) {
  // Spot checks of the catalogue's numbers, including both ends.
  EXPECT_EQ(EnumName(SendType{1}), "TimeUpdate");
  EXPECT_EQ(EnumName(SendType{13}), "MoneyChange");
  EXPECT_EQ(EnumName(SendType{28}), "PillChange");
  EXPECT_EQ(EnumName(SendType{32}), "CreactBall");
  EXPECT_EQ(EnumName(SendType{42}), "TutorialChange");
  EXPECT_EQ(static_cast<int>(SendType::ShowFlyAD), 38);
  EXPECT_EQ(static_cast<int>(SendType::DoubleSpeedTimeChang), 39);
  EXPECT_EQ(EnumName(SendType{0}), "");
  EXPECT_EQ(EnumName(SendType{43}), "NumberNotationChange");
  EXPECT_EQ(EnumName(SendType{44}), "");
  std::set<std::string_view> names;
  for (int v = 1; v <= 43; ++v) {
    std::string_view n = EnumName(static_cast<SendType>(v));
    ASSERT_FALSE(n.empty()) << v;
    names.insert(n);
    SendType back{};
    ASSERT_TRUE(EnumParse(n, back)) << n;
    EXPECT_EQ(static_cast<int>(back), v);
  }
  EXPECT_EQ(names.size(), 43u);
}

TEST(SendTypeEnum, ParseIgnoresCaseAndRejectsTheRest) {
  SendType t = SendType::TimeUpdate;
  EXPECT_TRUE(EnumParse("creactball", t));
  EXPECT_EQ(t, SendType::CreactBall);
  for (std::string_view bad : {"", "CreactBall2", "32", " CreactBall", "None"}) {
    t = SendType::TimeUpdate;
    EXPECT_FALSE(EnumParse(bad, t)) << bad;
    EXPECT_EQ(t, SendType::TimeUpdate);
  }
}

TEST(CatalogueEnums, SmallEnumsRoundTrip) {
  EXPECT_EQ(static_cast<int>(TaskType::ReliveTimes), 5);
  EXPECT_EQ(EnumName(TaskType::BestScore), "BestScore");
  TaskType task{};
  EXPECT_TRUE(EnumParse("signinday", task));
  EXPECT_EQ(task, TaskType::SignInDay);
  EXPECT_EQ(EnumName(static_cast<TaskType>(6)), "");

  EXPECT_EQ(static_cast<int>(ShopItemState::Lock), 2);
  ShopItemState shop{};
  EXPECT_TRUE(EnumParse("CANUSE", shop));
  EXPECT_EQ(shop, ShopItemState::CanUse);
  EXPECT_FALSE(EnumParse("Locked", shop));
  EXPECT_EQ(EnumName(ShopItemState::InUse), "InUse");

  FlyAdType fly{};
  EXPECT_TRUE(EnumParse("doublespeed", fly));
  EXPECT_EQ(fly, FlyAdType::DoubleSpeed);
  EXPECT_EQ(EnumName(FlyAdType::Coin), "Coin");
  EXPECT_EQ(EnumName(static_cast<FlyAdType>(-1)), "");
}

}  // namespace
}  // namespace pegstorm
