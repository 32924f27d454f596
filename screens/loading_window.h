#pragma once
// LoadingWindow: the window of the Loading state. It listens for LoadingProgress while open and
// accepts the value without showing it.

#include "framework/base_send.h"
#include "ui/base_window.h"

namespace pegstorm {

class LoadingWindow : public BaseWindowWrapper<LoadingWindow> {
 public:
  static constexpr const char* kTypeName = "LoadingWindow";

  float lastProgress = 0;  // the last progress heard (0 ... 1)

  void InitMsg() override;
  void ClearMsg() override;
  void OnLoadingProgress(SendPayload objs);
};

}  // namespace pegstorm
