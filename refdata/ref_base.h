#pragma once
// Base of every typed table row (RefFloorData, RefUnits, ...). A row class names its key column
// (GetFirstKeyName) and reads its columns in LoadByLine with the readers below, which read the
// row currently being loaded (`lineValue`) and apply the tables' rules for bad data:
//
//   reader      present, non-empty            present, empty   absent
//   GetInt      decimal integer, else 0       0                error log, 0
//   GetFloat    en-US number, else 0          0                error log, 0
//   GetBool     "true"/"false" any case,      false            error log, false
//               else error log and false
//   GetString   the text                      ""               error log, ""
//   GetEnum     member by name ignoring       member 0         error log, and the row cannot
//               case, else a log and member 0                  be built (LoadFailed)
//
// The readers' error is  表"<row class>"：第<line>行第<column>列数据填写错误: <cell text>.
// A row whose build failed is dropped by the loader; once failed, the readers return defaults
// without further logs (the rest of the row is not read).
//
// An enumeration read by GetEnum or ParseValue offers, found by argument-dependent lookup:
//   bool EnumParse(std::string_view, E&)   (ignoring case)   std::string_view EnumTypeName(E)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/format.h"
#include "refdata/table_row.h"

namespace pegstorm {

class RefBase {
 public:
  // The row being read: set by LoadByLine, cleared by ClearData. One slot shared by all row
  // classes, so rows are read one at a time.
  static inline const TableRow* lineValue = nullptr;

  int line = 0;      // line number as the loader counts it (first data row = 3)
  int fileLine = 0;  // the row's line in its file, as an editor counts it (TableRow::fileLine)

  // Called by GetInt and GetFloat with every cell they read that is not empty: the table checker
  // listens to report what the readers quietly turn into 0 or keep (text, nan, out of range).
  // Empty when nobody listens; main thread only, like the readers.
  enum class NumberKind { Int, Float };
  using NumberCellHook = std::function<void(const RefBase& row, std::string_view column,
                                            const std::string& text, NumberKind kind)>;
  static inline NumberCellHook numberCellHook;

  RefBase() = default;
  RefBase(const RefBase&) = default;
  RefBase& operator=(const RefBase&) = default;
  virtual ~RefBase() = default;

  // Name of the key column.
  virtual std::string_view GetFirstKeyName() const { return "refbase"; }
  // Stores the row and its line; each row class calls this first and then reads its columns.
  virtual void LoadByLine(const TableRow& value, int line);
  // The row class's name ("RefFloorData"), for messages and the table's resource name.
  virtual std::string_view GetTypeName() const { return "RefBase"; }

  int GetInt(std::string_view key);
  float GetFloat(std::string_view key);
  bool GetBool(std::string_view key);
  std::string GetString(std::string_view key);
  template <typename E>
  E GetEnum(std::string_view key);

  // Forgets the row being read.
  static void ClearData() { lineValue = nullptr; }

  // True when a reader could not build this row; LoadFailure() says why.
  bool LoadFailed() const { return !loadFailure_.empty(); }
  const std::string& LoadFailure() const { return loadFailure_; }

  // Converts one text to T (std::string, float, int, bool, std::int64_t or an enumeration).
  // "" gives "" for a string and T{} otherwise; other texts are trimmed and converted. A failure
  // logs "ParseValue type:<T>, value:<text>, failed: <why>" and gives nothing; so does a type
  // not in the list (without a log).
  template <typename T>
  static std::optional<T> ParseValue(std::string_view value);

 protected:
  // The cell of `key`, or nullptr after the reader's error log when the column is absent (or a
  // reader already failed this row: then without a log).
  const std::string* ReadCell(std::string_view key);
  void LogFieldError(std::string_view key, std::string_view text) const;
  void LogEnumMismatch(std::string_view key, std::string_view enumName,
                       std::string_view text) const;

 private:
  static void LogParseFailure(std::string_view typeName, std::string_view value,
                              std::string_view why);

  std::string loadFailure_;
};

// ---------------------------------------------------------------------------------------------

template <typename E>
E RefBase::GetEnum(std::string_view key) {
  static_assert(std::is_enum_v<E>);
  if (LoadFailed()) return E{};
  const std::string* text = ReadCell(key);
  if (!text) {
    loadFailure_ = engine::Format("{0}: column \"{1}\" is missing, so no {2} can be read",
                                  GetTypeName(), key, EnumTypeName(E{}));
    return E{};
  }
  if (text->empty()) return static_cast<E>(0);
  E value{};
  if (EnumParse(engine::Trim(*text), value)) return value;
  LogEnumMismatch(key, EnumTypeName(E{}), *text);
  return static_cast<E>(0);
}

template <typename T>
std::optional<T> RefBase::ParseValue(std::string_view value) {
  constexpr bool kKnown = std::is_enum_v<T> || std::is_same_v<T, std::string> ||
                          std::is_same_v<T, float> || std::is_same_v<T, int> ||
                          std::is_same_v<T, bool> || std::is_same_v<T, std::int64_t>;
  if constexpr (!kKnown) {
    return std::nullopt;
  } else {
    if (value.empty()) return T{};
    std::string_view t = engine::Trim(value);
    if constexpr (std::is_enum_v<T>) {
      T out{};
      if (EnumParse(t, out)) return out;
      LogParseFailure(EnumTypeName(T{}), value,
                      "Requested value '" + std::string(t) + "' was not found.");
      return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::string>) {
      return std::string(t);
    } else if constexpr (std::is_same_v<T, float>) {
      float out = 0;
      if (t == "0") return 0.0f;
      if (engine::ParseFloat(t, out)) return out;
      LogParseFailure("Single", value, "Input string was not in a correct format.");
      return std::nullopt;
    } else if constexpr (std::is_same_v<T, int>) {
      int out = 0;
      if (engine::ParseInt(t, out)) return out;
      std::int64_t wide = 0;
      LogParseFailure("Int32", value,
                      engine::ParseInt64(t, wide)
                          ? "Value was either too large or too small for an Int32."
                          : "Input string was not in a correct format.");
      return std::nullopt;
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
      std::int64_t out = 0;
      if (engine::ParseInt64(t, out)) return out;
      LogParseFailure("Int64", value, "Input string was not in a correct format.");
      return std::nullopt;
    } else {
      if (engine::EqualsIgnoreCase(t, "true")) return true;
      if (engine::EqualsIgnoreCase(t, "false")) return false;
      LogParseFailure("Boolean", value,
                      "String '" + std::string(t) + "' was not recognized as a valid Boolean.");
      return std::nullopt;
    }
  }
}

}  // namespace pegstorm
