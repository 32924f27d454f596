#include "framework/tool_mgr.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/random.h"
#include "engine/routine/routine.h"
#include "framework/co_delegator.h"
#include "meta/settings_mgr.h"
#include "refdata/ref_units.h"

namespace pegstorm {

namespace {

// Drops trailing zeros after a point, then a bare point; the first character is never looked at.
void TrimDecimals(std::string& text) {
  while (text.size() > 1) {
    char c = text.back();
    if (c == '0') {
      text.pop_back();
    } else {
      if (c < '0' || c > '9') text.pop_back();
      break;
    }
  }
}

// 1.23e15: a mantissa in [1, 10) of up to two decimals. `a` is finite and at least 1.
std::string Scientific(double a) {
  int e = static_cast<int>(std::floor(std::log10(a)));
  double m = a / std::pow(10.0, e);
  // log10 and the division may land a hair either side of a power of ten
  if (m >= 10) {
    m /= 10;
    ++e;
  } else if (m < 1) {
    m *= 10;
    --e;
  }
  std::string text = engine::FormatFixed(m, 2);
  if (text == "10.00") {  // 9.995 rounds up into the next power
    text = "1";
    ++e;
  }
  TrimDecimals(text);
  return text + "e" + std::to_string(e);
}

// 1,234,567 (or 1,234,567.5 with one decimal): every digit, a comma between thousands.
std::string Full(double a, int decimals) {
  std::string text = engine::FormatFixed(a, decimals);
  std::size_t digits = text.find('.');
  if (digits == std::string::npos) digits = text.size();
  for (std::size_t i = digits; i > 3; i -= 3) text.insert(i - 3, 1, ',');
  return text;
}

}  // namespace

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount) const {
  return ACNum(num, getFloat, unitCount, SettingsMgr::Instance().GetNumberNotation());
}

std::string ToolMgr::ACNum(double num, bool getFloat, int unitCount,
                           NumberNotation notation) const {
  // The division loop below never ends for these; a label shows them as plain signs.
  if (std::isnan(num)) return "--";
  if (std::isinf(num)) return num > 0 ? "∞" : "-∞";

  const double limit = std::pow(10.0, unitCount);
  if (notation != NumberNotation::Suffix) {
    const double a = std::fabs(num);
    if (a < limit) return engine::FormatFixed(num, getFloat ? 1 : 0);
    const char* sign = num < 0 ? "-" : "";
    if (notation == NumberNotation::Scientific) return sign + Scientific(a);
    return sign + Full(a, getFloat ? 1 : 0);
  }

  if (num < limit) return engine::FormatFixed(num, getFloat ? 1 : 0);

  int u = 0;
  while (num >= limit) {
    num /= 1000;
    ++u;
  }
  int decimals = 2;
  if (num >= 100) {
    const double whole = std::trunc(num);
    decimals = static_cast<int>((num - whole) * 10) > 0 ? 1 : 0;
  }
  std::string text = engine::FormatFixed(num, decimals);
  if (decimals > 0) TrimDecimals(text);
  return text + GetUnit(u);
}

std::string ToolMgr::GetUnit(int Units) const {
  if (Units < 1) return {};
  if (RefUnits::cacheMap.size() > static_cast<std::size_t>(Units)) {
    if (const RefUnits* row = RefUnits::GetRef(Units - 1)) return row->Part;
  }
  return {};
}

std::string ToolMgr::GetTimeDesc(float _second, bool containZero) const {
  // A time left below zero (or NaN) is no time left.
  if (!(_second > 0)) _second = 0;
  if (_second == 0 && !containZero) return "--:--";
  // Clamped before the conversion: a float beyond the int range has no int value.
  int s = std::numeric_limits<int>::max();
  if (_second < static_cast<float>(std::numeric_limits<int>::max())) s = static_cast<int>(_second);
  const int minutes = s / 60;
  const int seconds = s - minutes * 60;
  std::string m = std::to_string(minutes);
  if (s <= 599) m.insert(0, 1, '0');
  std::string sec = std::to_string(seconds);
  if (seconds <= 9) sec.insert(0, 1, '0');
  return engine::Format("{0}:{1}", m, sec);
}

int ToolMgr::Range(int min, int max) const {
  return engine::Random::Range(min, max);
}

float ToolMgr::Range(float min, float max) const {
  return engine::Random::Range(min, max);
}

int ToolMgr::RangeWithMax(int min, int max) const {
  if (max < min) return min;
  if (max < std::numeric_limits<int>::max()) return engine::Random::Range(min, max + 1);
  // max + 1 does not exist as an int: the same multiply-shift draw over the 64-bit span.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min + 1);
  const auto r = (static_cast<std::uint64_t>(engine::Random::NextU32()) * span) >> 32;
  return static_cast<int>(min + static_cast<std::int64_t>(r));
}

namespace {
engine::Routine DelayRoutine(std::function<void()> callback, float delayTime) {
  co_await engine::WaitForSeconds{delayTime};
  if (callback) callback();
}
}  // namespace

engine::RoutineHandle ToolMgr::DelayCallBack(std::function<void()> callback,
                                             float delayTime) const {
  return CoDelegator::Instance()->StartRoutine(DelayRoutine(std::move(callback), delayTime));
}

engine::Vector3 ToolMgr::GetPoint(engine::Vector3 start, engine::Vector3 mid, engine::Vector3 end,
                                  float t) {
  const float u = 1 - t;
  return u * u * start + 2 * t * u * mid + t * t * end;
}

void ToolMgr::Bezier(engine::Vector3 start, engine::Vector3 mid, engine::Vector3 end,
                     float vertexCount, std::vector<engine::Vector3>& out) const {
  out.clear();
  if (vertexCount > 0 && std::isfinite(vertexCount)) {
    const float step = 1 / vertexCount;
    for (int i = 0; static_cast<float>(i) < vertexCount; ++i)
      out.push_back(GetPoint(start, mid, end, static_cast<float>(i) * step));
  }
  // Without sample points the curve still ends where it should.
  if (out.empty())
    out.push_back(end);
  else
    out.back() = end;
}

std::vector<engine::Vector3> ToolMgr::Bezier(engine::Vector3 start, engine::Vector3 mid,
                                             engine::Vector3 end, float vertexCount) const {
  std::vector<engine::Vector3> out;
  Bezier(start, mid, end, vertexCount, out);
  return out;
}

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

engine::Color ToolMgr::HexToColor(std::string_view hex) const {
  if ((hex.size() == 7 || hex.size() == 9) && hex[0] == '#') {
    float c[4] = {0, 0, 0, 1};
    bool ok = true;
    for (std::size_t i = 0; ok && 1 + 2 * i < hex.size(); ++i) {
      int hi = HexDigit(hex[1 + 2 * i]);
      int lo = HexDigit(hex[2 + 2 * i]);
      ok = hi >= 0 && lo >= 0;
      if (ok) c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    if (ok) return {c[0], c[1], c[2], c[3]};
  }
  engine::Debug::LogError("Hex " + std::string(hex) + " To Color Failed!");
  return {0, 0, 0, 0};
}

void ToolMgr::ShowRate() {
  ++showRateCount_;
  engine::Debug::Log("Show Rate");
}

}  // namespace pegstorm
