#include "ads/sdk_bundle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/store/store.h"
#include "framework/singleton.h"

namespace pegstorm {

namespace {

// The bundle's process state: a plain singleton, so SingletonRegistry::DestroyAll resets it.
class BundleState : public Singleton<BundleState> {
 public:
  bool settingsLoaded = false;
  AdSettings settings;
  std::deque<AnalyticsEvent> events;
  std::filesystem::path lastFailedFile;  // one error per file that cannot be written
  // The outbox of the file-backed save (see "The analytics file" in the header):
  std::filesystem::path outboxSave;  // the save the outbox belongs to; empty: not yet recovered
  std::string outbox;                // lines recorded and not yet appended to the file
  std::uint64_t outboxCommit = 0;    // the save's commit count when the outbox last changed
  // analytics.jsonl, kept open between flushes (opening it for every append was most of a warm
  // game's heap allocations)
  std::FILE* file = nullptr;
  std::filesystem::path filePath;
  ~BundleState() {
    if (file) std::fclose(file);
  }
};

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::string JsonString(std::string_view s) {
  return nlohmann::json(std::string(s))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// A float or double as a JSON number: its general text form (which JSON reads), null when it is
// not finite.
template <typename F>
std::string JsonNumber(F f) {
  if (!std::isfinite(f)) return "null";
  return engine::FormatGeneral(f);
}

std::string JsonLine(const AnalyticsEvent& e, long long seq) {
  std::string line = "{\"time\":" + engine::FormatFixed(e.time, 3) +
                     ",\"seq\":" + std::to_string(seq) + ",\"id\":" + JsonString(e.id);
  if (!e.values.empty()) {
    line += ",\"values\":[";
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      if (i) line += ',';
      line += e.values[i].Json();
    }
    line += ']';
  }
  if (e.service == AnalyticsService::Social) line += ",\"service\":\"social\"";
  line += "}\n";
  return line;
}

std::filesystem::path AnalyticsFile(const engine::Store& store) {
  return store.Path().parent_path() / SDKBundle::kAnalyticsFileName;
}

void LogUnwritable(const std::filesystem::path& file) {
  BundleState& state = BundleState::Instance();
  if (state.lastFailedFile == file) return;
  state.lastFailedFile = file;
  engine::Debug::LogError("Analytics: cannot append to " + file.string() +
                          "; events are kept in the save until it can");
}

// The "seq" of a line, 0 when it has none.
long long SeqOf(std::string_view line) {
  const auto j = nlohmann::json::parse(line, nullptr, false);
  if (!j.is_object() || !j.contains("seq") || !j["seq"].is_number_integer()) return 0;
  return j["seq"].get<long long>();
}

// The "seq" of the file's last whole line (0 for no file or none); a last line cut short by a
// killed write is cut off, so that it is written again whole.
long long LastSeqInFile(const std::filesystem::path& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size == 0) return 0;
  std::ifstream in(file, std::ios::binary);
  const std::uintmax_t tail = std::min<std::uintmax_t>(size, 64 * 1024);
  in.seekg(static_cast<std::streamoff>(size - tail));
  std::string text(tail, '\0');
  in.read(text.data(), static_cast<std::streamsize>(tail));
  if (!in) return 0;
  const std::size_t lastNewline = text.rfind('\n');
  if (lastNewline != text.size() - 1) {
    const std::uintmax_t whole =
        lastNewline == std::string::npos ? size - tail : size - tail + lastNewline + 1;
    in.close();
    std::filesystem::resize_file(file, whole, ec);
    if (lastNewline == std::string::npos) return 0;
    text.resize(lastNewline + 1);
  }
  text.pop_back();
  const std::size_t start = text.rfind('\n');
  return SeqOf(std::string_view(text).substr(start == std::string::npos ? 0 : start + 1));
}

// Appends through the open file. A file that would pass kAnalyticsFileLimit becomes
// "analytics.jsonl.1" (replacing the one before) first, so that lines are never split across
// the two files: a restart's recovery reads the current file's last line.
bool Append(const std::filesystem::path& file, std::string_view lines) {
  BundleState& state = BundleState::Instance();
  if (state.file && state.filePath != file) {
    std::fclose(state.file);
    state.file = nullptr;
  }
  if (!state.file) {
    state.file = std::fopen(file.c_str(), "ab");
    state.filePath = file;
  }
  if (state.file && std::fseek(state.file, 0, SEEK_END) == 0) {
    const long size = std::ftell(state.file);
    if (size > 0 &&
        static_cast<std::uintmax_t>(size) + lines.size() > SDKBundle::kAnalyticsFileLimit) {
      std::fclose(state.file);
      std::filesystem::path old = file;
      old += ".1";
      std::error_code ec;
      std::filesystem::rename(file, old, ec);
      state.file = std::fopen(file.c_str(), "ab");
    }
  }
  if (state.file && std::fwrite(lines.data(), 1, lines.size(), state.file) == lines.size() &&
      std::fflush(state.file) == 0) {
    return true;
  }
  if (state.file) {
    std::fclose(state.file);  // reopened at the next flush
    state.file = nullptr;
  }
  LogUnwritable(file);
  return false;
}

// After the save was opened: the outbox it holds was committed, so what of it the file lacks is
// appended now; lines the file already has (a kill came between the append and the commit that
// empties the outbox) are skipped by their sequence numbers.
void Recover(engine::Store& store) {
  BundleState& state = BundleState::Instance();
  state.outboxSave = store.Path();
  state.outbox.clear();
  state.outboxCommit = store.CommitCount();
  const std::string saved = store.GetString(SDKBundle::kOutboxKey);
  if (saved.empty()) return;
  const std::filesystem::path file = AnalyticsFile(store);
  const long long last = LastSeqInFile(file);
  std::string missing;
  std::size_t start = 0;
  while (start < saved.size()) {
    std::size_t end = saved.find('\n', start);
    if (end == std::string::npos) end = saved.size();
    const std::string_view line = std::string_view(saved).substr(start, end - start);
    if (!line.empty() && SeqOf(line) > last) {
      missing += line;
      missing += '\n';
    }
    start = end + 1;
  }
  if (!missing.empty() && !Append(file, missing)) {
    state.outbox = missing;  // kept for a later flush
    return;
  }
  store.DeleteKey(SDKBundle::kOutboxKey);
}

// The outbox state for the active save: recovered once per save opened (a reopened save starts
// its commit count again).
engine::Store* FileBackedStore() {
  engine::Store& store = engine::Store::Active();
  if (!store.IsOpen()) return nullptr;
  BundleState& state = BundleState::Instance();
  if (state.outboxSave != store.Path() || store.CommitCount() < state.outboxCommit) Recover(store);
  return &store;
}

void AppendToFile(const AnalyticsEvent& e) {
  engine::Store* store = FileBackedStore();
  if (!store) return;  // an in-memory save keeps its events in memory only
  BundleState& state = BundleState::Instance();
  const int seq = store->GetInt(SDKBundle::kSeqKey, 0) + 1;
  store->SetInt(SDKBundle::kSeqKey, seq);
  state.outbox += JsonLine(e, seq);
  store->SetString(SDKBundle::kOutboxKey, state.outbox);
  state.outboxCommit = store->CommitCount();
}

}  // namespace

// ---- EventValue

std::string EventValue::Text() const {
  return std::visit([](const auto& v) { return engine::ToText(v); }, v_);
}

std::string EventValue::Json() const {
  return std::visit(
      [](const auto& v) -> std::string {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          return v ? "true" : "false";
        } else if constexpr (std::is_same_v<V, int>) {
          return std::to_string(v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          return JsonString(v);
        } else {
          return JsonNumber(v);
        }
      },
      v_);
}

// ---- Events

void SDKBundle::TrackCustomEvent(std::string_view eventName,
                                 std::initializer_list<EventValue> _objs) {
  TrackCustomEvent(eventName, std::span<const EventValue>(_objs.begin(), _objs.size()));
}

void SDKBundle::TrackCustomEvent(std::string_view eventName, std::span<const EventValue> _objs) {
  if (_objs.size() > static_cast<std::size_t>(maxEventCount)) {
    engine::Debug::LogError(
        std::string(kEventErrorTag) + ": " +
        engine::Format("More than  {0} events count, please use other methods!", maxEventCount));
  }
  AnalyticsEvent e;
  e.id = std::string(eventName);
  for (const EventValue& v : _objs) e.id += ":" + v.Text();
  e.values.assign(_objs.begin(), _objs.end());
  Record(std::move(e));
}

void SDKBundle::TrackEvent(std::string_view id) {
  AnalyticsEvent e;
  e.id = std::string(id);
  Record(std::move(e));
}

void SDKBundle::TrackSocialEvent(std::string_view id) {
  AnalyticsEvent e;
  e.id = std::string(id);
  e.service = AnalyticsService::Social;
  Record(std::move(e));
}

void SDKBundle::Record(AnalyticsEvent event) {
  event.time = WallSeconds();
  AppendToFile(event);
  auto& events = BundleState::Instance().events;
  if (events.size() >= kMaxRecordedEvents) events.pop_front();
  events.push_back(std::move(event));
}

const std::deque<AnalyticsEvent>& SDKBundle::RecordedEvents() {
  return BundleState::Instance().events;
}

void SDKBundle::ClearRecordedEvents() {
  BundleState::Instance().events.clear();
}

std::vector<std::string> SDKBundle::RecordedIds() {
  std::vector<std::string> ids;
  for (const AnalyticsEvent& e : RecordedEvents()) ids.push_back(e.id);
  return ids;
}

void SDKBundle::Flush() {
  engine::Store* store = FileBackedStore();
  if (!store) return;
  BundleState& state = BundleState::Instance();
  // a commit since the outbox last changed holds it: its lines are safe to hand on
  if (state.outbox.empty() || store->CommitCount() <= state.outboxCommit) return;
  if (!Append(AnalyticsFile(*store), state.outbox)) return;
  state.outbox.clear();
  store->DeleteKey(kOutboxKey);
}

// ---- Settings

const AdSettings& SDKBundle::Settings() {
  BundleState& state = BundleState::Instance();
  if (!state.settingsLoaded) {
    state.settings = AdSettings::Load();
    state.settingsLoaded = true;
  }
  return state.settings;
}

void SDKBundle::SetSettings(const AdSettings& settings) {
  BundleState& state = BundleState::Instance();
  state.settings = settings;
  state.settingsLoaded = true;
}

void SDKBundle::ReloadSettings() {
  BundleState& state = BundleState::Instance();
  state.settings = AdSettings::Load();
  state.settingsLoaded = true;
}

}  // namespace pegstorm
