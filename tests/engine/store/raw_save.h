#pragma once
// Reading a save file behind the store's back, through a separate SQLite connection, the way a
// player's sqlite3 tool would.

#include <filesystem>
#include <map>
#include <string>

struct sqlite3;

namespace engine::test {

// Every row as key -> "int:5", "float:0.1" (printed with %.9g), "string:abc".
std::map<std::string, std::string> ReadRawRows(const std::filesystem::path& save);
// The first line of PRAGMA integrity_check ("ok" when sound), or the error that stopped it.
std::string IntegrityCheck(const std::filesystem::path& save);
// Runs SQL on the file (a test building a save by hand). False with the error in `error`.
bool ExecRaw(const std::filesystem::path& save, const std::string& sql,
             std::string* error = nullptr);
// Another program's connection holding the save's write lock (BEGIN IMMEDIATE) until it is
// released or destroyed.
class HeldWriteLock {
 public:
  explicit HeldWriteLock(const std::filesystem::path& save);
  ~HeldWriteLock() { Release(); }
  HeldWriteLock(const HeldWriteLock&) = delete;
  HeldWriteLock& operator=(const HeldWriteLock&) = delete;
  bool Held() const { return held_; }
  void Release();

 private:
  sqlite3* db_ = nullptr;
  bool held_ = false;
};

// Writes bytes to a file, replacing it.
void WriteBytes(const std::filesystem::path& file, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& file);

}  // namespace engine::test
