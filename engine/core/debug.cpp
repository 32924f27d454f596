/*
 * Sends each log text to the counters, stderr, the log file and the attached captures, as the
 * settings allow. Write is the one way in, and what it consults sits in a single LogState, without
 * a lock. OpenLogFile and CloseLogFile switch the file, and RotateIfFull may replace it after a
 * write. A LogCapture adds itself to the list when built and takes itself off when destroyed, so
 * Write reaches it only while it lives.
 */
#include "engine/core/debug.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

namespace engine {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  std::filesystem::path filePath;
  std::uintmax_t fileLimit = Debug::kDefaultLogFileLimit;
  bool echo = true;
  LogLevel stderrLevel = LogLevel::Info;
  std::size_t counts[3] = {0, 0, 0};
  std::vector<LogCapture*> captures;
  std::string lastError;
};

LogState& State() {
  static LogState s;
  return s;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "";
    case LogLevel::Warning:
      return "[warning] ";
    case LogLevel::Error:
      return "[error] ";
  }
  return "";
}

std::int64_t NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Writes `text` to `out`, each of its lines behind the stamp and the level.
void WriteLines(std::FILE* out, const std::string& stamp, LogLevel level, std::string_view text) {
  // The loop body runs at least once, so an empty text still writes a stamped line. A final
  // newline adds none: "a\nb\n" gives two lines, "a\n\nb" three.
  std::size_t start = 0;
  do {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    std::fprintf(out, "%s%s%.*s\n", stamp.c_str(), Prefix(level), static_cast<int>(line.size()),
                 line.data());
    start = end + 1;
  } while (start < text.size());
}

// A log past its limit becomes "<log>.1" (replacing the one before) and a new log starts: one
// old file is kept, so a long run keeps about twice the limit on disk.
void RotateIfFull(LogState& s) {
  const long size = std::ftell(s.file);
  if (size < 0 || static_cast<std::uintmax_t>(size) < s.fileLimit) return;
  std::fclose(s.file);
  std::filesystem::path old = s.filePath;
  old += ".1";
  std::error_code ec;
  std::filesystem::rename(s.filePath, old, ec);
  // After a failed rename, append mode goes on with the same file. If this open fails, file is
  // null and Write skips it from then on.
  s.file = std::fopen(s.filePath.c_str(), "a");
}

}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.counts[static_cast<int>(level)]++;
  if (level == LogLevel::Error) s.lastError.assign(text);
  const bool echo = s.echo && level >= s.stderrLevel;
  if (echo || s.file) {
    // Made once, so that stderr and the file show the same time, and not at all when neither is
    // written.
    const std::string stamp = Stamp(NowMicros());
    if (echo) WriteLines(stderr, stamp, level, text);
    if (s.file) {
      WriteLines(s.file, stamp, level, text);
      // Flushed each time so that lines already logged survive a crash of the process.
      std::fflush(s.file);
      RotateIfFull(s);
    }
  }
  for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
}

std::string Debug::Stamp(std::int64_t micros) {
  std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
  int millis = static_cast<int>((micros % 1000000) / 1000);
  // Division rounds toward zero, so a time before 1970 can leave a negative remainder: -250000
  // gives 0 s and -250 ms, turned into -1 s and 750 ms.
  if (millis < 0) {
    seconds -= 1;
    millis += 1000;
  }
  std::tm local{};
  localtime_r(&seconds, &local);
  char buf[40];
  std::size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(buf + n, sizeof buf - n, ".%03d ", millis);
  return buf;
}

// The reference follows the shared state: the next error changes the text behind it.
const std::string& Debug::LastError() {
  return State().lastError;
}

bool Debug::OpenLogFile(const std::filesystem::path& path) {
  // The earlier log is closed first, so after a failed open there is no log file at all.
  CloseLogFile();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  LogState& s = State();
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) return false;
  s.filePath = path;
  return true;
}

void Debug::SetLogFileLimit(std::uintmax_t bytes) {
  State().fileLimit = bytes;
}

void Debug::CloseLogFile() {
  LogState& s = State();
  if (s.file) std::fclose(s.file);
  s.file = nullptr;
  s.filePath.clear();
}

const std::filesystem::path& Debug::LogFilePath() {
  return State().filePath;
}
void Debug::SetEchoToStderr(bool on) {
  State().echo = on;
}
bool Debug::EchoToStderr() {
  return State().echo;
}
void Debug::SetStderrLevel(LogLevel level) {
  State().stderrLevel = level;
}
std::size_t Debug::Count(LogLevel level) {
  return State().counts[static_cast<int>(level)];
}
void Debug::ResetCounts() {
  for (auto& c : State().counts) c = 0;
}

LogCapture::LogCapture() {
  State().captures.push_back(this);
}

LogCapture::~LogCapture() {
  auto& v = State().captures;
  // Removal goes by address, so captures may end in any order.
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Compares whole texts: "disk" does not match an entry "disk full".
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

bool LogCapture::ContainsText(std::string_view text) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const LogEntry& e) { return e.text == text; });
}

std::size_t LogCapture::CountOf(LogLevel level) const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& e : entries_)
    if (e.level == level) out.push_back(e.text);
  return out;
}

}  // namespace engine
