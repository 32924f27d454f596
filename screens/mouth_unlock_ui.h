#pragma once
// MouthUnlockUi: the price tag of a locked ball launcher (the launcher's child "unlock", a canvas
// drawn in the board's space), bought through the button on "No". Shown while the launcher is
// locked once the tutorial has ended.
//
//   MouthUnlockUi tag(unlockGo);   // looks up its children, registers its click and messages
//   tag.SetData(mouth);            // binds, points the raycaster at the board camera, RefRest()
//
// Listens to its button, MoneyChange, UnlockMouth and TutorialChange from construction until
// CleraMsg (an opened launcher's tag keeps listening and stays hidden). A renamed child is logged
// once at construction and its field stays empty. Main thread only.

#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "pinball/model/pinball_mouth_info.h"
#include "ui/vela_graphic_raycaster.h"

namespace pegstorm {

class MouthUnlockUi {
 public:
  static constexpr const char* Yes_Font_Color = "#FFFFFFFF";  // price affordable
  static constexpr const char* No_Font_Color = "#FF1C26FF";   // price not affordable

  engine::GameObject* itemGO = nullptr;              // the tag ("unlock")
  PinballMouthInfo* pinballMouthInfo = nullptr;      // the launcher's model (owned by the board)
  engine::GameObject* objYesUnlock = nullptr;        // "Yes" (always hidden)
  engine::GameObject* objNoUnlock = nullptr;         // "No" (always shown)
  engine::Text* txtUnlockMoney = nullptr;            // "Expand_coin"
  engine::Button* btnUnlock = nullptr;               // "No"
  VelaGraphicRaycaster* graphicRaycaster = nullptr;  // on the tag

  // Looks up the children of `item` once, then InitMsg().
  explicit MouthUnlockUi(engine::GameObject* item);
  // Unhooks from the button if it still exists and from the message bus.
  ~MouthUnlockUi();
  MouthUnlockUi(const MouthUnlockUi&) = delete;
  MouthUnlockUi& operator=(const MouthUnlockUi&) = delete;

  // Binds the launcher, gives the raycaster the board camera, RefRest().
  void SetData(PinballMouthInfo* info);
  // Tag shown while locked from the tutorial's End on; price, faces and colour.
  void RefRest();

  // The button and the three messages; CleraMsg removes exactly these.
  void InitMsg();
  void CleraMsg();

  void OnMoneyChange(SendPayload objs);  // faces and colour again
  void OnNumberNotationChange(SendPayload objs);
  void OnUnlockMouth(SendPayload objs);     // [0] int launcher: its own hides the tag
  void OnTutorialChange(SendPayload objs);  // RefRest()
  // Buys the launcher (the model does nothing when money is short).
  void OnClickUnlock();

 private:
  void SetFaces();
  void RefreshColor();

  void UnhookBus();

  bool registered_ = false;
  engine::WeakPtr<engine::Button> buttonRef_;  // the panel may outlive it
};

}  // namespace pegstorm
