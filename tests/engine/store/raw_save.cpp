/*
 * Gives tests direct access to a save, past the store: through plain SQLite connections or as raw
 * bytes. The readers open a connection, copy out what they need and close it before returning, so
 * they keep no lock behind. HeldWriteLock does the opposite and keeps its connection and
 * transaction open until released.
 */
#include "tests/engine/store/raw_save.h"

#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace engine::test {
namespace {

// Without the create flag a missing file is an error. SQLite can hand back a handle even when
// opening fails, so it is closed on that path too.
sqlite3* OpenRaw(const std::filesystem::path& save) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return nullptr;
  }
  return db;
}

std::string Text(sqlite3_stmt* st, int col) {
  // The text is fetched before its length, since the fetch may convert the value and change the
  // byte count. NULL becomes an empty string.
  const unsigned char* t = sqlite3_column_text(st, col);
  return t ? std::string(reinterpret_cast<const char*>(t), sqlite3_column_bytes(st, col)) : "";
}

}  // namespace

std::map<std::string, std::string> ReadRawRows(const std::filesystem::path& save) {
  std::map<std::string, std::string> rows;
  sqlite3* db = OpenRaw(save);
  // An empty map can mean an unopenable file or a missing table as well as no rows.
  if (!db) return rows;
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, type, ivalue, fvalue, svalue FROM kv", -1, &st,
                         nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::string type = Text(st, 1);
      std::string value;
      if (type == "int") {
        value = std::to_string(sqlite3_column_int64(st, 2));
      } else if (type == "float") {
        char buf[40];
        // Nine significant digits are enough to tell any two 32-bit floats apart.
        std::snprintf(buf, sizeof buf, "%.9g", sqlite3_column_double(st, 3));
        value = buf;
      } else {
        value = Text(st, 4);
      }
      rows[Text(st, 0)] = type + ":" + value;
    }
  }
  // Statements go before the connection, which sqlite3_close would otherwise refuse to close.
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

std::string IntegrityCheck(const std::filesystem::path& save) {
  sqlite3* db = OpenRaw(save);
  if (!db) return "cannot open";
  std::string result;
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
  if (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    result = Text(st, 0);
  } else {
    // Copied into the result before the close, which ends the life of the message.
    result = sqlite3_errmsg(db);
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return result;
}

bool ExecRaw(const std::filesystem::path& save, const std::string& sql, std::string* error) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(save.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  char* msg = nullptr;
  if (rc == SQLITE_OK) rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg);
  // There is no msg when the open itself failed, so the connection's own message is used. On
  // success error is left untouched.
  if (rc != SQLITE_OK && error) *error = msg ? msg : sqlite3_errmsg(db);
  sqlite3_free(msg);
  sqlite3_close(db);
  return rc == SQLITE_OK;
}

HeldWriteLock::HeldWriteLock(const std::filesystem::path& save) {
  if (sqlite3_open_v2(save.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    // IMMEDIATE takes the write lock now rather than at the first write. If that fails, Held()
    // stays false.
    held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
}

// May be called again, as the destructor does: the second time nothing is held and closing a null
// handle does nothing.
void HeldWriteLock::Release() {
  if (held_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  held_ = false;
  sqlite3_close(db_);
  db_ = nullptr;
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream s;
  // A file that can't be opened gives an empty string.
  s << in.rdbuf();
  return s.str();
}

}  // namespace engine::test
