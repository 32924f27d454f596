#pragma once
// CurrencyMgr: the player's one currency, money, as a single-precision float stored under
// "Money". Every change goes through SetMoney, which writes it at once and sends MoneyChange;
// AddMoney and MinusMoney then ask whether the tutorial, while it waits for the player to afford
// something, moves on (NextTutorial) or steps back (BackTutorial).
//
//   CurrencyMgr& cur = CurrencyMgr::Instance();
//   cur.Init();                                 // start-up: reads "Money" (no message)
//   if (cur.Money() >= price) cur.MinusMoney(price);
//
// Money is always a finite float: a sum beyond the float range is held at the largest finite
// value (a save never holds infinity), and a NaN change is refused. Very large balances lose small
// additions (float precision). Main thread only.

#include "framework/singleton.h"

namespace pegstorm {

class CurrencyMgr : public Singleton<CurrencyMgr> {
 public:
  static constexpr const char* MoneyName = "Money";

  // Reads the stored money (default 0). A stored negative balance (an edited save) is read as 0
  // with a warning.
  void Init();
  void Clear() {}

  float Money() const { return m_Money; }
  // Stores the value, writes it under "Money" and sends MoneyChange [float money].
  void SetMoney(float value);

  // Money + money; then NextTutorial when IsNextTutoria().
  void AddMoney(float money);
  // Money - money (the caller tested the balance); then BackTutorial when IsNextBackTutoria().
  void MinusMoney(float money);

  // The tutorial's "can now afford it" test of the waiting steps 2, 6, 8, 10 and 14.
  bool IsNextTutoria() const;
  // The tutorial's "can no longer afford it" test of the buying steps 3, 7, 9, 11 and 15.
  bool IsNextBackTutoria() const;

 private:
  float m_Money = 0;
};

}  // namespace pegstorm
