#pragma once
// For the from_json of a stored record (read by LocalSave::GetList / GetMap): a field that holds
// what a player's edit put there is read into its range and reported with the key of the list
// being read. No JSON include, so record headers stay light.
//
//   if (!it->is_number_integer()) { LogBadRecordField("level", it->dump(), 0); level = 0; }

#include <string_view>

namespace pegstorm::detail {

// Logs a warning naming the key of the list or map being read, the field, the text found and
// the value it is read as.
void LogBadRecordField(std::string_view field, std::string_view found, long long readAs);

// While alive, the key GetList/GetMap is reading (main thread only; scopes nest).
class ReadingKeyScope {
 public:
  explicit ReadingKeyScope(std::string_view key);
  ~ReadingKeyScope();
  ReadingKeyScope(const ReadingKeyScope&) = delete;
  ReadingKeyScope& operator=(const ReadingKeyScope&) = delete;

 private:
  std::string_view previous_;
};

}  // namespace pegstorm::detail
