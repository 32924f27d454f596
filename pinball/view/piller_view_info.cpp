#include "pinball/view/piller_view_info.h"
#include "meta/stats_mgr.h"

#include <algorithm>
#include <cmath>

#include "engine/core/format.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/tween/tween.h"
#include "framework/send.h"
#include "framework/sound_mgr.h"
#include "pinball/model/floor_info.h"
#include "pinball/model/pinball_info.h"
#include "pinball/model/pinball_mgr.h"
#include "pinball/view/behaviou_collide_trigger.h"
#include "pinball/view/camera_mgr.h"
#include "pinball/view/detail/view_lookup.h"
#include "pinball/view/pill_view.h"
#include "pinball/view/pinball_view.h"
#include "pinball/view/pinball_view_mgr.h"
#include "tutorial/tutorial_mgr.h"

namespace pegstorm {

namespace {

constexpr const char* kOwner = "PillerViewInfo";
constexpr float kTakenScale = 0.6f;
constexpr float kScaleSeconds = 0.15f;
constexpr float kFlashLight = 0.75f;  // how far towards white a hit lights the peg
// The dragged pillar floats in front of the board plane, inside the walls, never above the top
// floor's band nor below the lowest open floor (at least two floors' worth of room).
constexpr float kDragZ = -0.8f;
constexpr float kDragHalfWidth = 2.5f;
constexpr float kDragTop = 1.3f;
constexpr int kDragFloorsMin = 2;
constexpr int kDragFloorsMax = 8;

using PointerHandler = engine::Delegate<void(engine::PointerEventData&)>;
using ContactHandler = engine::Delegate<void(engine::GameObject*)>;

PinballInfo* Board(const PillInfo* info) {
  if (info && info->floorInfo && info->floorInfo->pinballInfo) return info->floorInfo->pinballInfo;
  return PinballMgr::Exists() ? PinballMgr::Instance().pinballInfo.get() : nullptr;
}

// A peg's colour by its level: ten hues a round (warm to cool and back), each round a little
// deeper, so neighbouring levels never look alike and a high level reads as rich.
engine::Color PegColour(int level) {
  static constexpr float kHues[10] = {30, 50, 95, 150, 190, 215, 260, 295, 330, 5};
  const int i = std::max(0, level - 1);
  const float hue = kHues[i % 10] / 60.0f;
  const float sat = std::min(0.95f, 0.8f + 0.05f * static_cast<float>(i / 10));
  const float val = std::max(0.75f, 1.0f - 0.08f * static_cast<float>(i / 10));
  const int sector = static_cast<int>(hue) % 6;
  const float f = hue - std::floor(hue);
  const float p = val * (1 - sat), q = val * (1 - sat * f), t = val * (1 - sat * (1 - f));
  switch (sector) {
    case 0:
      return {val, t, p, 1};
    case 1:
      return {q, val, p, 1};
    case 2:
      return {p, val, t, 1};
    case 3:
      return {p, q, val, 1};
    case 4:
      return {t, p, val, 1};
    default:
      return {val, p, q, 1};
  }
}

}  // namespace

PillerViewInfo::PillerViewInfo(engine::GameObject* item, PillView* slot)
    : ItemGo(item), pillView(slot) {
  if (!item) engine::Debug::LogError("PillerViewInfo: the pillar object is missing");
  txtLevel = view_lookup::Control<engine::RichText>(item, "Pillar", kOwner, "RichText");
  parSynthesis =
      view_lookup::Control<engine::ParticleSystem>(item, "Synthesis", kOwner, "ParticleSystem");
  parCollide =
      view_lookup::Control<engine::ParticleSystem>(item, "LootRay", kOwner, "ParticleSystem");
  collideTrigger = view_lookup::Control<BehaviouCollideTrigger>(item, "", kOwner,
                                                                BehaviouCollideTrigger::kTypeName);
  animator = item ? item->GetComponent<engine::Animator>() : nullptr;
  capsuleCollider = item ? item->GetComponent<engine::CapsuleCollider>() : nullptr;
  pillBehaviour = view_lookup::Control<PillBehaviour>(item, "", kOwner, "PillBehaviour");
  triggerRef_ = collideTrigger;
  InitMsg();
}

PillerViewInfo::~PillerViewInfo() {
  ClearMsg();
  scaleTween_.Kill();
  flashTween_.Kill();
}

void PillerViewInfo::InitMsg() {
  Send::RegisterMsg(SendType::PillChange,
                    BroadcastCallBack::Bind<&PillerViewInfo::OnPillChange>(this));
  if (BehaviouCollideTrigger* t = triggerRef_.Get()) {
    t->OnPointerDownAction += PointerHandler::Bind<&PillerViewInfo::OnPointerDownAction>(this);
    t->OnPointerUpAction += PointerHandler::Bind<&PillerViewInfo::OnPointerUpAction>(this);
    t->CollisionEnterAction += ContactHandler::Bind<&PillerViewInfo::OnCollisionEnterAction>(this);
    t->OnDragAction += PointerHandler::Bind<&PillerViewInfo::OnDragAction>(this);
  }
}

void PillerViewInfo::ClearMsg() {
  if (Send::Exists())
    Send::UnregisterMsg(SendType::PillChange,
                        BroadcastCallBack::Bind<&PillerViewInfo::OnPillChange>(this));
  // The trigger goes with the scene; the record may outlive it.
  if (BehaviouCollideTrigger* t = triggerRef_.Get()) {
    t->OnPointerDownAction -= PointerHandler::Bind<&PillerViewInfo::OnPointerDownAction>(this);
    t->OnPointerUpAction -= PointerHandler::Bind<&PillerViewInfo::OnPointerUpAction>(this);
    t->CollisionEnterAction -= ContactHandler::Bind<&PillerViewInfo::OnCollisionEnterAction>(this);
    t->OnDragAction -= PointerHandler::Bind<&PillerViewInfo::OnDragAction>(this);
  }
}

void PillerViewInfo::SetData(PillInfo* info) {
  pillInfo = info;
  if (pillBehaviour) pillBehaviour->pillerViewInfo = this;
  isMove = false;
  RefResh();
}

void PillerViewInfo::RefResh() {
  if (!ItemGo || !pillInfo) return;
  const int level = pillInfo->PillLevel();
  if (level <= 0) {
    // A pillar that empties while dragged (its level taken by something else) can no longer
    // hear the release: the drag ends here, so the camera does not stay in edge scrolling.
    if (isMove) EndDrag();
    ItemGo->SetActive(false);
    return;
  }
  ItemGo->SetActive(true);
  ItemGo->transform().SetLocalPosition({0, 0, 0});
  ItemGo->transform().SetLocalScale({1, 1, 1});
  if (txtLevel) txtLevel->SetText(engine::Format("{0}", level));
  if (auto* peg = ItemGo->GetComponent<engine::MeshRenderer>()) {
    // the level's colour, lit from the upper left (the template's radial gradient) to a deeper
    // rim of the same hue
    const engine::Color c = PegColour(level);
    face_ = engine::Color::Lerp(c, engine::Color::white(), 0.2f);
    peg->style.gradientColor = {c.r * 0.62f, c.g * 0.62f, c.b * 0.62f, 1};
    ApplyColour();
  }
}

void PillerViewInfo::ApplyColour() {
  if (!ItemGo) return;
  if (auto* peg = ItemGo->GetComponent<engine::MeshRenderer>())
    peg->color = engine::Color::Lerp(face_, engine::Color::white(), kFlashLight * flash_);
}

void PillerViewInfo::OnPillChange(SendPayload objs) {
  if (Send::Arg<PillInfo*>(objs, 0) != pillInfo || !pillInfo) return;
  RefResh();
  PutAnimator();
}

// ---------------------------------------------------------------- dragging
//
//   event         isMove before  what happens
//   press         false          pick up: edge scrolling on, shrink, isMove; step 4 -> next step
//   press         true           a second press only moves the finger point
//   drag          true           movePoint = pointer; Updata follows it each frame
//   release       true           drop: merge, move/swap or back to the slot (see below)
//   release       false          ignored: a release whose press never reached this pillar
//   level -> 0    true           drag ends (the hidden pillar will hear no release)

void PillerViewInfo::OnPointerDownAction(engine::PointerEventData& e) {
  if (isMove) {
    movePoint = {e.position.x, e.position.y, 0};
    return;
  }
  if (!pillInfo || pillInfo->PillLevel() <= 0) return;
  CameraMgr::Instance().pinballCameraMovetype = false;
  movePoint = {e.position.x, e.position.y, 0};
  isMove = true;
  TakeAnimator();
  if (TutorialMgr::Instance().IsEqualsTutorial(TutorialType::ClickOnePillars))
    Send::SendMsg(SendType::NextTutorial);
}

void PillerViewInfo::OnDragAction(engine::PointerEventData& e) {
  if (!isMove) return;
  movePoint = {e.position.x, e.position.y, 0};
}

void PillerViewInfo::Updata() {
  if (!isMove || !ItemGo) return;
  const engine::Camera* cam = CameraMgr::Instance().PinballCamera;
  if (!cam) return;
  // The board plane is z = 0: a depth of minus the camera's z lands the point on it.
  const engine::Vector3 world =
      cam->ScreenToWorldPoint({movePoint.x, movePoint.y, -cam->transform().position().z});
  const PinballInfo* board = Board(pillInfo);
  const int a =
      std::clamp(board ? board->unlockFloorCount : kDragFloorsMin, kDragFloorsMin, kDragFloorsMax);
  ItemGo->transform().SetPosition({std::clamp(world.x, -kDragHalfWidth, kDragHalfWidth),
                                   std::clamp(world.y, -static_cast<float>(a), kDragTop), kDragZ});
}

void PillerViewInfo::OnPointerUpAction(engine::PointerEventData&) {
  if (!isMove) return;
  // The drag ends before any level is written: the writes redraw this pillar (PillChange).
  EndDrag();
  TutorialMgr& tutorial = TutorialMgr::Instance();
  const bool mergeStep = tutorial.IsEqualsTutorial(TutorialType::DragOnePillars);
  const int d = pillInfo ? pillInfo->PillLevel() : 0;
  PinballView* board =
      PinballViewMgr::Exists() ? PinballViewMgr::Instance().pinballView.get() : nullptr;
  PillView* target = board && d > 0 ? board->GetPiller(this) : nullptr;
  // Levels are read now, not when the drag began: the target may have been bought, filled or
  // emptied meanwhile. A slot without its pillar record (its template failed to load) cannot take
  // a pillar: dropping there would leave a level nobody draws.
  // Nor can a slot of a floor still to be bought, even one open by default: it is not shown.
  if (target && (target == pillView || !target->pillInfo || !target->pillerViewInfo ||
                 !target->pillInfo->floorInfo || !target->pillInfo->floorInfo->IsUnlock()))
    target = nullptr;

  if (target && target->pillInfo->PillLevel() == d) {
    const int s = target->pillInfo->PillLevel();
    pillInfo->SetPillLevel(0);
    target->pillInfo->SetPillLevel(s + 1);
    StatsMgr::Instance().OnMerge();
    target->pillerViewInfo->PlaySynthesisFx();
    if (PinballInfo* model = Board(pillInfo)) model->GetSparePill();
    if (mergeStep) Send::SendMsg(SendType::NextTutorial);
    return;
  }
  if (target && target->pillInfo->IsUnlock()) {
    const int s = target->pillInfo->PillLevel();
    target->pillInfo->SetPillLevel(d);
    if (s != 0) {
      pillInfo->SetPillLevel(s);
      PutAnimator();
    } else {
      pillInfo->SetPillLevel(0);
      if (ItemGo) ItemGo->transform().SetLocalScale({1, 1, 1});
    }
    target->pillerViewInfo->PutAnimator();
  } else {
    PutAnimator();
    if (ItemGo) ItemGo->transform().SetLocalPosition({0, 0, 0});
  }
  if (mergeStep) Send::SendMsg(SendType::BackTutorial);
}

void PillerViewInfo::EndDrag() {
  isMove = false;
  CameraMgr::Instance().pinballCameraMovetype = true;
}

void PillerViewInfo::OnCollisionEnterAction(engine::GameObject*) {}

// ---------------------------------------------------------------- animations and effects

void PillerViewInfo::TakeAnimator() {
  if (!ItemGo) return;
  scaleTween_.Kill();
  ItemGo->transform().SetLocalScale({1, 1, 1});
  scaleTween_ = engine::Tweens::Scale(ItemGo->transform(), kTakenScale, kScaleSeconds);
}

void PillerViewInfo::PutAnimator() {
  if (!ItemGo) return;
  scaleTween_.Kill();
  ItemGo->transform().SetLocalScale({kTakenScale, kTakenScale, kTakenScale});
  scaleTween_ = engine::Tweens::Scale(ItemGo->transform(), 1.0f, kScaleSeconds);
}

void PillerViewInfo::PlayCollideFx() {
  if (parCollide) parCollide->Play();
  Flash();
  SoundMgr::Play(SoundMgr::kPillarHit);
}

void PillerViewInfo::Flash() {
  // Restarted by every hit, so a peg under a stream of balls stays lit. A float tween bound to
  // the peg's object: it ends with the object, and never touches the collider.
  if (!ItemGo) return;
  flashTween_.Kill();
  flash_ = 1;
  ApplyColour();
  flashTween_ = engine::Tweens::To(
                    ItemGo, [this] { return flash_; },
                    [this](float v) {
                      flash_ = v;
                      ApplyColour();
                    },
                    0.0f, kFlashSeconds)
                    .SetEase(engine::Ease::OutQuad);
}

void PillerViewInfo::PlaySynthesisFx() {
  if (parSynthesis) parSynthesis->Play();
  Flash();
  SoundMgr::Play(SoundMgr::kMerge);
}

}  // namespace pegstorm
