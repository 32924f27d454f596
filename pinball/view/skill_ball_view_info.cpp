#include "pinball/view/skill_ball_view_info.h"

#include "engine/core/time.h"
#include "engine/tween/tween.h"
#include "framework/object_pool.h"
#include "framework/send.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/transmit_area_view.h"

namespace pegstorm {

namespace {
constexpr float kDropHeight = -1.7f;  // BallPar-local: the bottom run of the path
constexpr float kDropSeconds = 0.2f;
constexpr float kShrinkSeconds = 0.2f;
}  // namespace

SkillBallViewInfo::SkillBallViewInfo(engine::GameObject* item) {
  Bind(item);
}

void SkillBallViewInfo::Bind(engine::GameObject* item) {
  // A new generation: callbacks of tweens started for the previous object do nothing.
  ++generation_;
  ItemGo = item;
  pathFollower = item ? item->GetComponent<engine::SplineFollower>() : nullptr;
  transmitAreaView = nullptr;
  traTarget = nullptr;
  curLocation = 0;
  balllevel = 0;
  balltype = PlayetAttactEventType::Sword;
  shrinking_ = false;
}

void SkillBallViewInfo::SetData(TransmitAreaView* area, engine::Transform* start, float location) {
  if (!ItemGo) return;
  engine::Transform& tr = ItemGo->transform();
  tr.SetLocalScale({1, 1, 1});
  transmitAreaView = area;
  traTarget = start;
  if (pathFollower) {
    pathFollower->SetPath(area ? area->splinePath : nullptr);
    pathFollower->SetEnabled(false);
  }
  curLocation = location;
  if (start) tr.SetPosition(start->position());
  AnimaotrMoveLine();
}

void SkillBallViewInfo::SetBallData(int level, PlayetAttactEventType type) {
  balllevel = level;
  balltype = type;
}

void SkillBallViewInfo::AnimaotrMoveLine() {
  if (!ItemGo) return;
  engine::Tweens::MoveLocalY(ItemGo->transform(), kDropHeight, kDropSeconds)
      .SetEase(engine::Ease::Linear)
      .OnComplete([this, gen = generation_] {
        // From the next frame the ball climbs.
        if (gen == generation_ && pathFollower) pathFollower->SetEnabled(true);
      });
}

void SkillBallViewInfo::Updata() {
  if (!ItemGo || !pathFollower || !pathFollower->enabled()) return;  // gone, or still dropping
  curLocation += engine::Time::DeltaTime() * kClimbSpeed;
  Refresh();
  const float length = transmitAreaView && transmitAreaView->splinePath
                           ? transmitAreaView->splinePath->Length()
                           : 0.0f;
  const PinballInfo* board =
      PinballMgr::Exists() ? PinballMgr::Instance().pinballInfo.get() : nullptr;
  const float pipeline =
      PinballView::PipelineHeight(board ? board->unlockFloorCount : 0, CameraMgr::Instance().ratio);
  // The pipeline sits higher with fewer floors, so the climb ends that much earlier.
  if (!(curLocation > length - pipeline)) return;
  const unsigned gen = generation_;
  Send::SendMsg(SendType::CreactBattleSkill, balllevel, balltype);
  // A handler may already have cleared this ball (and even reused the record): clear only the
  // ball that was sent.
  if (gen == generation_) Clear();
}

void SkillBallViewInfo::Refresh() {
  if (!ItemGo || !pathFollower) return;
  pathFollower->SetDistance(curLocation);
  // a follower that places its own object has put the ball there already
  if (!pathFollower->applyPosition() || &pathFollower->gameObject() != ItemGo)
    ItemGo->transform().SetPosition(pathFollower->EvaluatedPosition());
}

void SkillBallViewInfo::Clear() {
  engine::GameObject* go = ItemGo;
  if (!go) return;  // already cleared: the object goes back to the pool once
  TransmitAreaView* area = transmitAreaView;
  engine::Tweens::KillTarget(go);
  if (pathFollower) pathFollower->SetEnabled(false);
  Bind(nullptr);
  ObjectPool::Instance().Recycle(go, false);
  if (area) area->Remove(this);
}

void SkillBallViewInfo::NextSceneClear() {
  if (!ItemGo || shrinking_) return;
  shrinking_ = true;
  // The shrink sends nothing; the ball keeps climbing and is still delivered if it arrives first.
  engine::Tweens::Scale(ItemGo->transform(), 0.0f, kShrinkSeconds)
      .OnComplete([this, gen = generation_] {
        if (gen == generation_) Clear();
      });
}

}  // namespace pegstorm
