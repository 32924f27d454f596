#pragma once
// PillerViewInfo: the pillar standing in a slot (pool "Pinball/Pill"/"Pillar"), a numbered post
// that balls bounce off and score on. The player drags it: onto a pillar of the same level to merge
// (the target goes up a level), onto an open slot to move or swap, anywhere else and it goes back.
// Levels change only through the slot model's PillLevel property; the pillar redraws on PillChange.
//
//   pillar->SetData(pillInfo);     // hidden at level 0, else centred with its number
//   pillar->Updata();              // per frame: follows the finger while dragged
//
// Main thread only.

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/core/math.h"
#include "engine/physics/physics.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rich_text.h"
#include "framework/base_send.h"
#include "pinball/model/pill_behaviour.h"
#include "pinball/model/pill_info.h"
#include "pinball/view/fwd.h"

namespace pegstorm {

class PillerViewInfo {
 public:
  engine::GameObject* ItemGo = nullptr;
  PillView* pillView = nullptr;
  PillInfo* pillInfo = nullptr;
  engine::RichText* txtLevel = nullptr;
  engine::ParticleSystem* parSynthesis = nullptr;
  engine::ParticleSystem* parCollide = nullptr;
  BehaviouCollideTrigger* collideTrigger = nullptr;
  engine::Animator* animator = nullptr;
  engine::CapsuleCollider* capsuleCollider = nullptr;
  PillBehaviour* pillBehaviour = nullptr;
  bool isMove = false;
  engine::Vector3 movePoint{};

  PillerViewInfo(engine::GameObject* item, PillView* slot);
  ~PillerViewInfo();
  PillerViewInfo(const PillerViewInfo&) = delete;
  PillerViewInfo& operator=(const PillerViewInfo&) = delete;

  void InitMsg();
  void ClearMsg();
  void SetData(PillInfo* info);
  void RefResh();
  void OnPillChange(SendPayload objs);
  void Updata();
  void OnPointerDownAction(engine::PointerEventData& e);
  void OnPointerUpAction(engine::PointerEventData& e);
  void OnDragAction(engine::PointerEventData& e);
  void OnCollisionEnterAction(engine::GameObject* other);  // does nothing
  void TakeAnimator();
  void PutAnimator();
  // A hit: the peg lights up and fades back to its level's colour (kFlashSeconds), the sparks
  // fly and the tick sounds. A merge: the burst, the same light and the merge's sound.
  void PlayCollideFx();
  void PlaySynthesisFx();
  // How lit the peg is by its last hit (1 at the hit, 0 when faded).
  float flash() const { return flash_; }
  static constexpr float kFlashSeconds = 0.18f;

 private:
  // Ends a drag: isMove off and the board camera back to drag scrolling.
  void EndDrag();
  // Lights the peg at once and fades it back over kFlashSeconds.
  void Flash();
  // The level's colour mixed with the hit's light.
  void ApplyColour();

  engine::Tween scaleTween_;  // the pick-up or put-down running now
  engine::Tween flashTween_;  // the last hit's light fading
  float flash_ = 0;
  engine::Color face_{1, 1, 1, 1};                      // the level's colour, unlit
  engine::WeakPtr<BehaviouCollideTrigger> triggerRef_;  // the record may outlive the scene
};

}  // namespace pegstorm
