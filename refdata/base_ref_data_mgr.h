#pragma once
// The generic table loader of a concrete data manager (RefDataMgr): loads one row class's table
// from its text resource "refdata/<name>", where name is the class name without "Ref" in lower
// case.
//
//   RefDataMgr::Instance().LoadGeneric(RefFloorData::cacheMap);
//
// Logs "LoadTable:<name> start ..." (info), then whatever the resource load, the parser and the
// row readers log, then "LoadTable:<name> end !!! cnt:<rows>" (info; also for a missing table).

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/routine/routine.h"
#include "framework/local_asset_mgr.h"
#include "framework/singleton.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_base.h"
#include "refdata/table_row.h"

namespace pegstorm {

template <typename T>
class BaseRefDataMgr : public Singleton<T> {
 public:
  // Table loads started and not yet finished. Loads are synchronous, so this is back at 0 as
  // soon as LoadGeneric returns.
  static inline int pendings = 0;

  // Loads one table synchronously into `table`.
  template <typename K, typename V>
  void LoadGeneric(RefTable<K, V>& table) {
    ++pendings;
    const std::string name = D2TableMgr::TableName(V::kTypeName);
    engine::Debug::Log(engine::Format("LoadTable:<{0}> start ...", name));
    LocalAssetMgr::Instance().Load_RefData(name, [&table](const TextAsset* asset) {
      ParsedTable parsed = D2TableMgr::LoadTable(asset, 2, 3);
      if (D2TableMgr::LoadByTable(table, parsed)) --pendings;
    });
  }

  // The same load as a timed routine, which then waits (a frame at a time) until no table load
  // is pending. `table` must outlive the routine (the row classes' tables are static).
  template <typename K, typename V>
  engine::Routine Co_LoadGeneric(RefTable<K, V>& table) {
    LoadGeneric(table);
    while (pendings > 0) co_await engine::NextFrame{};
  }

  // See RefBase::ParseValue.
  template <typename V>
  static std::optional<V> ParseValue(std::string_view value) {
    return RefBase::ParseValue<V>(value);
  }

 protected:
  BaseRefDataMgr() = default;
};

}  // namespace pegstorm
