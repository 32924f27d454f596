#pragma once
// UnlockFloorUi: the unlock panel of a floor (the floor's child "Expand", a canvas drawn in the
// board's space). It offers the floor for money ("MoneyUnlock") or, for a floor beyond the third
// whose price cannot be paid while the advertisement offer is on, for a rewarded advertisement
// ("AdUnlock"). Hidden until the tutorial reaches BuyNewFloor, and for good once the floor is open.
//
//   UnlockFloorUi ui(expandGo);   // looks up its children, registers its clicks and messages
//   ui.SetData(floor);            // binds the floor (stops listening if it is open), refreshes
//
// The floor view sets the panel's raycaster camera. Listens to MoneyChange, AdUnlockFloorChange,
// UnlockFloor and TutorialChange, and to its two buttons, until its floor is unlocked. A renamed
// child is logged once at construction and its field stays empty. Main thread only.

#include <memory>

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "pinball/model/floor_info.h"

namespace pegstorm {

class UnlockFloorUi {
 public:
  static constexpr const char* Yes_Font_Color = "#FFFFFFFF";  // price affordable
  static constexpr const char* No_Font_Color = "#FF1C26FF";   // price not affordable

  engine::GameObject* ItemGo = nullptr;              // the panel ("Expand")
  FloorInfo* floorInfo = nullptr;                    // the floor's model (owned by the board)
  engine::GameObject* objMoneyUnlockPlan = nullptr;  // "MoneyUnlock"
  engine::Text* txtUnlockMoney = nullptr;            // "MoneyUnlock/Expand_coin"
  engine::GameObject* objEnoughBreack = nullptr;     // "MoneyUnlock/Yes": shown when affordable
  engine::GameObject* objUnenoughBreack = nullptr;   // "MoneyUnlock/No": shown when not
  engine::Button* btnMoneyUnlock = nullptr;          // "MoneyUnlock/Yes"
  engine::GameObject* objAdUnlockPlan = nullptr;     // "AdUnlock"
  engine::Button* btnAdUnlock = nullptr;             // "AdUnlock/Bg"

  // Looks up the children of `item` once, then InitMsg().
  explicit UnlockFloorUi(engine::GameObject* item);
  // Unhooks from the buttons that still exist and from the message bus.
  ~UnlockFloorUi();
  UnlockFloorUi(const UnlockFloorUi&) = delete;
  UnlockFloorUi& operator=(const UnlockFloorUi&) = delete;

  // Binds the floor; an open floor's panel stops listening. Ends with Refresh().
  void SetData(FloorInfo* info);
  // Panel shown while the floor is locked and the tutorial is at BuyNewFloor or later; the
  // advertisement offer or the money offer; the buy face; the price and its colour.
  void Refresh();

  // Clicks of the two buttons and the four messages; ClearMsg removes exactly these.
  void InitMsg();
  void ClearMsg();

  void OnMoneyChange(SendPayload objs);  // offers, faces and colour again
  void OnNumberNotationChange(SendPayload objs);
  void OnAdUnlockFloorChange(SendPayload objs);  // offers and colour again
  void OnUnlockFloor(SendPayload objs);          // [0] int floor: its own hides it for good
  void OnTutorialChange(SendPayload objs);       // Refresh()

  void OnClickMoneyUnlock();  // buys the floor (the model does nothing when money is short)
  // Shows the rewarded advertisement "AdUnlockFloor" when one is ready, else the no-ad tip.
  void OnClickAdUnlock();
  // The advertisement was watched: the floor opens for free (unless it opened meanwhile).
  void SuccessAD();

 private:
  void RefreshOffers();            // "AdUnlock" and "MoneyUnlock"
  void RefreshFaces(bool enough);  // "Yes" / "No"
  void RefreshColor(bool enough);

  void UnhookButtons();
  void UnhookBus();

  bool registered_ = false;
  // The buttons as weak references: the panel may outlive them (a cleared scene).
  engine::WeakPtr<engine::Button> moneyButtonRef_;
  engine::WeakPtr<engine::Button> adButtonRef_;
  // Expires with the panel, so that an advertisement that ends after it is gone does nothing.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pegstorm
