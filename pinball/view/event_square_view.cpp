/*
 * Binds one event square's scene object to its EventSquareInfo and redraws it from the model's
 * unlock state. The constructor looks up the children once and builds the panel; SetData then
 * hands over the record and calls Refresh, which sets the hat, colliders and material before the
 * panel redraws. No message is listened to here, so a change in the model or the hero shows only
 * after another Refresh or SetMesh.
 */
#include "pinball/view/event_square_view.h"

#include "battle/player_mgr.h"
#include "pinball/view/detail/view_lookup.h"
#include "screens/event_square_ui.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "EventSquareView";
constexpr const char* kOpenMaterial = "Atlas/Materials/Exit";
constexpr const char* kDeadHeroMaterial = "Atlas/Materials/Recover";
constexpr const char* kClosedMaterial = "Atlas/Materials/Disabled";

// Without a player manager or a playerInfo the hero counts as alive, so an open square gets the
// Exit material.
bool HeroIsDead() {
  return PlayerMgr::Exists() && PlayerMgr::Instance().playerInfo &&
         PlayerMgr::Instance().playerInfo->PlayerIsDie();
}
}  // namespace

EventSquareView::EventSquareView(engine::GameObject* item) : itemGo(item) {
  if (!item) engine::Debug::LogError("EventSquareView: the square object is missing");
  animator = view_lookup::Control<engine::Animator>(item, "", kOwner, "Animator");
  meshPill =
      view_lookup::Control<engine::MeshRenderer>(item, "Pillar/pillar", kOwner, "MeshRenderer");
  meshCollider = view_lookup::Control<engine::Collider>(item, "Pillar/pillar", kOwner, "Collider");
  boxCollider = view_lookup::Control<engine::BoxCollider>(item, "Pillar/pillar/Trigger", kOwner,
                                                          "BoxCollider");
  eventSquareBehaviou = view_lookup::Control<EventSquareBehaviou>(item, "Pillar/pillar/Trigger",
                                                                  kOwner, "EventSquareBehaviou");
  objhat = view_lookup::Child(item, "hat/hat", kOwner);
  hateventSquareBehaviou =
      view_lookup::Control<EventSquareBehaviou>(item, "hat/hat", kOwner, "EventSquareBehaviou");
  unlockUI = std::make_unique<EventSquareUI>(view_lookup::Child(item, "Canvas", kOwner));
}

// Defined here because deleting unlockUI needs the complete EventSquareUI, which the header only
// forward-declares.
EventSquareView::~EventSquareView() = default;

void EventSquareView::SetData(EventSquareInfo* info) {
  eventSquareInfo = info;
  // The panel needs its record before the Refresh below redraws it.
  unlockUI->eventSquareInfo = info;
  if (eventSquareBehaviou) eventSquareBehaviou->SetData(this);
  if (hateventSquareBehaviou) hateventSquareBehaviou->SetData(this);
  Refresh();
}

void EventSquareView::Refresh() {
  SetMesh();
  unlockUI->Refresh();
}

void EventSquareView::SetMesh() {
  // Until SetData has run, the hat, colliders and material stay as the template has them.
  if (!eventSquareInfo) return;
  const bool open = eventSquareInfo->IsUnlock();
  // A locked square is capped: a ball resting on the cap is tossed into an open square.
  view_lookup::Show(objhat, !open);
  // Only an open square can be entered.
  if (boxCollider) boxCollider->SetEnabled(open);
  if (meshCollider) meshCollider->SetEnabled(open);
  if (meshPill) {
    // The lock is tested first: a locked square stays Disabled even while the hero is dead.
    const char* path = !open ? kClosedMaterial : HeroIsDead() ? kDeadHeroMaterial : kOpenMaterial;
    meshPill->SetSharedMaterial(engine::Materials::Load(path));
  }
}

void EventSquareView::CollisionAnimator() {
  if (animator) animator->SetTrigger("Event");
}

void EventSquareView::CollisionHatAnimator() {
  if (animator) animator->SetTrigger("hat");
}

}  // namespace pegstorm
