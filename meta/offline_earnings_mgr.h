#pragma once
// OfflineEarningsMgr: what the player earns while the game is not running.
//
// Every frame the wall-clock time is written under "OfflineLastCommitTime" when its second has
// changed, so the save's last commit holds the time the game last ran (to the second), and a
// killed game is measured from its last commit like a closed one. At start-up, once the models
// are read, Init measures the time away since then and grants
//
//   recent income per second (StatsMgr) x min(time away, CapHours) x Factor
//
// at once, in the first frame's commit together with the new time: a game killed right after
// start can neither lose nor repeat the grant. The "WelcomeBackWindow" then shows the time away
// and the amount; its advertisement grants the amount once more (GrantAgain).
//
// Nothing is granted on a first start (no stored time), when the clock is behind the stored time
// (it was moved backwards), below MinAwaySeconds away, without recent income, or with the setting
// off (SettingsMgr::OfflineEarnings). The table's row 1 (offlineearnings.txt) holds the numbers.
//
//   OfflineEarningsMgr& off = OfflineEarningsMgr::Instance();
//   off.SetClock(&fakeClock);                // tests, before start-up; the system clock otherwise
//   off.Init();                              // start-up: measures, grants, logs
//   off.ShowWelcomeBack();                   // after the main window opened: the window, if due
//   off.Updata();                            // per frame: the time of this frame's commit
//   off.LastGrant().money;
//
// Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/singleton.h"

namespace pegstorm {

class WallClock;

class OfflineEarningsMgr : public Singleton<OfflineEarningsMgr> {
 public:
  // Save key (new): the wall-clock time of the last commit, as the text of whole seconds since
  // 1970-01-01 UTC (an int of the save would end in 2038).
  static constexpr const char* LastCommitTimeName = "OfflineLastCommitTime";
  // The rewarded advertisement of the welcome back window.
  static constexpr const char* DoubleAdName = "OfflineDoubleAd";

  // What the start measured, and why it granted nothing when it did not.
  enum class Outcome {
    NotMeasured = 0,  // Init has not run
    FirstStart = 1,   // no stored time (a new save, or one from before this was kept)
    ClockBack = 2,    // the clock is behind the stored time
    TooShort = 3,     // away less than MinAwaySeconds
    Off = 4,          // the setting is off
    NoIncome = 5,     // no recent income (or a factor of 0)
    Granted = 6,
  };

  // The table's numbers, read into range.
  struct Params {
    double factor = 0.5;
    double capSeconds = 8 * 3600.0;
    double minAwaySeconds = 60;
  };

  struct Grant {
    Outcome outcome = Outcome::NotMeasured;
    std::int64_t awaySeconds = 0;  // now - stored time (negative: the clock went back)
    double paidSeconds = 0;        // the part of it that earned (at most the cap)
    double incomePerSecond = 0;    // the recent income it was computed from
    float money = 0;               // granted (and shown); 0 unless Granted
    bool capped() const { return static_cast<double>(awaySeconds) > paidSeconds; }
  };

  // The clock read from now on (nullptr: the system clock). Keep it alive while in use.
  void SetClock(const WallClock* clock) { clock_ = clock; }
  const WallClock& Clock() const;

  // The numbers of row 1 (logged once when it is missing: then nothing is earned).
  static Params ReadParams();
  // The grant for a stored time (none: first start) and the clock's `now`; pure.
  static Grant Compute(std::optional<std::int64_t> stored, std::int64_t now, double incomePerSecond,
                       const Params& params, bool on);

  // Start-up: measures the time away, grants it (CurrencyMgr::AddMoney), logs what it did and
  // writes the new time.
  void Init();
  void Clear() {}
  // After the main window opened: opens the welcome back window when something was granted.
  void ShowWelcomeBack() const;
  // Per frame: writes the wall-clock time when its second changed since the last write.
  void Updata();
  // Quit: writes the time now.
  void Exit();

  const Grant& LastGrant() const { return grant_; }
  // The advertisement's doubling: grants the amount once more; false (nothing) when nothing was
  // granted or it was already doubled.
  bool GrantAgain();
  bool Doubled() const { return doubled_; }

  // What the console tells about the start ("" when there is nothing to tell: a first start, a
  // restart within MinAwaySeconds).
  std::string ReportLine() const;
  // "45 s", "12 min 05 s", "2 h 05 min", "3 d 04 h".
  static std::string DurationText(double seconds);
  // The same text appended to `out`: no allocation while `out` has the room (a window that
  // writes a duration twice a second keeps one string).
  static void AppendDurationText(std::string& out, double seconds);

 private:
  void StoreTime(std::int64_t now);

  const WallClock* clock_ = nullptr;
  Grant grant_;
  bool doubled_ = false;
  std::int64_t lastStored_ = 0;
  bool stored_ = false;
};

std::string_view EnumName(OfflineEarningsMgr::Outcome outcome);

}  // namespace pegstorm
