/*
 * Check compares the store's waiting time with one mark, toldAt, which tells apart a wait not yet
 * reported, a wait already reported and a recovery still to announce. Install stores the callback,
 * resets the mark and hooks Check into the frame end; without a callback the messages still reach
 * the log.
 */
#include "framework/unwritten_save_notice.h"

#include "engine/app/application.h"
#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"

namespace pegstorm {

namespace {

struct NoticeState {
  std::function<void(std::string_view)> tell;
  double toldAt = -1;  // UnwrittenSeconds() when last told; -1: not told in this streak
};

NoticeState& N() {
  static NoticeState n;
  return n;
}

}  // namespace

void UnwrittenSaveNotice::Install(std::function<void(std::string_view)> tell) {
  N().tell = std::move(tell);
  N().toldAt = -1;
  engine::Application::AddFrameEndStep(&UnwrittenSaveNotice::Check);
}

void UnwrittenSaveNotice::Check() {
  NoticeState& n = N();
  const engine::Store& store = engine::Store::Active();
  const double waited = store.UnwrittenSeconds();
  if (waited <= 0) {
    // A wait that ended before it was reported leaves the mark at -1, so its recovery passes
    // silently.
    if (n.toldAt >= 0) {
      n.toldAt = -1;
      const std::string text = "The game saves again: nothing was lost.";
      engine::Debug::Log("UnwrittenSaveNotice: " + text);
      if (n.tell) n.tell(text);
    }
    return;
  }
  if (waited < kTellAfterSeconds) return;
  // The mark holds the length of the wait when last told: told at 3.0 s, the next message comes at
  // 33.0 s.
  if (n.toldAt >= 0 && waited - n.toldAt < kRepeatSeconds) return;
  n.toldAt = waited;
  const std::string text = engine::Format(
      "The game cannot save ({0} s so far): your progress is kept only in memory until it can, "
      "and is lost if the game ends now. See {1}.",
      static_cast<int>(waited), engine::Debug::LogFilePath().filename().string());
  engine::Debug::LogError("UnwrittenSaveNotice: " + text);
  if (n.tell) n.tell(text);
}

}  // namespace pegstorm
