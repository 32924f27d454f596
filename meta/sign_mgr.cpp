/*
 * Works out how many calendar days lie between the saved sign-in date and today, and keeps the
 * sign-in day in the save. Init reads the text, ParseDate turns it into a date and Today supplies
 * the other end. A date set for tests replaces the system's, so it has to be set before Init.
 */
#include "meta/sign_mgr.h"

#include <ctime>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_save.h"
#include "framework/send.h"
#include "meta/task_type.h"
#include "refdata/ref_sign.h"

namespace pegstorm {
namespace {
std::optional<std::chrono::year_month_day> g_today;
}

void SignMgr::SetTodayForTests(std::optional<std::chrono::year_month_day> d) {
  g_today = d;
}

std::chrono::year_month_day SignMgr::Today() {
  if (g_today) return *g_today;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm counts years from 1900 and months from 0: 126 and 11 mean December 2026.
  return std::chrono::year_month_day{std::chrono::year{local.tm_year + 1900},
                                     std::chrono::month{static_cast<unsigned>(local.tm_mon + 1)},
                                     std::chrono::day{static_cast<unsigned>(local.tm_mday)}};
}

std::string SignMgr::DateText(std::chrono::year_month_day d) {
  return engine::Format("{0}/{1}/{2} 12:00:00 AM", static_cast<unsigned>(d.month()),
                        static_cast<unsigned>(d.day()), static_cast<int>(d.year()));
}

std::optional<std::chrono::year_month_day> SignMgr::ParseDate(std::string_view text) {
  // the date part "M/d/yyyy"; the time after it does not matter
  std::string_view t = engine::Trim(text);
  // Without a space find returns npos and substr takes the whole text, so a bare date is read as
  // well.
  std::string_view datePart = t.substr(0, t.find(' '));
  auto s1 = datePart.find('/');
  // A missing first slash is carried over as npos, so the one test below covers both.
  auto s2 = s1 == std::string_view::npos ? s1 : datePart.find('/', s1 + 1);
  if (s2 == std::string_view::npos) return std::nullopt;
  int m = 0, d = 0, y = 0;
  if (!engine::ParseInt(datePart.substr(0, s1), m) ||
      !engine::ParseInt(datePart.substr(s1 + 1, s2 - s1 - 1), d) ||
      !engine::ParseInt(datePart.substr(s2 + 1), y))
    return std::nullopt;
  std::chrono::year_month_day ymd{std::chrono::year{y},
                                  std::chrono::month{static_cast<unsigned>(m)},
                                  std::chrono::day{static_cast<unsigned>(d)}};
  // The signs are tested on the parsed ints, as the chrono types hold unsigned values; ok() then
  // refuses dates such as 2/30.
  if (m < 1 || d < 1 || !ymd.ok()) return std::nullopt;
  return ymd;
}

void SignMgr::Init() {
  using namespace std::chrono;
  year_month_day today = Today();
  // Goes through sys_days because a calendar date has no day arithmetic; the day before 3/1
  // becomes the last of February.
  year_month_day yesterday{sys_days{today} - days{1}};
  std::string text = LocalSave::GetString("LastSignedTime", DateText(yesterday));
  auto last = ParseDate(text);
  if (!last) {
    // An unreadable date would stop the start-up; count it as yesterday's instead.
    engine::Debug::LogError("SignMgr: unreadable LastSignedTime \"" + text + "\"");
    last = yesterday;
  }
  // From 12/22 to 12/25 gives 3, a save without the key gives 1, and a saved date after today
  // gives a negative count.
  m_Days = static_cast<int>((sys_days{today} - sys_days{*last}).count());
  m_Signs.clear();
  for (const auto& row : RefSign::cacheMap) m_Signs.push_back(SignInfo{row.first});
}

int SignMgr::SignInDay() const {
  return LocalSave::GetInt(TaskType::SignInDay, 0);
}

void SignMgr::SetSignInDay(int day) {
  LocalSave::SetInt(TaskType::SignInDay, day);
  Send::SendMsg(SendType::SignDayChange, day);
  Send::SendMsg(SendType::TaskValueChange, TaskType::SignInDay);
}

}  // namespace pegstorm
