#pragma once
// WelcomeBackWindow: what the time away earned. The offline earnings open it at start-up once
// they have granted the money (OfflineEarningsMgr::ShowWelcomeBack): it shows the time away and
// the amount; the advertisement button ("OfflineDoubleAd") grants the amount once more, or shows
// the no-advertisement tip; collect (or a tap outside) only closes, the money being paid already.
//
//   WindowMgr::Instance().OpenWindow<WelcomeBackWindow>();
//
// An advertisement watched to its end doubles even when the window was closed meanwhile (by a tap
// outside); one that ends after the window object is gone grants nothing. Main thread only.

#include <memory>

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "framework/base_send.h"
#include "ui/base_window.h"

namespace pegstorm {

class WelcomeBackWindow : public BaseWindowWrapper<WelcomeBackWindow> {
 public:
  static constexpr const char* kTypeName = "WelcomeBackWindow";

  engine::Text* txtAway = nullptr;       // "imgBG/txtAway": "You were away for 2 h 05 min"
  engine::Text* txtCap = nullptr;        // "imgBG/txtCap": the cap, shown when it cut the time
  engine::Text* txtMoney = nullptr;      // "imgBG/txtMoney": the amount granted
  engine::Button* btnDouble = nullptr;   // "imgBG/btnDouble": the advertisement, x2
  engine::Button* btnCollect = nullptr;  // "imgBG/btnCollect"

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  // The texts from the last grant; the advertisement button only while it can still double.
  void Refresh();
  void OnNumberNotationChange(SendPayload objs);  // the amount written again
  void OnClickDouble();                           // "OfflineDoubleAd", or the no-advertisement tip
  void OnClickCollect();                          // closes
  void SuccessDouble();                           // grants the amount again, closes

 private:
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace pegstorm
