// AutoBuy: sections
//   policy and messages      the advertisement policy's names, the counted messages
//   the frame                Tick, the gestures one sample a frame, scrolling
//   decisions                windows, the drawer, the flying offer, the tutorial, the economy
//   the spending rules       the saving goal on the board's panels (play/auto_buy_policy.h)
//   the summary              Observe, Summary
#include "play/auto_buy.h"

#include "play/auto_buy_policy.h"

#include <cmath>
#include <limits>

#include "ads/ad_manager.h"
#include "battle/battlefield_mgr.h"
#include "battle/player_mgr.h"
#include "engine/core/format.h"
#include "engine/core/time.h"
#include "engine/render/screen.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/ui_pointer.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/event_square_info.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pill_info.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/model/pinball_mouth_info.h"
#include "pinball/model/playet_attact_event_type.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "screens/event_square_ui.h"
#include "screens/fly_reward_window.h"
#include "screens/main_window.h"
#include "screens/main_window_bottom_proxy.h"
#include "screens/main_window_extend_proxy.h"
#include "screens/mouth_unlock_ui.h"
#include "screens/pill_unlock_ui.h"
#include "screens/rating_window.h"
#include "screens/unlock_floor_ui.h"
#include "screens/welcome_back_window.h"
#include "tutorial/tutorial_finger_view.h"
#include "tutorial/tutorial_mgr.h"
#include "tutorial/tutorial_type.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {

std::size_t KindIndex(PlayetAttactEventType t) {
  auto i = static_cast<std::size_t>(t);
  return i < 4 ? i : 0;
}

bool Shown(const engine::GameObject* go) {
  return go && go->activeInHierarchy();
}

engine::GameObject* ObjectOf(const engine::Component* c) {
  return c ? &c->gameObject() : nullptr;
}

const engine::Camera* BoardCamera() {
  return CameraMgr::Instance().PinballCamera;
}

MainWindow* OpenMainWindow() {
  return WindowMgr::Instance().IsOpen(MainWindow::kTypeName) ? MainWindow::Instance() : nullptr;
}

// The cheapest affordable thing to press, in the order offered (ties go to the first).
struct Cheapest {
  float price = std::numeric_limits<float>::infinity();
  engine::GameObject* target = nullptr;
  const engine::Camera* camera = nullptr;
  bool upgrade = false;                                  // an upgrade: the drawer is opened first
  float limit = std::numeric_limits<float>::infinity();  // the spending rules' limit
  void Offer(float p, engine::GameObject* go, const engine::Camera* cam, bool isUpgrade = false) {
    if (!(p < price) || !(p <= limit) || !go) return;
    price = p;
    target = go;
    camera = cam;
    upgrade = isUpgrade;
  }
};

}  // namespace

// ---------------------------------------------------------------- policy and messages

std::string_view EnumName(AdPolicy p) {
  switch (p) {
    case AdPolicy::None:
      return "none";
    case AdPolicy::Offers:
      return "offers";
    case AdPolicy::All:
      return "all";
  }
  return {};
}

bool EnumParse(std::string_view text, AdPolicy& out) {
  for (AdPolicy p : {AdPolicy::None, AdPolicy::Offers, AdPolicy::All}) {
    if (text == EnumName(p)) {
      out = p;
      return true;
    }
  }
  return false;
}

AutoBuy::AutoBuy(AdPolicy ads) : ads_(ads) {
  Send::RegisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&AutoBuy::OnCreactBall>(this));
  Send::RegisterMsg(SendType::CreactSkillBall,
                    BroadcastCallBack::Bind<&AutoBuy::OnCreactSkillBall>(this));
  Send::RegisterMsg(SendType::CreactBattleSkill,
                    BroadcastCallBack::Bind<&AutoBuy::OnCreactBattleSkill>(this));
  Send::RegisterMsg(SendType::MoneyChange, BroadcastCallBack::Bind<&AutoBuy::OnMoneyChange>(this));
  Send::RegisterMsg(SendType::SceneChange, BroadcastCallBack::Bind<&AutoBuy::OnSceneChange>(this));
  Send::RegisterMsg(SendType::PlayerDie, BroadcastCallBack::Bind<&AutoBuy::OnPlayerDie>(this));
}

AutoBuy::~AutoBuy() {
  Send::UnregisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&AutoBuy::OnCreactBall>(this));
  Send::UnregisterMsg(SendType::CreactSkillBall,
                      BroadcastCallBack::Bind<&AutoBuy::OnCreactSkillBall>(this));
  Send::UnregisterMsg(SendType::CreactBattleSkill,
                      BroadcastCallBack::Bind<&AutoBuy::OnCreactBattleSkill>(this));
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&AutoBuy::OnMoneyChange>(this));
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&AutoBuy::OnSceneChange>(this));
  Send::UnregisterMsg(SendType::PlayerDie, BroadcastCallBack::Bind<&AutoBuy::OnPlayerDie>(this));
}

void AutoBuy::OnCreactBall(SendPayload /*objs*/) {
  ++stats_.ballsLaunched;
}

void AutoBuy::OnCreactSkillBall(SendPayload objs) {
  ++stats_.squareExits[KindIndex(Send::Arg<PlayetAttactEventType>(objs, 2))];
}

void AutoBuy::OnCreactBattleSkill(SendPayload objs) {
  ++stats_.attackArrivals[KindIndex(Send::Arg<PlayetAttactEventType>(objs, 1))];
  stats_.attackValue += Send::Arg<int>(objs, 0);
}

void AutoBuy::OnMoneyChange(SendPayload objs) {
  const float money = Send::Arg<float>(objs, 0);
  if (!primed_) return;
  const double delta = static_cast<double>(money) - static_cast<double>(lastMoney_);
  if (delta > 0) stats_.moneyEarned += delta;
  if (delta < 0) stats_.moneySpent -= delta;
  lastMoney_ = money;
}

void AutoBuy::OnSceneChange(SendPayload) {
  ++stats_.worldsCompleted;
}

void AutoBuy::OnPlayerDie(SendPayload) {
  ++stats_.heroDeaths;
}

// ---------------------------------------------------------------- the frame

void AutoBuy::Tick() {
  bool sampled = false;
  if (PinballMgr::Exists() && PinballMgr::Instance().pinballInfo &&
      PinballViewMgr::Instance().pinballView) {
    if (!primed_) {
      lastMoney_ = CurrencyMgr::Instance().Money();
      primed_ = true;
      Observe();
    }
    if (Busy()) {
      StepGesture();
      sampled = true;
    } else {
      clock_ += engine::Time::DeltaTime();
      if (clock_ >= kDecisionInterval) {
        clock_ = 0;
        Observe();
        if (Decide() && Busy()) {  // a decision may be to wait (the drawer still sliding)
          StepGesture();
          sampled = true;
        }
      }
    }
  }
  // Only a frame with a sample needs the step: between gestures the finger is lifted and nothing
  // under it can change what it does (a step raycasts every canvas: most of a headless frame).
  // The frame after the last sample steps once more, so that this frame's press and release
  // flags of Input are cleared.
  if (stepEvents_ && (sampled || stepOnce_)) engine::EventSystem::Step();
  stepOnce_ = sampled;
}

bool AutoBuy::PointOf(engine::GameObject* go, const engine::Camera* camera,
                      engine::Vector2& out) const {
  return go && engine::UiPointer::ScreenPointOf(*go, out, camera);
}

bool AutoBuy::OnScreen(engine::Vector2 p) const {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(engine::Screen::width()) &&
         p.y < static_cast<float>(engine::Screen::height());
}

// A press on `target` where a finger would land on it. A board object (seen through `camera`)
// off the screen or under the interface is first brought towards the middle by a swipe. An
// interface element whose centre is covered (a badge over half a button) is pressed on a part
// that shows; covered everywhere, it is left alone: no swipe uncovers it, and swiping for it
// stalled every later decision.
bool AutoBuy::Press(engine::GameObject* target, const engine::Camera* camera) {
  engine::Vector2 p;
  if (!Shown(target) || !PointOf(target, camera, p)) return false;
  if (!OnScreen(p)) return ScrollTo(p);
  if (!PointerGesture::Reaches(*target, p)) {
    if (camera) return ScrollTo(p);
    if (!PointerGesture::VisiblePart(*target, p)) return false;
  }
  gesture_ = {};
  gesture_.kind = Gesture::Kind::Press;
  gesture_.pointer = PointerGesture::Tap(p);
  gesture_.from = target;
  gesture_.camera = camera;
  return true;
}

bool AutoBuy::PressButtonOf(const engine::Component* c) {
  return Press(ObjectOf(c));
}

bool AutoBuy::DragPillars(PillView& from, PillView& to) {
  if (!from.pillerViewInfo || !to.pillerViewInfo) return false;
  engine::GameObject* a = from.pillerViewInfo->ItemGo;
  engine::GameObject* b = to.pillerViewInfo->ItemGo;
  engine::Vector2 pa, pb;
  if (!Shown(a) || !Shown(b) || !PointOf(a, BoardCamera(), pa) || !PointOf(b, BoardCamera(), pb))
    return false;
  // both ends must be in reach: the purchase bar covers the bottom of the board
  const float low = static_cast<float>(engine::Screen::height()) * 0.16f;
  const float high = static_cast<float>(engine::Screen::height()) * 0.55f;
  for (engine::Vector2 p : {pa, pb})
    if (p.y < low || p.y > high) return ScrollTo(p);
  gesture_ = {};
  gesture_.kind = Gesture::Kind::Drag;
  gesture_.from = a;
  gesture_.to = b;
  gesture_.camera = BoardCamera();
  gesture_.pointer = PointerGesture::Drag(pa, pb);
  gesture_.mergeTarget = &to;
  gesture_.mergeLevel = to.pillInfo ? to.pillInfo->PillLevel() : 0;
  return true;
}

// A swipe over the board's right margin (no pillar or panel there) that moves the point towards
// the screen's middle: the board follows a held finger.
bool AutoBuy::ScrollTo(engine::Vector2 p) {
  const float h = static_cast<float>(engine::Screen::height());
  const float mid = h * 0.35f;
  float dy = mid - p.y;
  if (std::fabs(dy) < 4) return false;
  dy = std::clamp(dy, -0.25f * h, 0.25f * h);
  gesture_ = {};
  gesture_.kind = Gesture::Kind::Swipe;
  const engine::Vector2 start{static_cast<float>(engine::Screen::width()) * 0.94f, h * 0.4f};
  gesture_.pointer = PointerGesture::Drag(start, {start.x, start.y + dy});
  return true;
}

// One sample a frame (PointerGesture's table); a press counts as missed when it landed on
// something else, a drag follows its target.
void AutoBuy::StepGesture() {
  Gesture& g = gesture_;
  PointerGesture& p = g.pointer;
  if (g.kind == Gesture::Kind::Press && p.frame() == 2) {
    ++stats_.gestures;
    if (!PointerGesture::Landed(*g.from)) ++stats_.missedGestures;
  }
  if (g.kind == Gesture::Kind::Drag && g.to && p.frame() >= 2) {
    engine::Vector2 end = p.end();
    PointOf(g.to, g.camera, end);
    p.SetEnd(end);
  }
  if (!p.Step()) return;
  if (g.kind == Gesture::Kind::Drag) ++stats_.gestures;
  g.kind = Gesture::Kind::None;
}

// ---------------------------------------------------------------- decisions

bool AutoBuy::Decide() {
  if (AdManager* ads = AdManager::Instance(); ads && ads->IsPlayingAD) return false;
  if (gesture_.mergeTarget) {
    // the last drag: a merge when its target's level rose
    if (gesture_.mergeTarget->pillInfo &&
        gesture_.mergeTarget->pillInfo->PillLevel() > gesture_.mergeLevel)
      ++stats_.merges;
    gesture_.mergeTarget = nullptr;
  }
  if (HandleWindows()) return true;
  if (!OpenMainWindow()) return false;
  if (HandleDrawer()) return true;
  if (TryFlyOffer()) return true;
  if (TutorialMgr::Instance().IsLessTutorial(TutorialType::End)) return FollowTutorial();
  return TryMerge() || TryBuyPill() || TryCheapest() || TryAds();
}

bool AutoBuy::HandleWindows() {
  WindowMgr& wm = WindowMgr::Instance();
  if (wm.IsOpen(FlyRewardWindow::kTypeName)) {
    FlyRewardWindow* w = FlyRewardWindow::Instance();
    if (!w) return false;
    if (ads_ == AdPolicy::None) return PressButtonOf(w->btnClear);
    if (Shown(ObjectOf(w->btnAdCoin))) return PressButtonOf(w->btnAdCoin);
    if (Shown(ObjectOf(w->btnAdSpeed))) return PressButtonOf(w->btnAdSpeed);
    return PressButtonOf(w->btnClear);
  }
  if (wm.IsOpen(RatingWindow::kTypeName)) {
    RatingWindow* w = RatingWindow::Instance();
    return w && PressButtonOf(w->btnNoLike);
  }
  // the time away's earnings: doubled by the advertisement as a typical player does
  if (wm.IsOpen(WelcomeBackWindow::kTypeName)) {
    WelcomeBackWindow* w = WelcomeBackWindow::Instance();
    if (!w) return false;
    if (ads_ != AdPolicy::None && Shown(ObjectOf(w->btnDouble))) return PressButtonOf(w->btnDouble);
    return PressButtonOf(w->btnCollect);
  }
  return false;
}

namespace {

// The drawer's four rows: the button, whether the row is at its maximum, the next level's price.
struct UpgradeRow {
  engine::Button* button;
  bool max;
  float price;
};

std::array<UpgradeRow, 4> UpgradeRows(const MainWindowExtendProxy& d, const PinballInfo& b) {
  return {{{d.btnBuyBallSpeed, b.IsUpLevelMaxCreactBallSpeed(), b.GetUpCreactBallSpeedMoney()},
           {d.btnBuyBallPower, b.IsUpLevelMaxBallPower(), b.GetUpBallPowerMoney()},
           {d.btnBuyPillarBonus, b.IsUpLevelMaxBallToPillPower(), b.GetUpBallToPillPowerMoney()},
           {d.btnBuyEndBonus, b.IsMaxLevelEventSquareMul(), b.GetBuyUpEventSquareMulMoney()}}};
}

}  // namespace

// The open drawer covers the board: buy what it offers, then close it by its tab.
bool AutoBuy::HandleDrawer() {
  MainWindowExtendProxy* drawer = OpenMainWindow()->mainWindowExtendProxy.get();
  if (!drawer || !drawer->isExtended) return false;
  if (drawer->tween.IsActive()) return true;  // still sliding: wait
  // the tutorial moves on by the tab alone (steps 12 and 13)
  if (TutorialMgr::Instance().IsLessTutorial(TutorialType::IdleMoneyBuyFloor))
    return PressButtonOf(drawer->btnOpenExtend);
  const PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  const float money = CurrencyMgr::Instance().Money();
  Cheapest pick;
  pick.limit = SpendLimit();
  for (const UpgradeRow& row : UpgradeRows(*drawer, board))
    if (!row.max && row.price <= money) pick.Offer(row.price, ObjectOf(row.button), nullptr);
  if (pick.target && Press(pick.target)) return true;
  return PressButtonOf(drawer->btnOpenExtend);
}

bool AutoBuy::TryFlyOffer() {
  if (ads_ == AdPolicy::None) return false;
  MainWindow* w = OpenMainWindow();
  if (!Shown(w->objFlyAd)) return false;
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardADReady()) return false;
  // it flies across the screen: pressed only where it is in reach now
  engine::Vector2 p;
  if (!PointOf(ObjectOf(w->btnFlyAd), nullptr, p) || !OnScreen(p)) return false;
  return PressButtonOf(w->btnFlyAd);
}

bool AutoBuy::FollowTutorial() {
  TutorialMgr& t = TutorialMgr::Instance();
  MainWindow* w = OpenMainWindow();
  const int step = t.TutorialProgress();
  PinballView& view = *PinballViewMgr::Instance().pinballView;
  // the finger shows what to press; the steps without one wait (for money, for the drawer)
  const TutorialFingerView* finger = w->tutorialFinger.get();
  const bool pointing = finger && Shown(finger->objFinger);
  switch (static_cast<TutorialType>(step)) {
    case TutorialType::BuyNewPillars:
    case TutorialType::BuyPillarsTwo:
      return pointing && PressButtonOf(w->mainWindowBottomProxy->btnBuyPill);
    case TutorialType::ClickOnePillars:
    case TutorialType::DragOnePillars: {
      // pressing the pillar the finger shows and dragging it onto the next one is one gesture:
      // a press let go where it was would send the tutorial back
      PillView* first =
          finger && finger->temOneObj ? finger->temOneObj : view.GetIsMergePillView(nullptr);
      PillView* second = first ? view.GetIsMergePillView(first) : nullptr;
      return pointing && first && second && DragPillars(*first, *second);
    }
    case TutorialType::BuyNewEventBox: {
      auto* square = view.EventSquaraViewDic.Find(2);
      return pointing && square && (*square)->unlockUI &&
             Press(ObjectOf((*square)->unlockUI->btnUnlock), BoardCamera());
    }
    case TutorialType::BuyNewPill: {
      auto* floor = view.FloorViewDic.Find(1);
      auto* slot = floor ? (*floor)->PillViewDic.Find(4) : nullptr;
      return pointing && slot && (*slot)->pillUnlockUi &&
             Press(ObjectOf((*slot)->pillUnlockUi->eventTrigger), BoardCamera());
    }
    case TutorialType::BuyUpdataOne:
      return pointing && PressButtonOf(w->mainWindowExtendProxy->btnOpenExtend);
    case TutorialType::BuyNewFloor: {
      auto* floor = view.FloorViewDic.Find(3);
      return pointing && floor && (*floor)->unlockFloorUi &&
             Press(ObjectOf((*floor)->unlockFloorUi->btnMoneyUnlock), BoardCamera());
    }
    case TutorialType::IdleMoneyBuyEventBox:
    case TutorialType::IdleMoneyBuyPill:
    case TutorialType::IdleMoneyBuyUpdata:
    case TutorialType::IdleMoneyBuyFloor:
      return TryMerge();  // merging costs nothing and the tutorial waits for money
    default:
      return false;
  }
}

bool AutoBuy::TryMerge() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  const float money = CurrencyMgr::Instance().Money();
  if (!auto_buy_policy::WantsMerge(
          board.GetSparePill() != nullptr,
          money >= board.GetBuyPillMoney() && board.GetBuyPillMoney() <= SpendLimit()))
    return false;
  PinballView& view = *PinballViewMgr::Instance().pinballView;
  pillars_.clear();
  for (const auto& [fi, floor] : view.FloorViewDic)
    for (const auto& [pi, slot] : floor->PillViewDic)
      if (slot->pillInfo && slot->pillInfo->IsUnlock() && slot->pillInfo->PillLevel() >= 1)
        pillars_.push_back(slot.get());
  // The lowest level held by two pillars: the later of its first two slots goes onto the earlier.
  PillView* from = nullptr;
  PillView* to = nullptr;
  int best = std::numeric_limits<int>::max();
  for (std::size_t i = 0; i < pillars_.size(); ++i) {
    const int level = pillars_[i]->pillInfo->PillLevel();
    if (level >= best) continue;
    for (std::size_t j = i + 1; j < pillars_.size(); ++j) {
      if (pillars_[j]->pillInfo->PillLevel() != level) continue;
      to = pillars_[i];
      from = pillars_[j];
      best = level;
      break;
    }
  }
  return from && DragPillars(*from, *to);
}

bool AutoBuy::TryBuyPill() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  if (!board.GetSparePill()) return false;
  if (!(CurrencyMgr::Instance().Money() >= board.GetBuyPillMoney())) return false;
  if (!(board.GetBuyPillMoney() <= SpendLimit())) return false;
  return PressButtonOf(OpenMainWindow()->mainWindowBottomProxy->btnBuyPill);
}

// The cheapest affordable of the shown unlock panels, the upgrades and an extra ball.
bool AutoBuy::TryCheapest() {
  PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  PinballView& view = *PinballViewMgr::Instance().pinballView;
  MainWindow* w = OpenMainWindow();
  const float money = CurrencyMgr::Instance().Money();
  const engine::Camera* cam = BoardCamera();
  // saving for a launcher or floor: that first once affordable, else only what costs little
  const Goal goal = SavingGoal();
  if (goal.target && goal.price <= money) return Press(goal.target, cam);
  const float limit = auto_buy_policy::SpendLimit(money, goal.price);
  Cheapest pick;
  pick.limit = limit;
  for (const auto& [index, floor] : view.FloorViewDic) {
    FloorInfo* info = floor->FloorInfo;
    if (info && !info->IsUnlock() && floor->unlockFloorUi && info->unlockMoney <= money &&
        Shown(ObjectOf(floor->unlockFloorUi->btnMoneyUnlock)))
      pick.Offer(info->unlockMoney, ObjectOf(floor->unlockFloorUi->btnMoneyUnlock), cam);
    for (const auto& [si, slot] : floor->PillViewDic) {
      PillInfo* p = slot->pillInfo;
      if (p && !p->IsUnlock() && slot->pillUnlockUi && Shown(slot->pillUnlockUi->ItemGo) &&
          p->GetUnlockMoney() <= money)
        pick.Offer(p->GetUnlockMoney(), ObjectOf(slot->pillUnlockUi->eventTrigger), cam);
    }
  }
  for (const auto& [index, mouth] : view.PinballMouthViewDic) {
    PinballMouthInfo* m = mouth->pinballMouthInfo;
    if (m && !m->IsUnlock() && mouth->mouthUnlockUi && m->unlockMoney <= money &&
        Shown(ObjectOf(mouth->mouthUnlockUi->btnUnlock)))
      pick.Offer(m->unlockMoney, ObjectOf(mouth->mouthUnlockUi->btnUnlock), cam);
  }
  for (const auto& [index, square] : view.EventSquaraViewDic) {
    EventSquareInfo* q = square->eventSquareInfo;
    if (q && !q->IsUnlock() && square->unlockUI && q->GetUnlockMoney() <= money &&
        Shown(ObjectOf(square->unlockUI->btnUnlock)))
      pick.Offer(q->GetUnlockMoney(), ObjectOf(square->unlockUI->btnUnlock), cam);
  }
  MainWindowExtendProxy* drawer = w->mainWindowExtendProxy.get();
  if (drawer && Shown(ObjectOf(drawer->btnOpenExtend)))
    for (const UpgradeRow& row : UpgradeRows(*drawer, board))
      if (!row.max && row.price <= money)
        pick.Offer(row.price, ObjectOf(drawer->btnOpenExtend), nullptr, true);
  if (!board.IsBuyMaxCreactBallCount() && board.GetBuyCreactBallCountMoney() <= money)
    pick.Offer(board.GetBuyCreactBallCountMoney(), ObjectOf(w->mainWindowBottomProxy->btnBuyBall),
               nullptr);
  return pick.target && Press(pick.target, pick.camera);
}

bool AutoBuy::TryAds() {
  if (ads_ == AdPolicy::None) return false;
  AdManager* ads = AdManager::Instance();
  if (!ads || !ads->IsRewardADReady()) return false;
  PinballView& view = *PinballViewMgr::Instance().pinballView;
  for (const auto& [index, floor] : view.FloorViewDic) {
    UnlockFloorUi* ui = floor->unlockFloorUi.get();
    if (ui && Shown(ObjectOf(ui->btnAdUnlock)) && Press(ObjectOf(ui->btnAdUnlock), BoardCamera()))
      return true;
  }
  if (ads_ != AdPolicy::All) return false;
  MainWindowBottomProxy* bar = OpenMainWindow()->mainWindowBottomProxy.get();
  return bar && Shown(ObjectOf(bar->btnAdBuyPill)) && PressButtonOf(bar->btnAdBuyPill);
}

// ---------------------------------------------------------------- the spending rules

// The cheapest launcher or floor on show that money buys: the panels of locked launchers (shown
// from the tutorial's end) and of the next locked floor.
AutoBuy::Goal AutoBuy::SavingGoal() const {
  Goal goal;
  if (TutorialMgr::Instance().IsLessTutorial(TutorialType::End)) return goal;
  PinballView& view = *PinballViewMgr::Instance().pinballView;
  for (const auto& [index, floor] : view.FloorViewDic) {
    FloorInfo* info = floor->FloorInfo;
    UnlockFloorUi* ui = floor->unlockFloorUi.get();
    // the panel on show: its money offer appears once affordable (until then the advertisement
    // offer may stand in its place)
    if (info && !info->IsUnlock() && ui && Shown(ui->ItemGo) && info->unlockMoney < goal.price) {
      goal.price = info->unlockMoney;
      goal.target = ObjectOf(ui->btnMoneyUnlock);
    }
  }
  for (const auto& [index, mouth] : view.PinballMouthViewDic) {
    PinballMouthInfo* m = mouth->pinballMouthInfo;
    MouthUnlockUi* ui = mouth->mouthUnlockUi.get();
    if (m && !m->IsUnlock() && ui && Shown(ObjectOf(ui->btnUnlock)) &&
        m->unlockMoney < goal.price) {
      goal.price = m->unlockMoney;
      goal.target = ObjectOf(ui->btnUnlock);
    }
  }
  return goal;
}

float AutoBuy::SpendLimit() const {
  return auto_buy_policy::SpendLimit(CurrencyMgr::Instance().Money(), SavingGoal().price);
}

// ---------------------------------------------------------------- the summary

void AutoBuy::Observe() {
  const PinballInfo& board = *PinballMgr::Instance().pinballInfo;
  int unlocks = 0;
  for (const auto& [fi, floor] : board.FloorInfoDic) {
    unlocks += floor->IsUnlock();
    for (const auto& [si, slot] : floor->PillInfoDic) {
      unlocks += slot->IsUnlock();
      stats_.highestPillar = std::max(stats_.highestPillar, slot->PillLevel());
    }
  }
  for (const auto& [i, mouth] : board.PinballMouthInfoDic) unlocks += mouth->IsUnlock();
  for (const auto& [i, square] : board.EventSquareInfoDic) unlocks += square->IsUnlock();
  const int upgrades = board.BuyUpCreactBallSpeedCount() + board.BuyUpBallPowerCount() +
                       board.BuyUpBallToPillPowerCount() + board.BuyUpEventSquareCount();
  const int ads = AdManager::Instance() ? AdManager::Instance()->RewardAdCount() : 0;
  if (seenUnlocks_ >= 0) {
    stats_.unlocks += std::max(0, unlocks - seenUnlocks_);
    stats_.upgrades += std::max(0, upgrades - seenUpgrades_);
    stats_.extraBalls += std::max(0, board.BuyExtraBallCount() - seenBalls_);
    stats_.pillarsBought += std::max(0, board.BuyPollCount() - seenBought_);
    stats_.adsWatched += std::max(0, ads - seenAds_);
  }
  seenUnlocks_ = unlocks;
  seenUpgrades_ = upgrades;
  seenBalls_ = board.BuyExtraBallCount();
  seenBought_ = board.BuyPollCount();
  seenAds_ = ads;
}

std::string AutoBuy::Summary(std::int64_t pillarHits, std::int64_t enemiesBeaten) const {
  const BoardRunStats& s = stats_;
  std::string kinds, arrivals;
  for (std::size_t k = 0; k < 4; ++k) {
    auto name = EnumName(static_cast<PlayetAttactEventType>(k));
    kinds += engine::Format("{0}{1} {2}", k ? ", " : "", name, s.squareExits[k]);
    arrivals += engine::Format("{0}{1} {2}", k ? ", " : "", name, s.attackArrivals[k]);
  }
  std::string out;
  out += engine::Format("pegstorm: autobuy balls launched {0}, pillar hits {1}\n", s.ballsLaunched,
                        pillarHits);
  out += "pegstorm: autobuy square exits " + kinds + "\n";
  out += "pegstorm: autobuy attack balls arrived " + arrivals +
         engine::Format(" (value {0})\n", s.attackValue);
  // the money labels' own abbreviation: a balance near the float's limit has no integer value
  const ToolMgr& tool = ToolMgr::Instance();
  out += engine::Format("pegstorm: autobuy money earned {0}, spent {1}, left {2}\n",
                        tool.ACNum(s.moneyEarned, false, 3), tool.ACNum(s.moneySpent, false, 3),
                        tool.ACNum(CurrencyMgr::Instance().Money(), false, 3));
  out += engine::Format(
      "pegstorm: autobuy pillars bought {0}, merges {1} (highest level {2}), unlocks {3}, "
      "upgrades {4}, extra balls {5}, ads watched {6} (policy {7})\n",
      s.pillarsBought, s.merges, s.highestPillar, s.unlocks, s.upgrades, s.extraBalls, s.adsWatched,
      EnumName(ads_));
  const PlayerInfo* hero = PlayerMgr::Exists() ? PlayerMgr::Instance().playerInfo.get() : nullptr;
  out += engine::Format(
      "pegstorm: autobuy worlds completed {0} (now in world {1}), enemies beaten {2}, hero level "
      "{3}, deaths {4}\n",
      s.worldsCompleted, BattlefieldMgr::Instance().ArriveWorld(), enemiesBeaten,
      hero ? hero->PlayerLevel() : 0, s.heroDeaths);
  out += engine::Format("pegstorm: autobuy tutorial step {0}, gestures {1} ({2} missed)\n",
                        TutorialMgr::Instance().TutorialProgress(), s.gestures, s.missedGestures);
  return out;
}

}  // namespace pegstorm
