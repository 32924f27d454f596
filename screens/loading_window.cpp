/*
 * Listens for loading progress between InitMsg and ClearMsg and keeps the latest value.
 */
#include "screens/loading_window.h"

#include "framework/send.h"

namespace pegstorm {

void LoadingWindow::InitMsg() {
  Send::RegisterMsg(SendType::LoadingProgress,
                    BroadcastCallBack::Bind<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::ClearMsg() {
  Send::UnregisterMsg(SendType::LoadingProgress,
                      BroadcastCallBack::Bind<&LoadingWindow::OnLoadingProgress>(this));
}

void LoadingWindow::OnLoadingProgress(SendPayload objs) {
  // An empty message keeps the previous value, since there is no argument 0 to read.
  if (!objs.empty()) lastProgress = Send::Arg<float>(objs, 0);
}

}  // namespace pegstorm
