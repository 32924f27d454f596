#pragma once
// LocalSave: the game's typed, stateless view of the save (engine::Store::Active()).
//
// Every model writes its value through at the moment it changes and reads it back with a default
// when it is built; the store commits the changed keys at the end of the frame.
//
//   LocalSave::SetFloat("Money", 12.5f);
//   bool unlocked = LocalSave::GetBool(key, false);        // stored as int 1/0
//   int best = LocalSave::GetInt(TaskType::BestScore, 0);  // key "BestScore", the member name
//   LocalSave::SetList("SavePlayerWeapons", swords);       // {"target":[{"level":3},...]}
//   std::vector<SwordInfo> back = LocalSave::GetList<SwordInfo>("SavePlayerWeapons");
//
// Encodings: a bool is the int 1 or 0 and reads true exactly when the stored int is 1. A list is
// the JSON text {"target":[...]} with one element per entry (a record type provides to_json and
// from_json, found through ADL); an absent key or empty text reads as an empty list, bad text as
// an empty list with a logged error. A map is {"keys":[...],"values":[...]}, rebuilt by pairing
// both arrays up to the shorter one. Absent keys and keys of another kind read as the default.

#include <cstddef>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/stored_record.h"

namespace pegstorm {

namespace detail {
// The "target" array of a stored list, or nullptr (logged) when the text is no such list.
// `objects`: every element must be an object (lists of records).
const nlohmann::json* ListTarget(const nlohmann::json& doc, std::string_view key, bool objects);
// The "keys" and "values" arrays of a stored map; false (logged) when the text is no such map.
bool MapArrays(const nlohmann::json& doc, std::string_view key, const nlohmann::json*& keys,
               const nlohmann::json*& values);
void LogBadValue(std::string_view key, std::string_view what);
void LogDuplicateMapKey(std::string_view key, std::size_t index);
// Compact JSON text; invalid UTF-8 in strings is replaced instead of failing.
std::string Dump(const nlohmann::json& doc);

// The key of an enumeration value: its member name (EnumName, found through ADL), or its number
// for a value that is no member.
template <typename E>
std::string EnumKey(E e) {
  std::string_view name = EnumName(e);
  return name.empty() ? std::to_string(static_cast<long long>(e)) : std::string(name);
}
}  // namespace detail

class LocalSave {
 public:
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetInt(std::string_view key, int value);
  // The key is the member name of an enumeration value: TaskType::BestScore -> "BestScore".
  template <typename E>
  requires std::is_enum_v<E>
  static int GetInt(E key, int defaultValue = 0) {
    return GetInt(detail::EnumKey(key), defaultValue);
  }
  template <typename E>
  requires std::is_enum_v<E>
  static void SetInt(E key, int value) { SetInt(detail::EnumKey(key), value); }

  static float GetFloat(std::string_view key, float defaultValue = 0);
  // NaN and infinity are refused (logged); the key keeps its last finite value.
  static void SetFloat(std::string_view key, float value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = {});
  static void SetString(std::string_view key, std::string_view value);
  // int 1 / 0. An absent key gives the default; any int other than 1 reads false.
  static bool GetBool(std::string_view key, bool defaultValue = false);
  static void SetBool(std::string_view key, bool value);

  template <typename T>
  static std::vector<T> GetList(std::string_view key);
  template <typename T>
  static void SetList(std::string_view key, const std::vector<T>& list);
  template <typename K, typename V>
  static std::map<K, V> GetMap(std::string_view key);
  template <typename K, typename V>
  static void SetMap(std::string_view key, const std::map<K, V>& map);

  static bool HasKey(std::string_view key);
  // Commits every change now and checkpoints the file (the quit steps; the frame commits anyway).
  static void SaveAll();
  // Removes every key (not used by the game).
  static void DeleteAll();
};

// ---- Templates

template <typename T>
std::vector<T> LocalSave::GetList(std::string_view key) {
  std::vector<T> list;
  std::string text = GetString(key, {});
  if (text.empty()) return list;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  constexpr bool kRecords = std::is_class_v<T> && !std::is_same_v<T, std::string>;
  const nlohmann::json* target = detail::ListTarget(doc, key, kRecords);
  if (!target) return list;
  detail::ReadingKeyScope reading(key);
  try {
    list.reserve(target->size());
    for (const nlohmann::json& e : *target) list.push_back(e.template get<T>());
  } catch (const nlohmann::json::exception& ex) {
    detail::LogBadValue(key, ex.what());
    list.clear();
  }
  return list;
}

template <typename T>
void LocalSave::SetList(std::string_view key, const std::vector<T>& list) {
  nlohmann::json target = nlohmann::json::array();
  for (const T& v : list) target.push_back(nlohmann::json(v));
  nlohmann::json doc = nlohmann::json::object();
  doc["target"] = std::move(target);
  SetString(key, detail::Dump(doc));
}

template <typename K, typename V>
std::map<K, V> LocalSave::GetMap(std::string_view key) {
  std::map<K, V> map;
  std::string text = GetString(key, {});
  if (text.empty()) return map;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  const nlohmann::json* keys = nullptr;
  const nlohmann::json* values = nullptr;
  if (!detail::MapArrays(doc, key, keys, values)) return map;
  detail::ReadingKeyScope reading(key);
  try {
    std::size_t n = std::min(keys->size(), values->size());
    for (std::size_t i = 0; i < n; ++i) {
      // A repeated key keeps its first value (logged).
      if (!map.emplace((*keys)[i].template get<K>(), (*values)[i].template get<V>()).second) {
        detail::LogDuplicateMapKey(key, i);
      }
    }
  } catch (const nlohmann::json::exception& ex) {
    detail::LogBadValue(key, ex.what());
    map.clear();
  }
  return map;
}

template <typename K, typename V>
void LocalSave::SetMap(std::string_view key, const std::map<K, V>& map) {
  nlohmann::json keys = nlohmann::json::array();
  nlohmann::json values = nlohmann::json::array();
  for (const auto& [k, v] : map) {
    keys.push_back(nlohmann::json(k));
    values.push_back(nlohmann::json(v));
  }
  nlohmann::json doc = nlohmann::json::object();
  doc["keys"] = std::move(keys);
  doc["values"] = std::move(values);
  SetString(key, detail::Dump(doc));
}

}  // namespace pegstorm
