/*
 * Shows a launcher as open or closed by swapping its shared material to match the model. The
 * constructor finds the scene parts and starts listening; SetData then supplies the model and
 * paints the first state, and each UnlockMouth broadcast repaints through the same RefResh.
 */
#include "pinball/view/pinball_mouth_view.h"

#include "framework/send.h"
#include "pinball/view/detail/view_lookup.h"
#include "screens/mouth_unlock_ui.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "PinballMouthView";
constexpr const char* kOpenMaterial = "Atlas/Materials/Exit";
constexpr const char* kClosedMaterial = "Atlas/Materials/Disabled";
}  // namespace

PinballMouthView::PinballMouthView(engine::GameObject* item) : ItemGo(item) {
  if (!item) engine::Debug::LogError("PinballMouthView: the launcher object is missing");
  mouthUnlockUi = std::make_unique<MouthUnlockUi>(view_lookup::Child(item, "unlock", kOwner));
  meshRenderer = view_lookup::Control<engine::MeshRenderer>(item, "", kOwner, "MeshRenderer");
  // If the child is missing, creactBallPoint stays null, and PinballView::CreactBall logs an error
  // and launches nothing from here.
  if (engine::GameObject* point = view_lookup::Child(item, "CreactBallPoint", kOwner))
    creactBallPoint = &point->transform();
  InitMsg();
}

PinballMouthView::~PinballMouthView() {
  // The registration binds this raw pointer, so it must end before the object does.
  ClearMsg();
}

void PinballMouthView::InitMsg() {
  Send::RegisterMsg(SendType::UnlockMouth,
                    BroadcastCallBack::Bind<&PinballMouthView::OnUnlockMouth>(this));
}

void PinballMouthView::ClearMsg() {
  // The bus may already be gone at teardown.
  if (Send::Exists())
    Send::UnregisterMsg(SendType::UnlockMouth,
                        BroadcastCallBack::Bind<&PinballMouthView::OnUnlockMouth>(this));
}

void PinballMouthView::SetData(PinballMouthInfo* info, PinballView* view) {
  pinballMouthInfo = info;
  pinballView = view;
  mouthUnlockUi->SetData(info);
  RefResh();
}

void PinballMouthView::RefResh() {
  // The model is null until SetData, yet messages are registered from construction, so an early
  // broadcast must end here.
  if (!meshRenderer || !pinballMouthInfo) return;
  // A missing material file leaves the renderer without one (drawn in its own colour).
  meshRenderer->SetSharedMaterial(
      engine::Materials::Load(pinballMouthInfo->IsUnlock() ? kOpenMaterial : kClosedMaterial));
}

void PinballMouthView::OnUnlockMouth(SendPayload) {
  // Every launcher re-checks its own model, whichever one was bought.
  RefResh();
}

}  // namespace pegstorm
