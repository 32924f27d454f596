// Fuzz target: arbitrary text stored under a key and read back as the game's lists and maps
// (LocalSave::GetList / GetMap). Whatever the text, reading gives a list or an empty one with a
// logged reason, and what was read stores and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "battle/bomb_info.h"
#include "battle/sword_info.h"
#include "engine/core/debug.h"
#include "engine/store/store.h"
#include "framework/local_save.h"

namespace pegstorm::fuzz {

namespace {
template <typename T>
void RoundTrip(const std::string& text) {
  LocalSave::SetString("k", text);
  std::vector<T> list = LocalSave::GetList<T>("k");
  LocalSave::SetList("k", list);
  if (LocalSave::GetList<T>("k") != list) std::abort();
}
template <typename K, typename V>
void MapRoundTrip(const std::string& text) {
  LocalSave::SetString("k", text);
  std::map<K, V> map = LocalSave::GetMap<K, V>("k");
  LocalSave::SetMap("k", map);
  if ((LocalSave::GetMap<K, V>("k")) != map) std::abort();
}
}  // namespace

int LocalSaveLists(const std::uint8_t* data, std::size_t size) {
  engine::Debug::SetEchoToStderr(false);
  const std::string text(reinterpret_cast<const char*>(data), size);
  RoundTrip<SwordInfo>(text);
  RoundTrip<BombInfo>(text);
  RoundTrip<int>(text);
  RoundTrip<std::string>(text);
  MapRoundTrip<std::string, int>(text);
  MapRoundTrip<int, SwordInfo>(text);
  engine::Store::Active().DeleteAll();
  engine::Debug::ResetCounts();
  return 0;
}

}  // namespace pegstorm::fuzz

#ifdef PEGSTORM_FUZZ_ENTRY
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return pegstorm::fuzz::LocalSaveLists(data, size);
}
#endif
