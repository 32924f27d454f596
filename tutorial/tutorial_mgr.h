#pragma once
// TutorialMgr: the first-session tutorial's current step (1 ... 16, TutorialType), stored under
// "TutorialProgressName", and the gates the rest of the game asks.
//
//   TutorialMgr& t = TutorialMgr::Instance();
//   t.Init();                                            // start-up: registers, reads the step
//   if (t.IsEqualsTutorial(TutorialType::BuyNewPillars)) Send::SendMsg(SendType::NextTutorial);
//   if (t.IsExceedTutorial(TutorialType::BuyNewPill)) ShowPriceTag();   // at or past step 9
//
// The step moves only through the messages NextTutorial (one forward) and BackTutorial (one back),
// both with the empty payload, sent by the game code that sees the player do the expected thing
// (a purchase, a drag, an unlock: the callers of SendMsg(NextTutorial) and BackTutorial). Every
// move is stored at once, announced with TutorialChange (empty payload, sent from inside the
// dispatch of the moving message) and followed by ShowTurorial. The manager never blocks input.
//
// The pointing finger is a view: it registers its step display with SetShowTurorialHook. While no
// hook is registered ShowTurorial does nothing, so the progression runs headless.
// Main thread only.

#include <functional>
#include <utility>

#include "framework/base_send.h"
#include "framework/singleton.h"
#include "tutorial/tutorial_type.h"

namespace pegstorm {

class TutorialMgr : public Singleton<TutorialMgr> {
 public:
  // Save key of the step.
  static constexpr const char* TutorialProgressName = "TutorialProgressName";

  // Start-up (after the advertisement timers, before the battlefield): registers the two
  // handlers, reads the stored step (default 1) and logs the step's name. A stored value outside
  // 1 ... 16 (an edited save) is logged as a warning and read as 1.
  void Init();
  void Clear() {}

  // Register / unregister OnNextTutorial for NextTutorial and OnBackTutorial for BackTutorial.
  void InitMsg();
  void ClearMsg();

  // The current step, 1 ... 16. Before Init it is 1 (a fresh install's step).
  int TutorialProgress() const { return m_TutorialProgress; }
  // Sets the step and writes it to the store at once. Nothing is sent.
  void SetTutorialProgress(int value);

  // One step forward / back: store, send TutorialChange, ShowTurorial, log the new step's name.
  // The payload is ignored.
  void OnNextTutorial(SendPayload objs);
  void OnBackTutorial(SendPayload objs);

  // Application quit: a step that cannot be resumed after a restart is rewritten to one before
  // it (4, 5 -> 11; 9, 12, 13 -> 8; 15 -> 14). Stored at once; nothing is sent.
  void ExitGame();

  bool IsExceedTutorial(TutorialType type) const {  // at or past `type`
    return m_TutorialProgress >= static_cast<int>(type);
  }
  bool IsEqualsTutorial(TutorialType type) const {  // exactly at `type`
    return m_TutorialProgress == static_cast<int>(type);
  }
  bool IsLessTutorial(TutorialType type) const {  // before `type`
    return m_TutorialProgress < static_cast<int>(type);
  }

  // Shows the finger for the current step (the main window calls this when it opens, the moves
  // call it after every change). Runs the registered hook; nothing while none is registered.
  void ShowTurorial();
  // The finger's display of a step (the view of the tutorial finger registers it; an empty
  // function removes it).
  void SetShowTurorialHook(std::function<void()> hook) { showTurorialHook_ = std::move(hook); }

  // The step a quit at `step` stores (the rewrite table of ExitGame).
  static int QuitStep(int step);

 private:
  void LogStep() const;

  int m_TutorialProgress = kFirstTutorialStep;
  std::function<void()> showTurorialHook_;
};

}  // namespace pegstorm
