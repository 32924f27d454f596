/*
 * Passes typed reads and writes to the active store and holds the checks that the list and map
 * templates share. Those templates parse the text without exceptions, then ListTarget or MapArrays
 * checks its shape before any element is converted. During conversion a ReadingKeyScope remembers
 * the key, so that a bad field inside a record can be reported with it.
 */
#include "framework/local_save.h"

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"

namespace pegstorm {

namespace detail {

namespace {
// Holds a view, not a copy, so the key's characters must outlive the scope that set it.
std::string_view g_readingKey;
}  // namespace

// Keeping the previous key lets scopes nest: when an inner read ends, the outer key is current
// again.
ReadingKeyScope::ReadingKeyScope(std::string_view key) : previous_(g_readingKey) {
  g_readingKey = key;
}
ReadingKeyScope::~ReadingKeyScope() {
  g_readingKey = previous_;
}

// A warning rather than an error, since only this field falls back to `readAs`, whereas
// LogBadValue reports a whole value read as empty.
void LogBadRecordField(std::string_view field, std::string_view found, long long readAs) {
  engine::Debug::LogWarning(engine::Format(
      "LocalSave: an element of the list under key \"{0}\" holds {1} in \"{2}\"; read as {3}",
      g_readingKey, found, field, readAs));
}

// The pointer returned leads into `doc`, so it is valid only while the caller keeps `doc` alive
// and unchanged. An empty array passes.
const nlohmann::json* ListTarget(const nlohmann::json& doc, std::string_view key, bool objects) {
  // A failed parse without exceptions yields a discarded value, which is tested first to give it
  // its own message.
  if (doc.is_discarded()) {
    LogBadValue(key, "the text is not JSON");
    return nullptr;
  }
  auto it = doc.is_object() ? doc.find("target") : doc.end();
  if (it == doc.end() || !it->is_array()) {
    LogBadValue(key, "no \"target\" array");
    return nullptr;
  }
  // One element of the wrong kind rejects the whole list: [{"level":3},5] gives nullptr.
  if (objects) {
    for (const nlohmann::json& e : *it) {
      if (!e.is_object()) {
        LogBadValue(key, "an element of \"target\" is not an object");
        return nullptr;
      }
    }
  }
  return &*it;
}

bool MapArrays(const nlohmann::json& doc, std::string_view key, const nlohmann::json*& keys,
               const nlohmann::json*& values) {
  if (doc.is_discarded()) {
    LogBadValue(key, "the text is not JSON");
    return false;
  }
  auto k = doc.is_object() ? doc.find("keys") : doc.end();
  auto v = doc.is_object() ? doc.find("values") : doc.end();
  if (k == doc.end() || v == doc.end() || !k->is_array() || !v->is_array()) {
    LogBadValue(key, "no \"keys\" and \"values\" arrays");
    return false;
  }
  // The outputs are set only on success and point into `doc`. Lengths are not compared here, as
  // GetMap stops at the shorter array.
  keys = &*k;
  values = &*v;
  return true;
}

void LogBadValue(std::string_view key, std::string_view what) {
  engine::Debug::LogError(engine::Format(
      "LocalSave: the value under key \"{0}\" cannot be read ({1}); read as empty", key, what));
}

// `index` counts from 0, so keys ["a","b","a"] report position 2.
void LogDuplicateMapKey(std::string_view key, std::size_t index) {
  engine::Debug::LogError(engine::Format(
      "LocalSave: the map under key \"{0}\" repeats a key at position {1}; the first value is kept",
      key, index));
}

std::string Dump(const nlohmann::json& doc) {
  // Indent -1 keeps the text on one line, and false leaves non-ASCII characters as UTF-8 instead
  // of escaping them.
  return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace detail

namespace {
// Looked up on every call, so no reference to an earlier store is kept.
engine::Store& S() {
  return engine::Store::Active();
}
}  // namespace

int LocalSave::GetInt(std::string_view key, int defaultValue) {
  return S().GetInt(key, defaultValue);
}
void LocalSave::SetInt(std::string_view key, int value) {
  S().SetInt(key, value);
}
float LocalSave::GetFloat(std::string_view key, float defaultValue) {
  return S().GetFloat(key, defaultValue);
}
void LocalSave::SetFloat(std::string_view key, float value) {
  S().SetFloat(key, value);
}
std::string LocalSave::GetString(std::string_view key, std::string_view defaultValue) {
  return S().GetString(key, defaultValue);
}
void LocalSave::SetString(std::string_view key, std::string_view value) {
  S().SetString(key, value);
}
bool LocalSave::GetBool(std::string_view key, bool defaultValue) {
  // The default goes in as 1 or 0, so an absent key passes the check below without a warning.
  const int v = S().GetInt(key, defaultValue ? 1 : 0);
  // Only 1 reads true; anything but 0 and 1 is an edited save, read as false with a word.
  if (v != 0 && v != 1) {
    engine::Debug::LogWarning(
        engine::Format("LocalSave: the flag under key \"{0}\" holds {1}, not 1 or 0; read as 0 "
                       "(false)",
                       key, v));
  }
  return v == 1;
}
void LocalSave::SetBool(std::string_view key, bool value) {
  S().SetInt(key, value ? 1 : 0);
}
bool LocalSave::HasKey(std::string_view key) {
  return S().HasKey(key);
}
void LocalSave::SaveAll() {
  S().Save();
}
void LocalSave::DeleteAll() {
  S().DeleteAll();
}

}  // namespace pegstorm
