#pragma once
// One row of the shop table (dormant meta-game: the shop manager builds its items from it at
// start-up and nothing else reads it).

#include <string>
#include <string_view>

#include "engine/core/format.h"
#include "refdata/ref_row.h"

namespace pegstorm {

// How a shop item would be unlocked.
enum class UnLockType { None = 0, Gold = 1, Task = 2 };

constexpr std::string_view EnumName(UnLockType e) {
  switch (e) {
    case UnLockType::None:
      return "None";
    case UnLockType::Gold:
      return "Gold";
    case UnLockType::Task:
      return "Task";
  }
  return {};
}

inline bool EnumParse(std::string_view text, UnLockType& out) {
  for (auto e : {UnLockType::None, UnLockType::Gold, UnLockType::Task}) {
    if (engine::EqualsIgnoreCase(text, EnumName(e))) {
      out = e;
      return true;
    }
  }
  return false;
}

constexpr std::string_view EnumTypeName(UnLockType) {
  return "UnLockType";
}

class RefShop : public RefRow<RefShop, int> {
 public:
  static constexpr std::string_view kTypeName = "RefShop";
  static constexpr std::string_view kFirstKeyName = "ItemId";

  int ItemId = 0;
  ::pegstorm::UnLockType UnLockType = ::pegstorm::UnLockType::None;
  int Param = 0;     // parameter of the unlock rule (price, task id)
  std::string Desc;  // description text

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
