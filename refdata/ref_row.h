#pragma once
// What every concrete row class shares: its static table `cacheMap` (key -> row, in file order)
// and the lookup `GetRef`. A row class derives from RefRow<itself, key type> and declares
//
//   static constexpr std::string_view kTypeName = "RefFloorData";   // class name
//   static constexpr std::string_view kFirstKeyName = "Index";      // key column
//
// and overrides LoadByLine to read its columns (calling RefBase::LoadByLine first).

#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "refdata/ref_base.h"
#include "refdata/table_row.h"

namespace pegstorm {

template <typename Self, typename Key>
class RefRow : public RefBase {
 public:
  using KeyType = Key;
  using Table = RefTable<Key, Self>;

  // Every row of the table, keyed by the key column, in file order. Filled once at start-up.
  static inline Table cacheMap;

  // The row stored under `key`; nullptr after the error "error <class> key:<key>" when none.
  static const Self* GetRef(const Key& key) {
    if (const auto* row = cacheMap.Find(key)) return row->get();
    engine::Debug::LogError("error " + std::string(Self::kTypeName) +
                            " key:" + engine::ToText(key));
    return nullptr;
  }

  std::string_view GetFirstKeyName() const override { return Self::kFirstKeyName; }
  std::string_view GetTypeName() const override { return Self::kTypeName; }
};

}  // namespace pegstorm
