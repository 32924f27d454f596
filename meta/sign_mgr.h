#pragma once
// SignMgr: the daily sign-in of the meta-game (dormant). At start-up it only works out how many
// days have passed since the last sign-in; nothing is written.
//
// Dates are stored as en-US text, "M/d/yyyy h:mm:ss tt" ("12/22/2026 12:00:00 AM").

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/singleton.h"

namespace pegstorm {

struct SignInfo {
  int id = 0;
};

class SignMgr : public Singleton<SignMgr> {
 public:
  // Days from "LastSignedTime" (default: yesterday) to today; one SignInfo per sign-in row.
  void Init();
  void Clear() {}

  int DaysSinceLastSign() const { return m_Days; }
  const std::vector<SignInfo>& Signs() const { return m_Signs; }
  int SignInDay() const;
  // Stores "SignInDay", sends SignDayChange [day] and TaskValueChange [SignInDay].
  void SetSignInDay(int day);

  // The en-US text of a date at midnight, and the date part of such a text (nullopt if unreadable).
  static std::string DateText(std::chrono::year_month_day d);
  static std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);
  // Today's local date; tests fix it.
  static std::chrono::year_month_day Today();
  static void SetTodayForTests(std::optional<std::chrono::year_month_day> d);

 private:
  int m_Days = 0;
  std::vector<SignInfo> m_Signs;
};

}  // namespace pegstorm
