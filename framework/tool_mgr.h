#pragma once
// The game's shared helpers: abbreviated numbers with unit suffixes (every money and price
// label), "mm:ss" times, random ranges, quadratic Bezier points, colour texts and the hand-over to
// the platform's rating prompt.
//
//   ToolMgr& tool = ToolMgr::Instance();
//   tool.ACNum(1234, false, 3)        -> "1.23K"  (suffixes from the units table), or "1.23e3"
//                                        or "1,234" as the player's notation setting says
//   tool.GetTimeDesc(125.7f, true)    -> "02:05"
//   tool.HexToColor("#FF1C26FF")      -> Color(1, 0.11, 0.15, 1)
//   tool.DelayCallBack([] { ... }, 0.1f)  -> calls back 0.1 s of game time later

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/routine/fwd.h"
#include "framework/number_notation.h"
#include "framework/singleton.h"

namespace pegstorm {

class ToolMgr : public Singleton<ToolMgr> {
 public:
  // Abbreviates `num`: below 10 ^ unitCount the number itself ("#0", or "#0.0" when getFloat);
  // otherwise divided by 1000 until below that limit, shown with up to two decimals (trailing
  // zeros and a bare point dropped) and the suffix of the number of divisions (GetUnit). The game
  // always passes getFloat false and unitCount 3: 999 "999", 1234 "1.23K", 2500000 "2.5M".
  // Infinity shows "∞" ("-∞"), NaN "--" (a value a label cannot show otherwise).
  // That is the game's own notation; the player's setting (SettingsMgr::GetNumberNotation, read
  // at every call) may ask for another, so every money and price label follows it through here.
  std::string ACNum(double num, bool getFloat, int unitCount) const;
  // The same in a given notation. Below 10 ^ unitCount all three write the number itself ("#0",
  // "#0.0" when getFloat). From there on, Scientific writes a mantissa of up to two decimals and
  // the power of ten ("1.23e15", "1e3"), Full every digit with a comma between thousands
  // ("1,234,567"); both take a negative number by its size with a minus sign, where the game's
  // own notation writes every negative number plainly.
  std::string ACNum(double num, bool getFloat, int unitCount, NumberNotation notation) const;
  // Suffix of 1000 ^ Units: row Units - 1 of the units table when the table holds more than
  // Units rows, else "" (so the table's last row is never shown); "" for Units < 1.
  std::string GetUnit(int Units) const;
  // "mm:ss" of the whole seconds (minutes unbounded: 6000 s is "100:00"); "--:--" for 0 when
  // !containZero. A negative time (or NaN) counts as 0.
  std::string GetTimeDesc(float _second, bool containZero) const;

  // Random integer, min <= r < max (min when max <= min).
  int Range(int min, int max) const;
  // Random float, min <= r <= max.
  float Range(float min, float max) const;
  // Random integer, min <= r <= max (both ends included).
  int RangeWithMax(int min, int max) const;

  // Calls `callback` (if set) once, `delayTime` seconds of scaled game time from now, from a
  // timed routine hosted by CoDelegator. A callback whose captures fit two pointers is stored
  // without allocating. Stop the returned routine to cancel the call.
  engine::RoutineHandle DelayCallBack(std::function<void()> callback, float delayTime) const;

  // ceil(vertexCount) points of the quadratic Bezier curve at t = 0, 1/vertexCount, ..., the
  // last replaced by `end` exactly. A count that is not a positive finite number gives `end`
  // alone. The second form fills `out` (reusing its storage).
  std::vector<engine::Vector3> Bezier(engine::Vector3 start, engine::Vector3 mid,
                                      engine::Vector3 end, float vertexCount) const;
  void Bezier(engine::Vector3 start, engine::Vector3 mid, engine::Vector3 end, float vertexCount,
              std::vector<engine::Vector3>& out) const;
  // (1 - t)^2 start + 2 t (1 - t) mid + t^2 end.
  static engine::Vector3 GetPoint(engine::Vector3 start, engine::Vector3 mid, engine::Vector3 end,
                                  float t);

  // "#RRGGBB" (alpha 1) or "#RRGGBBAA", either letter case. Anything else logs
  // "Hex <hex> To Color Failed!" and gives (0, 0, 0, 0).
  engine::Color HexToColor(std::string_view hex) const;

  // Hands over to the platform's rating prompt, then logs "Show Rate". On the desktop there is
  // no store prompt: only the count of calls is kept.
  void ShowRate();
  int ShowRateCount() const { return showRateCount_; }

 private:
  int showRateCount_ = 0;
};

}  // namespace pegstorm
