#pragma once
// PinballMgr: owns the one board model (PinballInfo) for the whole run and advances it every frame.
//
//   PinballMgr::Instance().Init();                     // start-up, after the battlefield manager
//   PinballInfo& board = *PinballMgr::Instance().pinballInfo;
//   PinballMgr::Instance().Updata();                   // per frame, after the battlefield manager
//
// The purchase bar registers the "all slots are full" tip it shows when a pillar purchase finds
// no empty slot; while none is registered the tip is simply not shown. Main thread only.

#include <functional>
#include <memory>

#include "framework/singleton.h"
#include "pinball/model/pinball_info.h"

namespace pegstorm {

class PinballMgr : public Singleton<PinballMgr> {
 public:
  std::unique_ptr<PinballInfo> pinballInfo;

  // Builds the board from the loaded tables and the active store.
  void Init();
  void Clear() {}
  void InitMsg() {}
  void ClearMsg() {}
  // Per frame: the launchers' ball clocks (nothing before Init).
  void Updata();

  // The purchase bar's tip (MainWindowBottomProxy.ShowMaxPillTip); an empty function removes it.
  void SetShowMaxPillTipHook(std::function<void()> hook) { showMaxPillTip_ = std::move(hook); }
  void ShowMaxPillTip() {
    if (showMaxPillTip_) showMaxPillTip_();
  }

 private:
  std::function<void()> showMaxPillTip_;
};

}  // namespace pegstorm
