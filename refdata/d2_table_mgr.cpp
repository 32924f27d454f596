/*
 * Turns tab-separated table text into rows of named cells. LoadTable passes an asset's name and
 * text to LoadTableByText, which walks the lines once, keeps the column names when it reaches them
 * and builds later rows against them. A bad row is logged and skipped, while content met before
 * the names ends the parse with an empty table.
 */
#include "refdata/d2_table_mgr.h"

#include <vector>

namespace pegstorm {
namespace {

// Splits at `sep`, keeping empty parts (a line "a\t\tb" has three cells).
void SplitKeepEmpty(std::string_view text, char sep, std::vector<std::string_view>& out) {
  out.clear();
  std::size_t start = 0;
  for (;;) {
    std::size_t pos = text.find(sep, start);
    if (pos == std::string_view::npos) {
      out.push_back(text.substr(start));
      return;
    }
    out.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

}  // namespace

ParsedTable D2TableMgr::LoadTable(const TextAsset* asset, int fieldLine, int contentLine) {
  if (!asset) return {};
  return LoadTableByText(asset->name, asset->text, fieldLine, contentLine);
}

ParsedTable D2TableMgr::LoadTableByText(std::string_view tableName, std::string_view tableText,
                                        int fieldLine, int contentLine,
                                        std::vector<int>* errorFileLines) {
  ParsedTable result;
  std::vector<std::string> fields;
  bool haveFields = false;
  std::vector<std::string_view> cells;

  // Counts non-empty pieces only, and fieldLine and contentLine are measured in it: in "a\n\nb", b
  // has n 2 but fileLine 3.
  int n = 0;
  int fileLine = 0;  // every line, as an editor counts them
  auto noteError = [&] {
    if (errorFileLines) errorFileLines->push_back(fileLine);
  };
  std::size_t start = 0;
  while (start <= tableText.size()) {
    std::size_t end = tableText.find('\n', start);
    if (end == std::string_view::npos) end = tableText.size();
    std::string_view piece = tableText.substr(start, end - start);
    start = end + 1;
    ++fileLine;
    // Empty pieces (two line feeds in a row, a trailing line feed) are not lines at all.
    if (piece.empty()) continue;
    ++n;
    // A names line of white space only is skipped here too, so haveFields stays false and the
    // first content line ends the parse.
    if (engine::Trim(piece).empty()) continue;

    if (n == fieldLine) {
      SplitKeepEmpty(piece, '\t', cells);
      fields.clear();
      for (auto c : cells) fields.emplace_back(engine::Trim(c));
      haveFields = true;
      continue;
    }
    if (n < contentLine) continue;

    if (!haveFields) {
      engine::Debug::LogError(engine::Format("ParseTable fieldCnt null(fieldLine: {0}), name: {1}",
                                             fieldLine, tableName));
      noteError();
      return result;
    }
    if (fields.empty()) {
      engine::Debug::LogError(engine::Format("ParseTable fieldCnt <= 0, name:{0}", tableName));
      noteError();
      return result;
    }
    SplitKeepEmpty(piece, '\t', cells);
    // With three columns, "7" is refused, but "7\t" has two cells and passes. A one-column table
    // accepts single cells.
    if (cells.size() < 2 && cells.size() < fields.size()) {
      engine::Debug::LogError(engine::Format("这是一个空行,表:{0} , 行:{1}", tableName, n));
      noteError();
      continue;
    }
    TableRow row;
    // Missing trailing cells are stored as empty text, so the column still counts as present for
    // the readers; cells beyond the names are ignored.
    for (std::size_t i = 0; i < fields.size(); ++i)
      row.Set(fields[i], i < cells.size() ? engine::Trim(cells[i]) : std::string_view());
    // The key is untrimmed, unlike the stored cells: "1" and "1 " are different keys here.
    std::string key(cells[0]);
    if (result.Contains(key)) {
      engine::Debug::LogError(std::string(kDuplicateKeyMessage) + " " + std::string(tableName) +
                              " : 键:" + key + " , 行:" + std::to_string(n));
      noteError();
      continue;
    }
    row.SetFileLine(fileLine);
    result.TryAdd(std::move(key), std::move(row));
  }
  return result;
}

std::string D2TableMgr::TableName(std::string_view className) {
  std::string name(className.size() > 3 ? className.substr(3) : std::string_view());
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

}  // namespace pegstorm
