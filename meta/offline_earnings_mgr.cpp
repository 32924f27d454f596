/*
 * Turns the gap between a saved wall-clock second and the present one into money. Init gathers the
 * inputs (table row, saved time, recent income, setting) and hands them to Compute, which touches
 * no state. The resulting grant_ then drives the log, the payment, the window, the report line and
 * the second payment in GrantAgain. StoreTime is the one writer of the saved time here, so Init
 * has to run before Updata or Exit: either of them would overwrite the old time and with it the
 * gap to be paid.
 */
#include "meta/offline_earnings_mgr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/tool_mgr.h"
#include "framework/wall_clock.h"
#include "meta/settings_mgr.h"
#include "meta/stats_mgr.h"
#include "pinball/model/currency_mgr.h"
#include "refdata/ref_offline_earnings.h"
#include "ui/window_mgr.h"

namespace pegstorm {

namespace {

constexpr const char* kWindowName = "WelcomeBackWindow";

// The difference, held at the int64 limits when it does not fit. Subtracting a negative b can only
// overflow upwards and a positive one only downwards, so the sign of b picks the limit.
std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_sub_overflow(a, b, &r))
    return b < 0 ? std::numeric_limits<std::int64_t>::max()
                 : std::numeric_limits<std::int64_t>::min();
  return r;
}

// The stored time; none when absent, or (with a warning) when the text is no number.
std::optional<std::int64_t> StoredTime() {
  // Asked first so that a new save stays silent while unreadable text is logged; both then count
  // as a first start in Compute.
  if (!LocalSave::HasKey(OfflineEarningsMgr::LastCommitTimeName)) return std::nullopt;
  const std::string text = LocalSave::GetString(OfflineEarningsMgr::LastCommitTimeName, {});
  std::int64_t value = 0;
  if (!engine::ParseInt64(text, value)) {
    engine::Debug::LogWarning(engine::Format("{0}: stored \"{1}\" is no time, read as none",
                                             OfflineEarningsMgr::LastCommitTimeName, text));
    return std::nullopt;
  }
  return value;
}

std::string Money(double value) {
  return ToolMgr::Instance().ACNum(value, false, 3);
}

}  // namespace

std::string_view EnumName(OfflineEarningsMgr::Outcome outcome) {
  using O = OfflineEarningsMgr::Outcome;
  switch (outcome) {
    case O::NotMeasured:
      return "NotMeasured";
    case O::FirstStart:
      return "FirstStart";
    case O::ClockBack:
      return "ClockBack";
    case O::TooShort:
      return "TooShort";
    case O::Off:
      return "Off";
    case O::NoIncome:
      return "NoIncome";
    case O::Granted:
      return "Granted";
  }
  // Reached only by a value that is none of the enumerators.
  return {};
}

const WallClock& OfflineEarningsMgr::Clock() const {
  return clock_ ? *clock_ : WallClock::System();
}

OfflineEarningsMgr::Params OfflineEarningsMgr::ReadParams() {
  Params p;
  const RefOfflineEarnings* row = RefOfflineEarnings::GetRef(1);  // logs when missing
  if (!row) {
    // The two times keep their defaults, so Compute still tells the cases apart: 30 s away is
    // TooShort, two hours away is NoIncome because the product is 0.
    p.factor = 0;  // nothing is earned without the designer's numbers
    return p;
  }
  // out-of-range cells earn nothing rather than something unplanned (--check-tables names them)
  p.factor = std::isfinite(row->Factor) && row->Factor > 0 ? row->Factor : 0.0;
  // Hours become seconds here, 8 h giving 28800; a cap of 0 leaves no paid seconds and so ends as
  // NoIncome.
  p.capSeconds = std::isfinite(row->CapHours) && row->CapHours > 0 ? row->CapHours * 3600.0 : 0.0;
  p.minAwaySeconds =
      std::isfinite(row->MinAwaySeconds) && row->MinAwaySeconds > 0 ? row->MinAwaySeconds : 0.0;
  return p;
}

OfflineEarningsMgr::Grant OfflineEarningsMgr::Compute(std::optional<std::int64_t> stored,
                                                      std::int64_t now, double incomePerSecond,
                                                      const Params& params, bool on) {
  Grant g;
  if (!stored) {
    g.outcome = Outcome::FirstStart;
    return g;
  }
  g.awaySeconds = SaturatingSub(now, *stored);
  g.incomePerSecond = std::isfinite(incomePerSecond) && incomePerSecond > 0 ? incomePerSecond : 0;
  if (g.awaySeconds < 0) {
    g.outcome = Outcome::ClockBack;
    return g;
  }
  if (static_cast<double>(g.awaySeconds) < params.minAwaySeconds) {
    g.outcome = Outcome::TooShort;
    return g;
  }
  if (!on) {
    g.outcome = Outcome::Off;
    return g;
  }
  g.paidSeconds = std::min(static_cast<double>(g.awaySeconds), params.capSeconds);
  const double money = g.incomePerSecond * g.paidSeconds * params.factor;
  // Written as a negation so that NaN, which fails every comparison, ends here too and never
  // reaches the player's money.
  if (!(money > 0)) {
    g.outcome = Outcome::NoIncome;
    return g;
  }
  g.outcome = Outcome::Granted;
  // Limited while still a double, because converting a value beyond the float range is undefined.
  g.money = static_cast<float>(std::min<double>(money, std::numeric_limits<float>::max()));
  return g;
}

void OfflineEarningsMgr::Init() {
  const Params params = ReadParams();
  // Read once and used both to measure and to store, so no second is lost or paid twice between
  // the two.
  const std::int64_t now = Clock().NowSeconds();
  grant_ = Compute(StoredTime(), now, StatsMgr::Instance().IncomePerSecond(), params,
                   SettingsMgr::Instance().OfflineEarnings());
  doubled_ = false;
  const std::string away = engine::Format("{0}", grant_.awaySeconds);
  switch (grant_.outcome) {
    case Outcome::NotMeasured:
    case Outcome::FirstStart:
      engine::Debug::Log("Offline earnings: no stored time (a first start)");
      break;
    case Outcome::ClockBack:
      // Negated through SaturatingSub because the time away may itself be the lowest int64, which
      // has no positive counterpart.
      engine::Debug::LogWarning(engine::Format(
          "Offline earnings: the clock is {0} s behind the last save; nothing granted",
          SaturatingSub(0, grant_.awaySeconds)));
      break;
    case Outcome::TooShort:
      engine::Debug::Log(
          engine::Format("Offline earnings: away {0} s, under {1} s; nothing granted", away,
                         params.minAwaySeconds));
      break;
    case Outcome::Off:
      engine::Debug::Log(engine::Format(
          "Offline earnings: off in the settings; nothing granted for {0} s away", away));
      break;
    case Outcome::NoIncome:
      engine::Debug::Log(
          engine::Format("Offline earnings: away {0} s, no recent income; nothing granted", away));
      break;
    case Outcome::Granted:
      engine::Debug::Log(
          engine::Format("Offline earnings: away {0} s, {1} s of it at {2}/s x {3}: granted {4}",
                         away, grant_.paidSeconds, static_cast<float>(grant_.incomePerSecond),
                         params.factor, grant_.money));
      CurrencyMgr::Instance().AddMoney(grant_.money);
      break;
  }
  // Done for every outcome, also those that pay nothing, so a given absence is judged once. After
  // ClockBack the earlier time becomes the new base and the next start measures normally again.
  StoreTime(now);
}

void OfflineEarningsMgr::ShowWelcomeBack() const {
  if (grant_.outcome == Outcome::Granted) WindowMgr::Instance().OpenWindow(kWindowName);
}

void OfflineEarningsMgr::Updata() {
  const std::int64_t now = Clock().NowSeconds();
  // The flag forces the first write, as 0 in lastStored_ is itself a possible time. Testing for a
  // difference, not for a later time, also follows a clock set back while the game runs.
  if (!stored_ || now != lastStored_) StoreTime(now);
}

void OfflineEarningsMgr::Exit() {
  StoreTime(Clock().NowSeconds());
}

void OfflineEarningsMgr::StoreTime(std::int64_t now) {
  // An int64 needs at most 20 characters with its sign. to_chars writes no terminating zero, so
  // the length comes from the returned end.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, now).ptr;
  LocalSave::SetString(LastCommitTimeName,
                       std::string_view(text, static_cast<std::size_t>(end - text)));
  lastStored_ = now;
  stored_ = true;
}

bool OfflineEarningsMgr::GrantAgain() {
  if (grant_.outcome != Outcome::Granted || doubled_) return false;
  // Set before the payment, so that a second call, even one made while the money is being added,
  // returns false.
  doubled_ = true;
  engine::Debug::Log(engine::Format(
      "Offline earnings: doubled by the advertisement: granted {0} more", grant_.money));
  CurrencyMgr::Instance().AddMoney(grant_.money);
  return true;
}

std::string OfflineEarningsMgr::ReportLine() const {
  const std::string away = DurationText(static_cast<double>(grant_.awaySeconds));
  switch (grant_.outcome) {
    case Outcome::Granted:
      return engine::Format(
          "welcome back: away {0}, earned {1} offline{2}", away, Money(grant_.money),
          grant_.capped()
              ? engine::Format(" (the first {0} count)", DurationText(grant_.paidSeconds))
              : std::string());
    case Outcome::ClockBack:
      // The time is negative here and `away` would read "0 s", hence the changed sign; converting
      // to double first keeps that in range for the lowest int64.
      return engine::Format(
          "offline earnings: the clock is {0} behind the last save; nothing granted",
          DurationText(-static_cast<double>(grant_.awaySeconds)));
    case Outcome::Off:
      return engine::Format("offline earnings are off; nothing granted for {0} away", away);
    case Outcome::NoIncome:
      return engine::Format("offline earnings: away {0}, no recent income; nothing granted", away);
    default:
      return {};
  }
}

std::string OfflineEarningsMgr::DurationText(double seconds) {
  std::string out;
  AppendDurationText(out, seconds);
  return out;
}

// Writes the largest fitting unit and the one below it, and drops the rest without rounding: 7325
// s gives 2 h and 125 s over, so "2 h 02 min" with 5 s left out.
void OfflineEarningsMgr::AppendDurationText(std::string& out, double seconds) {
  // NaN, infinite and negative input counts as 0, and the upper limit keeps the cast within int64.
  const std::int64_t s =
      std::isfinite(seconds) && seconds > 0
          ? static_cast<std::int64_t>(std::min(seconds, 9.0e15))  // whole seconds
          : 0;
  // a number, in two digits at least when `two`
  auto num = [&out](std::int64_t v, bool two) {
    char digits[24];
    // Only the second unit is padded: 273600 s is 3 days and 14400 s, written "3 d 04 h".
    if (two && v < 10) out += '0';
    const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
    out.append(digits, end);
  };
  if (s >= 86400) {
    num(s / 86400, false);
    out += " d ";
    num(s % 86400 / 3600, true);
    out += " h";
  } else if (s >= 3600) {
    num(s / 3600, false);
    out += " h ";
    num(s % 3600 / 60, true);
    out += " min";
  } else if (s >= 60) {
    num(s / 60, false);
    out += " min ";
    num(s % 60, true);
    out += " s";
  } else {
    num(s, false);
    out += " s";
  }
}

}  // namespace pegstorm
