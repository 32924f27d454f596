#pragma once
// PinballView: the board's view. Wraps the board object (pool "Pinball"/"PinBall"), builds one view
// per element of the board model (floors, launchers, event squares, the exit area), creates a ball
// whenever a launcher fires, keeps the live and reusable ball records, moves the row of event
// squares down as floors unlock, and answers the spatial queries of pillar dragging, ball contacts
// and the tutorial.
//
//   view->SetData(PinballMgr::Instance().pinballInfo.get());   // builds the board
//   view->CreactBall(1);                                       // a ball at launcher 1
//   PillView* under = view->GetPiller(dragged);                // the slot under a dragged pillar
//
// Ball records move between ballViewInfos (on the board) and deleBallViewInfos (cleared, reused
// by the next CreactBall); the records themselves live as long as the view. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "pinball/model/pinball_info.h"
#include "pinball/view/fwd.h"
#include "refdata/ordered_map.h"

namespace pegstorm {

class PinballView {
 public:
  // A ball farther than this from the board's origin on either axis has left the board (pushed
  // through a wall or tunnelled past the bottom trigger) and is reclaimed like a lost ball.
  static constexpr float kBoardHalfWidth = 6.0f;
  static constexpr float kBoardLowest = -30.0f;
  static constexpr float kBoardHighest = 12.0f;

  PinballInfo* pinballInfo = nullptr;
  engine::GameObject* ItemGo = nullptr;
  OrderedMap<int, std::unique_ptr<FloorView>> FloorViewDic;
  OrderedMap<int, std::unique_ptr<PinballMouthView>> PinballMouthViewDic;
  OrderedMap<int, std::unique_ptr<EventSquareView>> EventSquaraViewDic;
  std::unique_ptr<TransmitAreaView> transmitAreaView;
  std::vector<BallViewInfo*> ballViewInfos;
  std::vector<BallViewInfo*> deleBallViewInfos;
  engine::Transform* traFloorpar = nullptr;
  engine::Transform* traBallPar = nullptr;
  engine::Transform* traPipeline = nullptr;
  std::int64_t pillarHitCount = 0;  // scoring pillar hits since the board was built (run summary)

  explicit PinballView(engine::GameObject* item);
  ~PinballView();
  PinballView(const PinballView&) = delete;
  PinballView& operator=(const PinballView&) = delete;

  void SetData(PinballInfo* info);
  void InitFloorView();
  void InitPinballMouthView();
  void InitEventSquareView();
  void InitTransmitAreaView();
  void Updata();
  void CreactBall(int indexMouth);
  void ReclaimBall(BallViewInfo* info);
  void ClearAllBall();
  void SetPipelineLocation(bool isAnimator);
  // A random unlocked event square; nullptr when none is unlocked.
  EventSquareView* GetRangeUnlockEventSquare();
  // The first slot (not the dragged pillar's own) within 0.5 of the dragged pillar on both axes.
  PillView* GetPiller(PillerViewInfo* viewInfo);
  // The first slot other than `exceptview` holding a pillar of level 1 or more.
  PillView* GetIsMergePillView(PillView* exceptview);

  // Local height of the pipeline for n unlocked floors on a screen of this ratio: 8 - n when the
  // ratio is above 0.7, else 7.5 - 0.96 n. Also where an attack ball's climb ends.
  static float PipelineHeight(int unlockFloorCount, float ratio);

 private:
  std::vector<std::unique_ptr<BallViewInfo>> ballRecords_;  // owns every record ever made
  std::vector<BallViewInfo*> lostBalls_;                    // reused by the bounds check
  // The model's ball template name, asked again only when the ball-power level changes (the
  // model builds a new string each time, and a launch allocates nothing once warm).
  int ballStyleLevel_ = -1;
  std::string ballStyle_;
};

}  // namespace pegstorm
