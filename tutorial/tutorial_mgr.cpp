/*
 * Keeps the tutorial's step number, moves it by one per message and saves it. Init registers both
 * handlers and reads the saved step. From then on a handler stores the new step, sends
 * TutorialChange, runs the finger's hook and logs, in that order. ExitGame swaps a step that
 * cannot be resumed for another one through QuitStep.
 */
#include "tutorial/tutorial_mgr.h"

#include <string>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"

namespace pegstorm {

void TutorialMgr::Init() {
  InitMsg();
  int step = LocalSave::GetInt(TutorialProgressName, kFirstTutorialStep);
  if (step < kFirstTutorialStep || step > kLastTutorialStep) {
    engine::Debug::LogWarning(engine::Format(
        "TutorialMgr: stored step {0} is outside 1 ... 16; starting the tutorial at step 1", step));
    step = kFirstTutorialStep;
  }
  // Assigned directly, not through SetTutorialProgress, so a step corrected to 1 reaches the store
  // only with the next move.
  m_TutorialProgress = step;
  // The finger is looked up by its own view when it registers the ShowTurorial hook.
  LogStep();
}

void TutorialMgr::InitMsg() {
  Send::RegisterMsg(SendType::NextTutorial,
                    BroadcastCallBack::Bind<&TutorialMgr::OnNextTutorial>(this));
  Send::RegisterMsg(SendType::BackTutorial,
                    BroadcastCallBack::Bind<&TutorialMgr::OnBackTutorial>(this));
}

void TutorialMgr::ClearMsg() {
  Send::UnregisterMsg(SendType::NextTutorial,
                      BroadcastCallBack::Bind<&TutorialMgr::OnNextTutorial>(this));
  Send::UnregisterMsg(SendType::BackTutorial,
                      BroadcastCallBack::Bind<&TutorialMgr::OnBackTutorial>(this));
}

void TutorialMgr::SetTutorialProgress(int value) {
  m_TutorialProgress = value;
  LocalSave::SetInt(TutorialProgressName, value);
}

void TutorialMgr::OnNextTutorial(SendPayload) {
  // Stored before TutorialChange goes out, so a listener that asks for the step during the message
  // already gets the new one.
  SetTutorialProgress(m_TutorialProgress + 1);
  Send::SendMsg(SendType::TutorialChange);
  ShowTurorial();
  LogStep();
}

void TutorialMgr::OnBackTutorial(SendPayload) {
  SetTutorialProgress(m_TutorialProgress - 1);
  Send::SendMsg(SendType::TutorialChange);
  ShowTurorial();
  LogStep();
}

int TutorialMgr::QuitStep(int step) {
  // The results 8, 11 and 14 fall to the default case and map to themselves, so applying the table
  // twice changes nothing: 13 gives 8, and 8 stays 8.
  switch (static_cast<TutorialType>(step)) {
    case TutorialType::ClickOnePillars:
    case TutorialType::DragOnePillars:
      return static_cast<int>(TutorialType::BuyUpdataOne);
    case TutorialType::BuyNewPill:
    case TutorialType::IdleUpdataOpen:
    case TutorialType::BuyUpdataTwo:
      return static_cast<int>(TutorialType::IdleMoneyBuyPill);
    case TutorialType::BuyNewFloor:
      return static_cast<int>(TutorialType::IdleMoneyBuyFloor);
    default:
      return step;
  }
}

void TutorialMgr::ExitGame() {
  const int stored = QuitStep(m_TutorialProgress);
  if (stored != m_TutorialProgress) SetTutorialProgress(stored);
}

void TutorialMgr::ShowTurorial() {
  // Calling an empty std::function throws, hence the test.
  if (showTurorialHook_) showTurorialHook_();
}

void TutorialMgr::LogStep() const {
  const std::string_view name = EnumName(static_cast<TutorialType>(m_TutorialProgress));
  // A value that is no member is written as its number, as an enumeration's text form would be.
  engine::Debug::Log(name.empty() ? std::to_string(m_TutorialProgress) : std::string(name));
}

}  // namespace pegstorm
