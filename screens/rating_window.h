#pragma once
// RatingWindow: asks whether the player likes the game; yes hands over to the platform's rating
// flow. The battlefield opens it by name ("RatingWindow") the first time the battle reaches its
// third world.

#include "engine/ui/button.h"
#include "ui/base_window.h"

namespace pegstorm {

class RatingWindow : public BaseWindowWrapper<RatingWindow> {
 public:
  static constexpr const char* kTypeName = "RatingWindow";

  engine::Button* btnYesLike = nullptr;  // "imgBG/button/btnYes"
  engine::Button* btnNoLike = nullptr;   // "imgBG/button/btnNo"

  void InitCtrl() override;
  void InitMsg() override;
  void ClearMsg() override;
  void OnClickYewLike();  // the rating flow, then close
  void OnclickNoLike();   // close
};

}  // namespace pegstorm
