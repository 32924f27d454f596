#include "pinball/view/pinball_view.h"
#include "meta/stats_mgr.h"

// Sections: construction and building the board, the frame, balls, the pipeline, spatial queries.

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/tween/tween.h"
#include "framework/object_pool.h"
#include "framework/tool_mgr.h"
#include "pinball/view/ball_view_info.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/event_square_view.h"
#include "pinball/view/floor_view.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/piller_view_info.h"
#include "pinball/view/pinball_mouth_view.h"
#include "pinball/view/skill_ball_view_info.h"
#include "pinball/view/transmit_area_view.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "PinballView";
constexpr float kPipelineSeconds = 0.5f;
// Nine open floors would push the square row below the camera's reach: it settles at eight.
constexpr int kLowestPipelineFloors = 8;
constexpr float kLaunchSpread = 0.2f;  // sideways scatter of a new ball, world units
constexpr int kLaunchForceMin = 200;   // launch push, Force mode, upper bound exclusive
constexpr int kLaunchForceMax = 300;

engine::Transform* ChildTransform(engine::GameObject* item, std::string_view path) {
  engine::GameObject* go = view_lookup::Child(item, path, kOwner);
  return go ? &go->transform() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- construction and building

PinballView::PinballView(engine::GameObject* item) : ItemGo(item) {
  if (!item) engine::Debug::LogError("PinballView: the board object is missing");
  traFloorpar = ChildTransform(item, "FloorPar");
  traBallPar = ChildTransform(item, "BallPar");
  traPipeline = ChildTransform(item, "Type");
}

// The element views go first (they stop listening), then the records (detached from live balls).
PinballView::~PinballView() = default;

void PinballView::SetData(PinballInfo* info) {
  pinballInfo = info;
  if (!info) {
    engine::Debug::LogError("PinballView: no board model to show");
    return;
  }
  InitFloorView();
  InitPinballMouthView();
  SetPipelineLocation(false);
  InitEventSquareView();
  InitTransmitAreaView();
}

void PinballView::InitFloorView() {
  for (auto& [index, floor] : pinballInfo->FloorInfoDic) {
    engine::GameObject* go = ObjectPool::Instance().Get("Pinball/Pill", "Floor", traFloorpar, true);
    if (!go) continue;  // logged by the pool
    auto view = std::make_unique<FloorView>(go);
    FloorView* raw = view.get();
    FloorViewDic.InsertOrAssign(index, std::move(view));
    raw->SetData(floor.get());
  }
}

void PinballView::InitPinballMouthView() {
  for (auto& [index, mouth] : pinballInfo->PinballMouthInfoDic) {
    engine::GameObject* go =
        view_lookup::Child(ItemGo, engine::Format("Exit/Exit_{0}", index), kOwner);
    auto view = std::make_unique<PinballMouthView>(go);
    PinballMouthView* raw = view.get();
    PinballMouthViewDic.InsertOrAssign(index, std::move(view));
    raw->SetData(mouth.get(), this);
  }
}

void PinballView::InitEventSquareView() {
  for (auto& [index, square] : pinballInfo->EventSquareInfoDic) {
    engine::GameObject* go =
        view_lookup::Child(ItemGo, engine::Format("Type/EventSquare_{0}", index), kOwner);
    auto view = std::make_unique<EventSquareView>(go);
    view->SetData(square.get());
    EventSquaraViewDic.InsertOrAssign(index, std::move(view));
  }
}

void PinballView::InitTransmitAreaView() {
  transmitAreaView =
      std::make_unique<TransmitAreaView>(view_lookup::Child(ItemGo, "Type/TransmitArea", kOwner));
}

// ---------------------------------------------------------------- the frame

void PinballView::Updata() {
  if (transmitAreaView) transmitAreaView->Updata();
  for (auto& [index, floor] : FloorViewDic) floor->Updata();

  // A ball can leave the board without touching the bottom trigger (a hard push through a wall,
  // tunnelling past the trigger at speed). Left alone it would fall for ever and its object
  // would never return to the pool: reclaim it like a lost ball. Collected first, since Clear
  // takes the record off ballViewInfos.
  if (!ItemGo) return;
  const engine::Vector3 origin = ItemGo->transform().position();
  lostBalls_.clear();
  for (BallViewInfo* ball : ballViewInfos) {
    if (!ball->itemGo) continue;
    const engine::Vector3 p = ball->itemGo->transform().position();
    const float dx = p.x - origin.x;
    const float dy = p.y - origin.y;
    // Written so that a NaN position (a body the solver lost) counts as gone too.
    const bool inside =
        std::fabs(dx) <= kBoardHalfWidth && dy >= kBoardLowest && dy <= kBoardHighest;
    if (!inside) lostBalls_.push_back(ball);
  }
  for (BallViewInfo* ball : lostBalls_) ball->Clear();
  lostBalls_.clear();
}

// ---------------------------------------------------------------- balls

void PinballView::CreactBall(int indexMouth) {
  if (!pinballInfo) return;
  std::unique_ptr<PinballMouthView>* mouth = PinballMouthViewDic.Find(indexMouth);
  engine::Transform* point = mouth ? (*mouth)->creactBallPoint : nullptr;
  if (!point) {
    engine::Debug::LogError(
        engine::Format("PinballView: launcher {0} has no ball point", indexMouth));
    return;
  }
  if (ballStyleLevel_ != pinballInfo->BuyUpBallPowerCount()) {
    ballStyleLevel_ = pinballInfo->BuyUpBallPowerCount();
    ballStyle_ = pinballInfo->GetCreactBallStyls();
  }
  engine::GameObject* go = ObjectPool::Instance().Get("Pinball/Ball", ballStyle_, traBallPar, true);
  if (!go) return;  // logged by the pool

  BallViewInfo* ball = nullptr;
  if (!deleBallViewInfos.empty()) {
    ball = deleBallViewInfos.front();
    deleBallViewInfos.erase(deleBallViewInfos.begin());
  } else {
    ballRecords_.push_back(std::make_unique<BallViewInfo>());
    ball = ballRecords_.back().get();
    // Every list a record can sit in holds all of them, so moving records never allocates.
    const std::size_t all = ballRecords_.size();
    ballViewInfos.reserve(all);
    deleBallViewInfos.reserve(all);
    lostBalls_.reserve(all);
  }

  ToolMgr& tool = ToolMgr::Instance();
  const float dx = tool.Range(-kLaunchSpread, kLaunchSpread);
  go->transform().SetPosition(point->position() + engine::Vector3{dx, 0, 0});
  ball->SetData(this, go);
  ballViewInfos.push_back(ball);
  const int k = tool.Range(kLaunchForceMin, kLaunchForceMax);
  ball->AddBallForce(point->forward() * static_cast<float>(k));
  StatsMgr::Instance().OnBallLaunched();
}

void PinballView::ReclaimBall(BallViewInfo* info) {
  auto it = std::find(ballViewInfos.begin(), ballViewInfos.end(), info);
  if (it != ballViewInfos.end()) ballViewInfos.erase(it);
  if (std::find(deleBallViewInfos.begin(), deleBallViewInfos.end(), info) ==
      deleBallViewInfos.end())
    deleBallViewInfos.push_back(info);
}

void PinballView::ClearAllBall() {
  // The records leave their lists only when their shrink completes, so both walks see lists
  // that do not change under them.
  for (std::size_t i = 0; i < ballViewInfos.size(); ++i) ballViewInfos[i]->NextSceneClear();
  if (!transmitAreaView) return;
  auto& attack = transmitAreaView->skillBallViewInfos;
  for (std::size_t i = 0; i < attack.size(); ++i) attack[i]->NextSceneClear();
}

// ---------------------------------------------------------------- the pipeline

float PinballView::PipelineHeight(int unlockFloorCount, float ratio) {
  const float n = static_cast<float>(unlockFloorCount);
  // The class test is made in double: 0.7f itself (0.69999999) is not wide.
  if (static_cast<double>(ratio) > 0.7) return 8.0f - n;
  return 7.5f - 0.96f * n;
}

void PinballView::SetPipelineLocation(bool isAnimator) {
  if (!traPipeline || !pinballInfo) return;
  const int n = pinballInfo->unlockFloorCount;
  const float ratio = CameraMgr::Instance().ratio;
  const float target = PipelineHeight(n, ratio);
  const float settled = PipelineHeight(kLowestPipelineFloors, ratio);
  const bool nine = n == kLowestPipelineFloors + 1;
  engine::Transform* pipeline = traPipeline;
  if (!isAnimator) {
    pipeline->SetLocalPosition({0, nine ? settled : target, 0});
    return;
  }
  engine::Tweens::MoveLocalY(*pipeline, target, kPipelineSeconds)
      .OnComplete([pipeline, target, settled, nine] {
        if (!nine) {
          pipeline->SetLocalPosition({0, target, 0});
          return;
        }
        // Down to the nine-floor place, then back up to where eight floors put it.
        engine::Tweens::MoveLocalY(*pipeline, settled, kPipelineSeconds)
            .OnComplete([pipeline, settled] {
              pipeline->SetLocalPosition({0, settled, 0});
            });
      });
}

// ---------------------------------------------------------------- spatial queries

EventSquareView* PinballView::GetRangeUnlockEventSquare() {
  // Counted, then walked again to the drawn one: no list is built per call (a ball on a hat asks
  // on every physics step).
  int count = 0;
  for (auto& [index, square] : EventSquaraViewDic)
    if (square->eventSquareInfo && square->eventSquareInfo->IsUnlock()) ++count;
  if (count == 0) return nullptr;
  int pick = ToolMgr::Instance().Range(0, count);
  for (auto& [index, square] : EventSquaraViewDic) {
    if (!square->eventSquareInfo || !square->eventSquareInfo->IsUnlock()) continue;
    if (pick-- == 0) return square.get();
  }
  return nullptr;
}

PillView* PinballView::GetPiller(PillerViewInfo* viewInfo) {
  if (!viewInfo || !viewInfo->ItemGo) return nullptr;
  const engine::Vector3 p = viewInfo->ItemGo->transform().position();
  for (auto& [findex, floor] : FloorViewDic) {
    for (auto& [sindex, slot] : floor->PillViewDic) {
      if (slot->pillerViewInfo.get() == viewInfo || !slot->ItemGo) continue;
      const engine::Vector3 s = slot->ItemGo->transform().position();
      if (s.x - 0.5f <= p.x && p.x <= s.x + 0.5f && s.y - 0.5f <= p.y && p.y <= s.y + 0.5f)
        return slot.get();
    }
  }
  return nullptr;
}

PillView* PinballView::GetIsMergePillView(PillView* exceptview) {
  for (auto& [findex, floor] : FloorViewDic) {
    for (auto& [sindex, slot] : floor->PillViewDic) {
      if (slot.get() == exceptview || !slot->pillInfo) continue;
      if (slot->pillInfo->PillLevel() >= 1) return slot.get();
    }
  }
  return nullptr;
}

}  // namespace pegstorm
