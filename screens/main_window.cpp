#include "screens/main_window.h"

#include "tutorial/tutorial_mgr.h"
#include "tutorial/tutorial_type.h"

namespace pegstorm {

void MainWindow::InitCtrl() {
  engine::Transform* finger = transform().Find("Finger");
  objFinger = finger ? &finger->gameObject() : nullptr;
  if (!finger) return;
  finger->gameObject().SetActive(false);
  // Until the tutorial finger view takes the seam over: the finger shows while the tutorial
  // runs and hides once it is finished.
  TutorialMgr::Instance().SetShowTurorialHook(
      [f = engine::WeakPtr<engine::GameObject>(&finger->gameObject())] {
        if (engine::GameObject* go = f.Get())
          go->SetActive(TutorialMgr::Instance().IsLessTutorial(TutorialType::End));
      });
}

void MainWindow::OnOpen() {
  TutorialMgr::Instance().ShowTurorial();
}

}  // namespace pegstorm
