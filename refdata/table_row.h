#pragma once
// The types a table passes through while loading:
//   TableRow     one parsed line: column name -> trimmed cell text, in column order
//   ParsedTable  the parser's output: raw first cell of each content line -> its TableRow
//   RefTable     a row class's typed table: key -> row object, in file order
// Row objects are owned by their RefTable; a pointer to a row stays valid until the table is
// cleared (tables are filled once at start-up and read-only afterwards).

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "refdata/ordered_map.h"

namespace pegstorm {

class TableRow {
 public:
  using Cell = std::pair<std::string, std::string>;  // column name, text

  // The text of `column`; nullptr when the row has no such column (an empty cell is "").
  const std::string* Find(std::string_view column) const {
    for (const auto& c : cells_)
      if (c.first == column) return &c.second;
    return nullptr;
  }
  // Sets a column's text; a column already present keeps its place and takes the new text.
  void Set(std::string_view column, std::string_view text) {
    for (auto& c : cells_) {
      if (c.first == column) {
        c.second.assign(text);
        return;
      }
    }
    cells_.emplace_back(std::string(column), std::string(text));
  }
  // The row's line in its file as an editor counts it (every line, blank ones included; 1 is the
  // first); 0 for a row not read from a file. Only messages use it: the loader numbers rows its
  // own way (RefBase::line).
  int fileLine() const { return fileLine_; }
  void SetFileLine(int line) { fileLine_ = line; }

  std::size_t size() const { return cells_.size(); }
  bool empty() const { return cells_.empty(); }
  std::vector<Cell>::const_iterator begin() const { return cells_.begin(); }
  std::vector<Cell>::const_iterator end() const { return cells_.end(); }

 private:
  // A handful of columns per table: a linear search beats hashing and keeps the file's order.
  std::vector<Cell> cells_;
  int fileLine_ = 0;
};

using ParsedTable = OrderedMap<std::string, TableRow>;

template <typename K, typename V>
using RefTable = OrderedMap<K, std::unique_ptr<V>>;

}  // namespace pegstorm
