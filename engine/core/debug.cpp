#include "engine/core/debug.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

namespace engine {
namespace {

struct LogState {
  std::FILE* file = nullptr;
  std::filesystem::path filePath;
  bool echo = true;
  LogLevel stderrLevel = LogLevel::Info;
  std::size_t counts[3] = {0, 0, 0};
  std::vector<LogCapture*> captures;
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

}  // namespace

void Debug::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  s.counts[static_cast<int>(level)]++;
  if (s.echo && level >= s.stderrLevel) {
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s%.*s\n", Prefix(level), static_cast<int>(text.size()), text.data());
    std::fflush(s.file);
  }
  for (LogCapture* c : s.captures) c->entries_.push_back({level, std::string(text)});
}

bool Debug::OpenLogFile(const std::filesystem::path& path) {
  CloseLogFile();
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  LogState& s = State();
  s.file = std::fopen(path.c_str(), "a");
  if (!s.file) return false;
  s.filePath = path;
  return true;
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
  v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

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
