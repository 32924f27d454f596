#pragma once
// One row of the language table (dormant meta-game; the table is not loaded, so every lookup
// finds nothing).

#include <string>
#include <string_view>

#include "refdata/ref_row.h"

namespace pegstorm {

class RefLanguage : public RefRow<RefLanguage, std::string> {
 public:
  static constexpr std::string_view kTypeName = "RefLanguage";
  static constexpr std::string_view kFirstKeyName = "Key";

  std::string Key;  // text id
  std::string CN;   // Chinese text

  void LoadByLine(const TableRow& value, int line) override;
};

}  // namespace pegstorm
