#pragma once
// The engine log: info, warning and error lines to a log file (beside the save) and, when echo is
// on, to stderr. Tests attach a LogCapture to assert exact texts. Texts are UTF-8 and written as
// given; the file and the echo put the local time before every line of a text
//
//   2026-06-11 10:02:03.250 [error] Failed Load_RefData from refdata/units
//
// (a text of several lines gets the stamp and level on each of them, so every line of the file can
// be sorted and grepped on its own). Captures receive the bare text.
//
//   engine::Debug::LogError("Failed Load_RefData from refdata/units");
//
//   engine::LogCapture cap;                 // records every line while alive
//   ...
//   EXPECT_TRUE(cap.Contains(engine::LogLevel::Error, "The Same State, Please Check Code"));

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string text;
};

class Debug {
 public:
  static void Log(std::string_view text) { Write(LogLevel::Info, text); }
  static void LogWarning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void LogError(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  // Appends every line to `path` from now on (creating its folder); false when it cannot be opened.
  static bool OpenLogFile(const std::filesystem::path& path);
  static void CloseLogFile();
  // A log file that reaches this size is renamed "<log>.1" (replacing an older one) and a new one
  // starts, so a long run keeps at most about twice the limit.
  static constexpr std::uintmax_t kDefaultLogFileLimit = 1024 * 1024;
  static void SetLogFileLimit(std::uintmax_t bytes);
  static const std::filesystem::path& LogFilePath();
  // stderr echo is on by default; tests and quiet tools switch it off, the game program leaves it
  // on only for --verbose.
  static void SetEchoToStderr(bool on);
  static bool EchoToStderr();
  // Lowest level echoed to stderr (the file receives every line).
  static void SetStderrLevel(LogLevel level);
  // Lines logged at each level since start (or since ResetCounts).
  static std::size_t Count(LogLevel level);
  static void ResetCounts();
  // The last error line written (empty when none): what a program prints when it has to stop.
  static const std::string& LastError();

  // The line prefix of the file and the echo for a moment given as microseconds since the epoch,
  // in local time ("2026-06-11 10:02:03.250 "); exposed for tests.
  static std::string Stamp(std::int64_t microsSinceEpoch);
};

// Records every log line while it is alive. Captures nest: each one sees every line.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogEntry>& Entries() const { return entries_; }
  bool Contains(LogLevel level, std::string_view text) const;
  bool ContainsText(std::string_view text) const;  // any level
  std::size_t CountOf(LogLevel level) const;
  // Texts of the entries of one level, in order.
  std::vector<std::string> Texts(LogLevel level) const;
  void Clear() { entries_.clear(); }

 private:
  friend class Debug;
  std::vector<LogEntry> entries_;
};

}  // namespace engine
