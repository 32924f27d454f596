/*
 * Turns the balances carried by MoneyChange into a running total of rises. Open takes the file
 * descriptor and registers the handler, Tick sets the baseline once the board exists, and from
 * then on the handler measures each new balance against the last one seen.
 */
#include "play/earnings_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "engine/core/debug.h"
#include "framework/send.h"
#include "pinball/model/currency_mgr.h"
#include "pinball/model/pinball_mgr.h"

namespace pegstorm {

EarningsLog::~EarningsLog() {
  // The descriptor doubles as the sign that the handler was registered, so a failed Open leaves
  // nothing to undo. Unregistering comes before the close, so no message can write to a closed
  // descriptor.
  if (fd_ < 0) return;
  Send::UnregisterMsg(SendType::MoneyChange,
                      BroadcastCallBack::Bind<&EarningsLog::OnMoneyChange>(this));
  ::close(fd_);
}

bool EarningsLog::Open(const std::filesystem::path& file) {
  fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd_ < 0) {
    engine::Debug::LogError("EarningsLog: cannot open " + file.string());
    return false;
  }
  Send::RegisterMsg(SendType::MoneyChange,
                    BroadcastCallBack::Bind<&EarningsLog::OnMoneyChange>(this));
  return true;
}

void EarningsLog::Tick() {
  if (started_ || fd_ < 0 || !PinballMgr::Exists() || !PinballMgr::Instance().pinballInfo) return;
  started_ = true;
  last_ = CurrencyMgr::Instance().Money();
  Write("start", last_);
}

void EarningsLog::OnMoneyChange(SendPayload objs) {
  const float money = Send::Arg<float>(objs, 0);
  if (!started_) {
    // money given back by start-up, before the board: the start line takes it
    return;
  }
  const double rise = static_cast<double>(money) - static_cast<double>(last_);
  last_ = money;
  // The baseline has already moved, so a fall counts for nothing: 100 to 60 writes no line, then
  // 60 to 75 adds 15.
  if (!(rise > 0)) return;
  earned_ += rise;
  Write("earned", earned_);
}

void EarningsLog::Write(const char* what, double value) {
  char line[64];
  const int n = std::snprintf(line, sizeof line, "%s %.9g\n", what, value);
  if (n <= 0) return;
  // one write: whole lines reach the file even when the process dies right after
  if (::write(fd_, line, static_cast<std::size_t>(n)) != n)
    engine::Debug::LogError("EarningsLog: a line was not written");
}

}  // namespace pegstorm
