/*
 * Copies one parsed line into a language row, keeping both columns as text.
 */
#include "refdata/ref_language.h"

namespace pegstorm {

void RefLanguage::LoadByLine(const TableRow& value, int line_) {
  RefBase::LoadByLine(value, line_);
  Key = GetString("Key");
  CN = GetString("CN");
}

}  // namespace pegstorm
