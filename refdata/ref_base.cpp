/*
 * Reads typed values from the row being loaded. LoadByLine publishes the row through the shared
 * lineValue, then each reader fetches its cell with ReadCell and converts it, falling back to
 * zero, false or empty text.
 */
#include "refdata/ref_base.h"

#include "engine/core/debug.h"

namespace pegstorm {

void RefBase::LoadByLine(const TableRow& value, int line_) {
  // Only the address is kept, so the row must outlive the reads, until ClearData.
  lineValue = &value;
  line = line_;
  fileLine = value.fileLine();
}

const std::string* RefBase::ReadCell(std::string_view key) {
  // Once GetEnum has failed the row, later reads stop here, before any log.
  if (LoadFailed()) return nullptr;
  const std::string* text = lineValue ? lineValue->Find(key) : nullptr;
  if (!text) LogFieldError(key, "");
  return text;
}

void RefBase::LogFieldError(std::string_view key, std::string_view text) const {
  // Placeholder {2} receives the column's name, not its position.
  engine::Debug::LogError(
      engine::Format("表\"{0}\"：第{1}行第{2}列数据填写错误: {3}", GetTypeName(), line, key, text));
}

void RefBase::LogEnumMismatch(std::string_view key, std::string_view enumName,
                              std::string_view text) const {
  engine::Debug::LogError(engine::Format(
      "字段名{0}:填写错误 {1}枚举不存在{2}这个值, 将返回一个默认值", key, enumName, text));
}

void RefBase::LogParseFailure(std::string_view typeName, std::string_view value,
                              std::string_view why) {
  engine::Debug::LogError(
      engine::Format("ParseValue type:{0}, value:{1}, failed: {2}", typeName, value, why));
}

int RefBase::GetInt(std::string_view key) {
  const std::string* text = ReadCell(key);
  // Runs before parsing and passes the raw text, so a listener still sees "abc" where the caller
  // only gets 0.
  if (text && !text->empty() && numberCellHook) numberCellHook(*this, key, *text, NumberKind::Int);
  int value = 0;
  if (text && !text->empty() && engine::ParseInt(*text, value)) return value;
  return 0;
}

float RefBase::GetFloat(std::string_view key) {
  const std::string* text = ReadCell(key);
  if (text && !text->empty() && numberCellHook)
    numberCellHook(*this, key, *text, NumberKind::Float);
  float value = 0;
  if (text && !text->empty() && engine::ParseFloat(*text, value)) return value;
  return 0;
}

bool RefBase::GetBool(std::string_view key) {
  const std::string* text = ReadCell(key);
  if (!text || text->empty()) return false;
  // Trimming affects only the comparison: " TRUE " gives true, while "1" is logged as written and
  // gives false.
  std::string_view t = engine::Trim(*text);
  if (engine::EqualsIgnoreCase(t, "true")) return true;
  if (!engine::EqualsIgnoreCase(t, "false")) LogFieldError(key, *text);
  return false;
}

std::string RefBase::GetString(std::string_view key) {
  const std::string* text = ReadCell(key);
  return text ? *text : std::string();
}

}  // namespace pegstorm
