/*
 * Drives one ball from launch to removal: it gathers value on pillars and cashes it in at an event
 * square. SetData binds a scene object, takes the starting value from the ball-power upgrade and
 * subscribes to the object's TriggerProxy, whose contact events then steer everything. Pillar hits
 * add to saveLevel; an open square multiplies it and sends the result as a CreactSkillBall
 * message, while a closed square's hat tosses the ball towards an open one. Each exit ends in
 * Clear, which undoes the subscriptions and timer, recycles the scene object and returns the ball
 * to its PinballView.
 */
#include "pinball/view/ball_view_info.h"
#include "meta/stats_mgr.h"

// Sections: life cycle, contact dispatch, scoring and exits, removal.

#include "battle/battlefield_view_mgr.h"
#include "battle/player_mgr.h"
#include "engine/core/debug.h"
#include "engine/tween/tween.h"
#include "framework/co_delegator.h"
#include "framework/object_pool.h"
#include "framework/saturating.h"
#include "framework/send.h"
#include "framework/tool_mgr.h"
#include "pinball/model/event_square_behaviou.h"
#include "pinball/model/pill_behaviour.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "pinball/view/trigger_proxy.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "BallViewInfo";
constexpr const char* kTagPillar = "Pillar";
constexpr const char* kTagHat = "EventSquareHat";
constexpr const char* kTagSquare = "EventSquare";
constexpr const char* kTagWallRight = "WallRight";
constexpr const char* kTagDeleWall = "DeleWall";
// Pushed off the right wall on every step of the contact, so a ball never stays pressed there.
constexpr engine::Vector3 kWallPush{-20, 20, 0};
constexpr float kHatIgnoreSeconds = 1.0f;  // a tossed ball ignores hats this long
constexpr int kTossLiftMin = 3;            // upward part of a toss, units/s, upper bound exclusive
constexpr int kTossLiftMax = 6;
constexpr float kShrinkSeconds = 0.2f;
// Where the exit's floating text starts, from the square's hat (plus up to 0.3 to the right).
constexpr engine::Vector3 kMulFontOffset{0, 0.2f, -1};
constexpr float kMulFontSpread = 0.3f;

using ObjectHandler = engine::Delegate<void(engine::GameObject*)>;
using CollisionHandler = engine::Delegate<void(const engine::Collision&)>;

// With no player manager or player info the hero counts as alive, so squares keep their own attack
// type.
bool HeroIsDead() {
  return PlayerMgr::Exists() && PlayerMgr::Instance().playerInfo &&
         PlayerMgr::Instance().playerInfo->PlayerIsDie();
}
}  // namespace

// ---------------------------------------------------------------- life cycle

BallViewInfo::BallViewInfo() = default;

// The proxy's handlers and the toss timer both hold a raw pointer to this ball, so they are
// detached before it goes.
BallViewInfo::~BallViewInfo() {
  ClearMsg();
  if (!pendingReset.IsNull())
    if (CoDelegator* host = CoDelegator::InstanceIfExists()) host->StopRoutine(pendingReset);
}

void BallViewInfo::SetData(PinballView* view, engine::GameObject* item) {
  pinballView = view;
  itemGo = item;
  if (!item) return;
  // NextSceneClear may have shrunk this object to nothing before it was recycled.
  item->transform().SetLocalScale({1, 1, 1});
  // Clear cancels the timer that would reset this flag but leaves the flag itself, so a ball
  // removed in mid-toss relies on this line when reused.
  isMove = false;
  // Read once per launch: an upgrade bought later does not change a ball already in play.
  if (view && view->pinballInfo) saveLevel = view->pinballInfo->GetCurrentBallPowerData(false);
  Init();
  // Activated last, when the value is set and the handlers are bound.
  item->SetActive(true);
}

void BallViewInfo::Init() {
  triggerProxy = view_lookup::Control<TriggerProxy>(itemGo, "", kOwner, "TriggerProxy");
  rigidbody = view_lookup::Control<engine::Rigidbody>(itemGo, "", kOwner, "Rigidbody");
  trailRenderer =
      view_lookup::Control<engine::TrailRenderer>(itemGo, "smear", kOwner, "TrailRenderer");
  // A reused ball must not draw a streak from where it was last.
  if (trailRenderer) trailRenderer->Clear();
  if (rigidbody) rigidbody->Sleep();
  InitMsg();
}

// Must be paired with ClearMsg, or a reused ball would be subscribed twice. The proxy is kept in
// proxyRef_ so that the handlers come off the same one they were added to.
void BallViewInfo::InitMsg() {
  proxyRef_ = triggerProxy;
  TriggerProxy* p = proxyRef_.Get();
  if (!p) return;
  p->ActionTriggerEnter += ObjectHandler::Bind<&BallViewInfo::OnTriggerEnterEvent>(this);
  p->ActionTriggerExit += ObjectHandler::Bind<&BallViewInfo::OnTriggerExitEvent>(this);
  p->ActionTriggerStay += ObjectHandler::Bind<&BallViewInfo::OnTriggerStayEvent>(this);
  p->ActionCollisionEnter += CollisionHandler::Bind<&BallViewInfo::OnCollisionEnterEvent>(this);
  p->ActionCollisionStay += ObjectHandler::Bind<&BallViewInfo::OnCollisionStayEvent>(this);
  p->ActionCollisionExit += ObjectHandler::Bind<&BallViewInfo::OnCollisionExitEvent>(this);
}

// Runs from both Clear and the destructor, so it can be called with nothing subscribed. Each line
// must mirror one in InitMsg.
void BallViewInfo::ClearMsg() {
  TriggerProxy* p = proxyRef_.Get();
  if (!p) return;
  p->ActionTriggerEnter -= ObjectHandler::Bind<&BallViewInfo::OnTriggerEnterEvent>(this);
  p->ActionTriggerExit -= ObjectHandler::Bind<&BallViewInfo::OnTriggerExitEvent>(this);
  p->ActionTriggerStay -= ObjectHandler::Bind<&BallViewInfo::OnTriggerStayEvent>(this);
  p->ActionCollisionEnter -= CollisionHandler::Bind<&BallViewInfo::OnCollisionEnterEvent>(this);
  p->ActionCollisionStay -= ObjectHandler::Bind<&BallViewInfo::OnCollisionStayEvent>(this);
  p->ActionCollisionExit -= ObjectHandler::Bind<&BallViewInfo::OnCollisionExitEvent>(this);
}

// ---------------------------------------------------------------- contact dispatch

void BallViewInfo::OnCollisionEnterEvent(const engine::Collision& collision) {
  engine::GameObject* other = collision.gameObject;
  if (!other || !other->CompareTag(kTagPillar)) return;
  auto* marker = other->GetComponent<PillBehaviour>();
  if (marker && marker->pillerViewInfo) CollisionPillEvent(marker->pillerViewInfo);
}

// Handles hats on every step of the contact, not just the first, so a ball resting on a hat is
// tossed as soon as some square opens. The wall push applies even during a toss.
void BallViewInfo::OnCollisionStayEvent(engine::GameObject* other) {
  if (!other) return;
  if (other->CompareTag(kTagHat) && !isMove) {
    auto* marker = other->GetComponent<EventSquareBehaviou>();
    if (marker && marker->eventSquareView) marker->eventSquareView->CollisionHatAnimator();
    CollisIonLockEventSquare();
  } else if (other->CompareTag(kTagWallRight)) {
    if (rigidbody) rigidbody->AddForce(kWallPush);
  }
}

void BallViewInfo::OnCollisionExitEvent(engine::GameObject*) {}

void BallViewInfo::OnTriggerEnterEvent(engine::GameObject* other) {
  if (!other) return;
  if (other->CompareTag(kTagDeleWall)) {
    Clear();  // lost: no effect at all
  } else if (other->CompareTag(kTagSquare)) {
    auto* marker = other->GetComponent<EventSquareBehaviou>();
    if (marker && marker->eventSquareView) CollisionEventSquare(marker->eventSquareView);
  }
}

void BallViewInfo::OnTriggerStayEvent(engine::GameObject*) {}

void BallViewInfo::OnTriggerExitEvent(engine::GameObject*) {}

// ---------------------------------------------------------------- scoring and exits

void BallViewInfo::CollisionPillEvent(PillerViewInfo* viewInfo) {
  if (!viewInfo) return;
  // A ball scores on the same pillar only once in a row.
  if (lastviewInfo == viewInfo) return;
  // A pillar in the player's hand scores nothing and does not count as the last one.
  if (viewInfo->isMove) return;
  // Hits on A, B, A score three times, but A, A only once. Clear forgets the last pillar, so the
  // next launch starts afresh.
  lastviewInfo = viewInfo;
  const float p = pinballView && pinballView->pinballInfo
                      ? pinballView->pinballInfo->GetCurrentBallToPillPowerData(false)
                      : 1.0f;
  const int level = viewInfo->pillInfo ? viewInfo->pillInfo->PillLevel() : 0;
  // Example: factor 1.5 on a level 4 pillar gains 6, taking a ball worth 10 to 16.
  const int gain = SaturatingInt(p * static_cast<float>(level));
  saveLevel = SaturatingAdd(saveLevel, gain);
  if (pinballView) ++pinballView->pillarHitCount;
  StatsMgr::Instance().OnPillarHit();
  if (itemGo)
    PinballViewMgr::Instance().CrearAddAtkSizeFont(itemGo->transform().position(),
                                                   static_cast<float>(gain));
  viewInfo->PlayCollideFx();
}

void BallViewInfo::CollisionEventSquare(EventSquareView* view) {
  if (!view || !view->eventSquareInfo) return;
  view->CollisionAnimator();
  const EventSquareInfo& square = *view->eventSquareInfo;
  // The multiplier already holds the factor of a dead hero.
  const float m = square.GetCurrentEventSquareMul();
  const PlayetAttactEventType type =
      HeroIsDead() ? PlayetAttactEventType::Resurrection : square.eventType;
  // Example: a multiplier of 2.5 on a ball worth 16 sends 40. This has to be worked out before
  // Clear puts saveLevel back to 1.
  const int value = SaturatingInt(m * static_cast<float>(saveLevel));
  Send::SendMsg(SendType::CreactSkillBall, square.index, value, type);
  engine::GameObject* anchor = view->objhat ? view->objhat : view->itemGo;
  if (anchor) {
    const float u = ToolMgr::Instance().Range(0.0f, kMulFontSpread);
    BattlefieldViewMgr::Instance().CreactEvemtMulFont(
        anchor->transform().position() + kMulFontOffset + engine::Vector3{u, 0, 0},
        static_cast<float>(value), type);
  }
  // Has to come last, since it drops itemGo and hands the ball back to the view.
  Clear();
}

void BallViewInfo::CollisIonLockEventSquare() {
  if (!pinballView || !itemGo) return;
  EventSquareView* target = pinballView->GetRangeUnlockEventSquare();
  // Nothing open: the next step of the same contact tries again.
  if (!target) return;
  isMove = true;
  // The hat of an open square is hidden but stays where the cup is.
  engine::GameObject* aim = target->objhat ? target->objhat : target->itemGo;
  // The velocity equals the distance to the cup, so without gravity the ball would arrive in one
  // second; the lift of 3, 4 or 5 is added on top. Example: a cup 2 to the right and 1 below, with
  // lift 4, gives (2, 3, 0).
  const int lift = ToolMgr::Instance().Range(kTossLiftMin, kTossLiftMax);
  if (rigidbody && aim)
    rigidbody->SetVelocity(aim->transform().position() - itemGo->transform().position() +
                           engine::Vector3{0, static_cast<float>(lift), 0});
  // The callback captures this ball, so the handle is kept for Clear and the destructor to stop
  // it.
  pendingReset = ToolMgr::Instance().DelayCallBack(
      [this] {
        isMove = false;
        // Dropping the handle of a finished timer keeps Clear from trying to stop it.
        pendingReset = {};
      },
      kHatIgnoreSeconds);
}

void BallViewInfo::AddBallForce(engine::Vector3 force) {
  if (rigidbody) rigidbody->AddForce(force);
}

// ---------------------------------------------------------------- removal

void BallViewInfo::Clear() {
  saveLevel = 1;
  lastviewInfo = nullptr;
  ClearMsg();
  if (rigidbody) rigidbody->SetIsKinematic(false);
  // Left running, the timer could end the hat-ignoring time of a later toss too early once this
  // ball is reused.
  if (!pendingReset.IsNull()) {
    if (CoDelegator* host = CoDelegator::InstanceIfExists()) host->StopRoutine(pendingReset);
    pendingReset = {};
  }
  if (engine::GameObject* go = itemGo) {
    // Also cancels a scene-change shrink still running, so Clear runs once per ball.
    engine::Tweens::KillTarget(go);
    ObjectPool::Instance().Recycle(go, false);
  }
  itemGo = nullptr;
  // Handed back only after its own state is reset, so the view receives a ball ready for another
  // SetData.
  if (pinballView) pinballView->ReclaimBall(this);
}

// Removal waits for the shrink to end, and contacts still count until then. If the ball leaves
// through a square or the delete wall first, Clear cancels the shrink.
void BallViewInfo::NextSceneClear() {
  if (!itemGo) return;
  engine::Tweens::Scale(itemGo->transform(), 0.0f, kShrinkSeconds).OnComplete([this] { Clear(); });
}

}  // namespace pegstorm
