// Fuzz target: arbitrary text as a reference table. The parser and the typed row readers log
// what is wrong and never crash; every parsed row loads into a row class.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/debug.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"

namespace pegstorm::fuzz {

int Tables(const std::uint8_t* data, std::size_t size) {
  engine::Debug::SetEchoToStderr(false);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ParsedTable parsed = D2TableMgr::LoadTableByText("fuzz", text, 2, 3);
  // one table with an int key and plain columns, one with an enumeration column
  D2TableMgr::LoadByTable(RefFloorData::cacheMap, parsed);
  D2TableMgr::LoadByTable(RefEventSquareData::cacheMap, parsed);
  RefFloorData::cacheMap.Clear();
  RefEventSquareData::cacheMap.Clear();
  engine::Debug::ResetCounts();
  return 0;
}

}  // namespace pegstorm::fuzz

#ifdef PEGSTORM_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return pegstorm::fuzz::Tables(data, size);
}
#endif
