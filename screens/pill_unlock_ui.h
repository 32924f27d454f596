#pragma once
// PillUnlockUi: the price tag of a locked pillar slot (the slot's child "Unlock_Buy", a canvas
// drawn in the board's space), clicked through its child "Click". Shown while the slot can be
// bought (its neighbour is open) and the tutorial is at BuyNewPill or later.
//
//   PillUnlockUi tag(unlockBuyGo);   // looks up its children, points its raycaster at the board
//                                    // camera
//   tag.InitMsg();                   // the slot view registers it with its own handlers
//   tag.pillInfo = slot; tag.Refresh();
//
// Listens to MoneyChange and its click area between InitMsg and ClearMsg (both called by the slot
// view). A renamed child is logged once at construction and its field stays empty. Main thread
// only.

#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "pinball/model/pill_info.h"
#include "ui/vela_graphic_raycaster.h"

namespace pegstorm {

class PillUnlockUi {
 public:
  static constexpr const char* Yes_Font_Color = "#FFFFFFFF";  // price affordable
  static constexpr const char* No_Font_Color = "#FF1C26FF";   // price not affordable

  engine::GameObject* ItemGo = nullptr;              // the tag ("Unlock_Buy")
  PillInfo* pillInfo = nullptr;                      // the slot's model (owned by the board)
  VelaGraphicRaycaster* graphicRaycaster = nullptr;  // on the tag
  engine::GameObject* objEnoughBreack = nullptr;     // "Yes" (always hidden)
  engine::GameObject* objUneoughBreack = nullptr;    // "No" (always shown)
  engine::EventTrigger* eventTrigger = nullptr;      // "Click": the click area
  engine::Text* txtUnlockMoney = nullptr;            // "Expand_coin"

  // Looks up the children of `item` once and gives the raycaster the board camera.
  explicit PillUnlockUi(engine::GameObject* item);
  // Unhooks from the click area if it still exists and from the message bus.
  ~PillUnlockUi();
  PillUnlockUi(const PillUnlockUi&) = delete;
  PillUnlockUi& operator=(const PillUnlockUi&) = delete;

  void SetData(PillInfo* info);  // binds the slot, then Refresh()
  // An open slot hides the tag; otherwise it shows while buyable, with its price and colour.
  void Refresh();

  // The click area and MoneyChange; ClearMsg removes exactly these.
  void InitMsg();
  void ClearMsg();

  void OnMoneyChange(SendPayload objs);  // faces and colour again
  void OnNumberNotationChange(SendPayload objs);
  // Buys the slot (the model does nothing when money is short).
  void OnClickUnlock(engine::PointerEventData& data);

 private:
  void SetFaces();
  void RefreshColor();

  void UnhookBus();

  bool registered_ = false;
  engine::WeakPtr<engine::EventTrigger> triggerRef_;  // the panel may outlive it
};

}  // namespace pegstorm
