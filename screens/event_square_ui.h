#pragma once
// EventSquareUI: the panel of an event square (the square's child "Canvas", drawn in the board's
// space). A locked square shows its price tag ("Unlock_Ui", clicked through
// "Unlock_Ui/unlock/No/Click") when it can be bought, else the face "Unlock_No"; an open square
// shows its attack kind's icon and its current multiplier ("txtMul": "×2.5").
//
//   EventSquareUI ui(canvasGo);   // looks up its children, registers its click and messages
//   ui.eventSquareInfo = square; ui.Refresh();
//
// Listens to its click area, MoneyChange and TutorialChange from construction until its first
// refresh as an open square. The square view refreshes it on unlocks and on the hero's death and
// revival. A renamed child is logged once at construction and its field stays empty. Main thread
// only.

#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "pinball/model/event_square_info.h"
#include "ui/vela_graphic_raycaster.h"

namespace pegstorm {

class EventSquareUI {
 public:
  static constexpr const char* Yes_Font_Color = "#FFFFFFFF";  // price affordable
  static constexpr const char* No_Font_Color = "#FF1C26FF";   // price not affordable

  engine::GameObject* itemGo = nullptr;              // the panel ("Canvas")
  EventSquareInfo* eventSquareInfo = nullptr;        // the square's model (owned by the board)
  VelaGraphicRaycaster* graphicRaycaster = nullptr;  // on the panel
  engine::GameObject* objattackMul = nullptr;        // "txtMul": icon and multiplier
  engine::Image* imgIcon = nullptr;                  // "txtMul/Icon"
  engine::Text* txtAttackMul = nullptr;              // "txtMul"
  engine::GameObject* objNoUnlock = nullptr;         // "Unlock_No"
  engine::GameObject* objUnlock = nullptr;           // "Unlock_Ui": the price tag
  engine::EventTrigger* btnUnlock = nullptr;         // "Unlock_Ui/unlock/No/Click"
  engine::GameObject* objYes = nullptr;              // "Unlock_Ui/unlock/Yes" (always hidden)
  engine::GameObject* objNo = nullptr;               // "Unlock_Ui/unlock/No" (always shown)
  engine::Text* txtUnlockMoney = nullptr;            // "Unlock_Ui/unlock/Expand_coin"

  // Looks up the children of `item` once, gives the raycaster the board camera, InitMsg().
  explicit EventSquareUI(engine::GameObject* item);
  // Unhooks from the click area if it still exists and from the message bus.
  ~EventSquareUI();
  EventSquareUI(const EventSquareUI&) = delete;
  EventSquareUI& operator=(const EventSquareUI&) = delete;

  void SetData(EventSquareInfo* info);  // binds the square, then Refresh()
  // Locked: the price tag or the "cannot buy yet" face. Open: stops listening, then the kind
  // icon and "×<multiplier>".
  void Refresh();
  void SetUnlockType();  // "Yes" hidden, "No" shown
  // "cross" while the hero is dead, else the sprite of the square's kind (atlas "UI").
  void SetIcon();

  // The click area and the two messages; ClearMsg removes exactly these.
  void InitMsg();
  void ClearMsg();

  void OnMoneyChange(SendPayload objs);  // locked square: faces and colour again
  void OnNumberNotationChange(SendPayload objs);
  void OnTutorialChange(SendPayload objs);  // Refresh()
  // Buys the square (the model does nothing when money is short).
  void OnClickUnlock(engine::PointerEventData& data);

 private:
  void UnhookBus();

  bool registered_ = false;
  engine::WeakPtr<engine::EventTrigger> triggerRef_;  // the panel may outlive it
};

}  // namespace pegstorm
