#pragma once
// The table parser and the step that turns parsed rows into typed rows.
//
// Text format: lines split at line feeds (empty pieces dropped before numbering, a carriage
// return trimmed away with the cells); line 1 is free text, line `fieldLine` holds the column
// names separated by tabs, lines from `contentLine` on hold one row each. A piece of white space
// only keeps its number but is skipped. Rows are keyed by their raw first cell; a repeated first
// cell is refused with a log and the earlier row stays.
//
//   ParsedTable parsed = D2TableMgr::LoadTableByText("floordata", text, 2, 3);
//   D2TableMgr::LoadByTable(RefFloorData::cacheMap, parsed);
//
// Logs (errors unless said otherwise):
//   "ParseTable fieldCnt null(fieldLine: <n>), name: <table>"  a content line before the names
//   "ParseTable fieldCnt <= 0, name:<table>"                   no column names
//   "这是一个空行,表:<table> , 行:<n>"                          fewer than 2 cells and than columns
//   "<why> <table> : 键:<first cell> , 行:<n>"                 a repeated first cell
//   "<why>" then "<table>表第<line>行解析错误 字段填写错误或是枚举不存在或是存在空行"
//                                                              a row that could not be built
//   "LoadTable:<<table>> end !!! cnt:<rows>"                   (info) end of LoadByTable

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "framework/local_asset_mgr.h"
#include "refdata/ref_base.h"
#include "refdata/table_row.h"

namespace pegstorm {

class D2TableMgr {
 public:
  // The message of a refused repeated first cell.
  static constexpr std::string_view kDuplicateKeyMessage =
      "An item with the same key has already been added.";

  // An absent asset gives an empty table; otherwise LoadTableByText with its name and text.
  static ParsedTable LoadTable(const TextAsset* asset, int fieldLine, int contentLine);
  // Each row remembers its line in the file (TableRow::fileLine). With `errorFileLines`, every
  // error the parser logs also appends the file line it is about, in the same order (the table
  // checker pairs them).
  static ParsedTable LoadTableByText(std::string_view tableName, std::string_view tableText,
                                     int fieldLine, int contentLine,
                                     std::vector<int>* errorFileLines = nullptr);

  // Builds one row object of every parsed row into `table` (rows that fail are dropped with
  // their logs) and logs the table's end line. Always true.
  template <typename K, typename V>
  static bool LoadByTable(RefTable<K, V>& table, const ParsedTable& parsed);
  // One row of LoadByTable: builds it into `table`, or logs why it could not and the row error
  // with the table name and `line`. False when the row was dropped.
  template <typename K, typename V>
  static bool LoadRowOfTable(RefTable<K, V>& table, const TableRow& row, int line);

  // Builds one row object from `row` and stores it under its key, replacing an earlier row with
  // the same key in its place. False when the row could not be built (`failure` says why).
  template <typename K, typename V>
  static bool LoadGenericLineBySelf(RefTable<K, V>& table, const TableRow& row, int line,
                                    std::string* failure = nullptr);

  // The resource and table name of a row class: its name without the first three letters, in
  // lower case ("RefFloorData" -> "floordata").
  static std::string TableName(std::string_view className);
};

// ---------------------------------------------------------------------------------------------

template <typename K, typename V>
bool D2TableMgr::LoadByTable(RefTable<K, V>& table, const ParsedTable& parsed) {
  const std::string name = TableName(V::kTypeName);
  int line = 3;
  for (const auto& entry : parsed) {
    LoadRowOfTable(table, entry.second, line);
    ++line;
  }
  engine::Debug::Log(engine::Format("LoadTable:<{0}> end !!! cnt:{1}", name, table.size()));
  return true;
}

template <typename K, typename V>
bool D2TableMgr::LoadRowOfTable(RefTable<K, V>& table, const TableRow& row, int line) {
  std::string failure;
  if (LoadGenericLineBySelf(table, row, line, &failure)) return true;
  engine::Debug::LogError(failure);
  engine::Debug::LogError(
      engine::Format("{0}表第{1}行解析错误 字段填写错误或是枚举不存在或是存在空行",
                     TableName(V::kTypeName), line));
  return false;
}

template <typename K, typename V>
bool D2TableMgr::LoadGenericLineBySelf(RefTable<K, V>& table, const TableRow& row, int line,
                                       std::string* failure) {
  auto value = std::make_unique<V>();
  const std::string* keyText = row.Find(value->GetFirstKeyName());
  K key{};
  if constexpr (std::is_same_v<K, int>) {
    int parsed = 0;
    if (keyText && engine::ParseInt(*keyText, parsed)) key = parsed;
  } else if constexpr (std::is_same_v<K, std::string>) {
    // A row without its key column has no key to be stored under.
    if (!keyText) {
      if (failure)
        *failure = engine::Format("{0}: key column \"{1}\" is missing", V::kTypeName,
                                  value->GetFirstKeyName());
      return false;
    }
    key = *keyText;
  } else if constexpr (std::is_enum_v<K>) {
    if (keyText) EnumParse(engine::Trim(*keyText), key);
  }
  value->LoadByLine(row, line);
  RefBase::ClearData();
  if (value->LoadFailed()) {
    if (failure) *failure = value->LoadFailure();
    return false;
  }
  table.InsertOrAssign(std::move(key), std::move(value));
  return true;
}

}  // namespace pegstorm
