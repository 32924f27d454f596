/*
 * Builds a fresh board, destroying any earlier one, and forwards per-frame updates to it.
 */
#include "pinball/model/pinball_mgr.h"

namespace pegstorm {

void PinballMgr::Init() {
  pinballInfo = std::make_unique<PinballInfo>();
}

void PinballMgr::Updata() {
  if (pinballInfo) pinballInfo->Updata();
}

}  // namespace pegstorm
