#include "ads/sdk_bundle.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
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

// Room each kept event's identifier starts with: the longest the game sends
// ("ad_AdUnlockFloor_Reward_FailedShow") fits, so reusing a slot allocates nothing.
constexpr std::size_t kIdRoom = 48;
// Room of the line buffer: an event with four long text values fits.
constexpr std::size_t kLineRoom = 512;

// The bundle's process state: a plain singleton, so SingletonRegistry::DestroyAll resets it.
class BundleState : public Singleton<BundleState> {
 public:
  BundleState() { line.reserve(kLineRoom); }
  ~BundleState() {
    if (file) std::fclose(file);
  }
  bool settingsLoaded = false;
  AdSettings settings;
  RecordedEventList events;
  std::filesystem::path lastFailedFile;  // one error per file that cannot be written
  // The outbox of the file-backed save (see "The analytics file" in the header); its lines live
  // in the save's own string, appended in place.
  std::filesystem::path outboxSave;     // the save the outbox belongs to; empty: not yet recovered
  std::filesystem::path analyticsFile;  // analytics.jsonl beside that save
  std::uint64_t outboxCommit = 0;       // the save's commit count when the outbox last changed
  std::string line;                     // the line of the event being recorded
  // analytics.jsonl, kept open between flushes (opening it for every append was most of a warm
  // game's heap allocations)
  std::FILE* file = nullptr;
  std::filesystem::path filePath;
};

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

void AppendInt(std::string& out, long long v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// The length of the valid UTF-8 sequence `s` starts with, 0 when its first bytes are not one
// (the well-formed sequences of the Unicode standard: no overlong forms, no surrogates, nothing
// above U+10FFFF); `*taken` is how many bytes belonged to the broken start.
std::size_t Utf8Length(std::string_view s, std::size_t* taken) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = b(0);
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    n = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    *taken = 1;
    return 0;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const bool ok = i < s.size() && b(i) >= (i == 1 ? lo : 0x80) && b(i) <= (i == 1 ? hi : 0xBF);
    if (!ok) {
      // the bytes up to the one that does not fit become one replacement; that byte is read
      // again as the start of what follows
      *taken = i;
      return 0;
    }
  }
  return n;
}

// A text as a JSON string: quotes, backslashes and control characters escaped, other characters
// as they are, and each broken UTF-8 sequence replaced by U+FFFD (the JSON library's dump with
// its "replace" handler gives the same text).
void AppendJsonString(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      std::size_t taken = 0;
      const std::size_t n = Utf8Length(s.substr(i), &taken);
      if (n == 0) {
        out += "\xEF\xBF\xBD";
        i += taken;
      } else {
        out.append(s.substr(i, n));
        i += n;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          const char esc[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]};
          out.append(esc, sizeof esc);
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  out += '"';
}

void AppendJsonLine(std::string& out, const AnalyticsEvent& e, long long seq) {
  out += "{\"time\":";
  engine::AppendFixed(out, e.time, 3);
  out += ",\"seq\":";
  AppendInt(out, seq);
  out += ",\"id\":";
  AppendJsonString(out, e.id);
  if (!e.values.empty()) {
    out += ",\"values\":[";
    for (std::size_t i = 0; i < e.values.size(); ++i) {
      if (i) out += ',';
      e.values[i].AppendJson(out);
    }
    out += ']';
  }
  if (e.service == AnalyticsService::Social) out += ",\"service\":\"social\"";
  out += "}\n";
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
  // the native texts compared: comparing the paths themselves splits them into parts
  if (state.file && state.filePath.native() != file.native()) {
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
  state.analyticsFile = AnalyticsFile(store);
  state.outboxCommit = store.CommitCount();
  const std::string saved = store.GetString(SDKBundle::kOutboxKey);
  if (saved.empty()) return;
  const long long last = LastSeqInFile(state.analyticsFile);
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
  // emptied rather than deleted: the key keeps its room for the next events
  if (!missing.empty() && !Append(state.analyticsFile, missing)) {
    store.SetString(SDKBundle::kOutboxKey, missing);  // kept for a later flush
    return;
  }
  store.SetString(SDKBundle::kOutboxKey, {});
}

// The outbox state for the active save: recovered once per save opened (a reopened save starts
// its commit count again).
engine::Store* FileBackedStore() {
  engine::Store& store = engine::Store::Active();
  if (!store.IsOpen()) return nullptr;
  BundleState& state = BundleState::Instance();
  if (state.outboxSave.native() != store.Path().native() ||
      store.CommitCount() < state.outboxCommit) {
    Recover(store);
  }
  return &store;
}

void AppendToFile(const AnalyticsEvent& e) {
  engine::Store* store = FileBackedStore();
  if (!store) return;  // an in-memory save keeps its events in memory only
  BundleState& state = BundleState::Instance();
  const int last = store->GetInt(SDKBundle::kSeqKey, 0);
  const int seq = last < INT_MAX ? last + 1 : last;  // an edited count must not overflow
  store->SetInt(SDKBundle::kSeqKey, seq);
  state.line.clear();
  AppendJsonLine(state.line, e, seq);
  store->AppendString(SDKBundle::kOutboxKey, state.line);
  state.outboxCommit = store->CommitCount();
}

}  // namespace

// ---- EventValue

std::string EventValue::Text() const {
  std::string out;
  AppendText(out);
  return out;
}

void EventValue::AppendText(std::string& out) const {
  std::visit(
      [&out](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          out += v ? "True" : "False";
        } else if constexpr (std::is_same_v<V, int>) {
          AppendInt(out, v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          out += v;
        } else {
          engine::AppendGeneral(out, v);
        }
      },
      v_);
}

std::string EventValue::Json() const {
  std::string out;
  AppendJson(out);
  return out;
}

void EventValue::AppendJson(std::string& out) const {
  std::visit(
      [&out](const auto& v) {
        using V = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<V, bool>) {
          out += v ? "true" : "false";
        } else if constexpr (std::is_same_v<V, int>) {
          AppendInt(out, v);
        } else if constexpr (std::is_same_v<V, std::string>) {
          AppendJsonString(out, v);
        } else if (std::isfinite(v)) {
          engine::AppendGeneral(out, v);  // the general text form reads as a JSON number
        } else {
          out += "null";
        }
      },
      v_);
}

// ---- Kept events

AnalyticsEvent& RecordedEventList::Next(std::size_t capacity) {
  if (slots_.empty()) {
    // every slot at once, each with its room: a warm event then only reuses
    slots_.resize(capacity);
    for (AnalyticsEvent& e : slots_) {
      e.id.reserve(kIdRoom);
      e.values.reserve(SDKBundle::maxEventCount);
    }
  }
  if (count_ < slots_.size()) return slots_[(first_ + count_++) % slots_.size()];
  AnalyticsEvent& oldest = slots_[first_];
  first_ = (first_ + 1) % slots_.size();
  return oldest;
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
  AnalyticsEvent& e = BeginEvent(AnalyticsService::Analytics);
  e.id.assign(eventName);
  for (const EventValue& v : _objs) {
    e.id += ':';
    v.AppendText(e.id);
  }
  e.values.assign(_objs.begin(), _objs.end());
  EndEvent(e);
}

void SDKBundle::TrackEvent(std::string_view id) {
  AnalyticsEvent& e = BeginEvent(AnalyticsService::Analytics);
  e.id.assign(id);
  EndEvent(e);
}

void SDKBundle::TrackEvent(std::initializer_list<std::string_view> idPieces) {
  AnalyticsEvent& e = BeginEvent(AnalyticsService::Analytics);
  for (std::string_view piece : idPieces) e.id += piece;
  EndEvent(e);
}

void SDKBundle::TrackSocialEvent(std::string_view id) {
  AnalyticsEvent& e = BeginEvent(AnalyticsService::Social);
  e.id.assign(id);
  EndEvent(e);
}

void SDKBundle::TrackSocialEvent(std::initializer_list<std::string_view> idPieces) {
  AnalyticsEvent& e = BeginEvent(AnalyticsService::Social);
  for (std::string_view piece : idPieces) e.id += piece;
  EndEvent(e);
}

AnalyticsEvent& SDKBundle::BeginEvent(AnalyticsService service) {
  AnalyticsEvent& e = BundleState::Instance().events.Next(kMaxRecordedEvents);
  e.time = WallSeconds();
  e.id.clear();
  e.values.clear();
  e.service = service;
  return e;
}

void SDKBundle::EndEvent(const AnalyticsEvent& event) {
  AppendToFile(event);
}

const RecordedEventList& SDKBundle::RecordedEvents() {
  return BundleState::Instance().events;
}

void SDKBundle::ClearRecordedEvents() {
  BundleState::Instance().events.Clear();
}

std::vector<std::string> SDKBundle::RecordedIds() {
  std::vector<std::string> ids;
  const RecordedEventList& events = RecordedEvents();
  for (std::size_t i = 0; i < events.size(); ++i) ids.push_back(events[i].id);
  return ids;
}

void SDKBundle::Flush() {
  engine::Store* store = FileBackedStore();
  if (!store) return;
  BundleState& state = BundleState::Instance();
  // a commit since the outbox last changed holds it: its lines are safe to hand on
  if (store->CommitCount() <= state.outboxCommit) return;
  const std::string_view outbox = store->GetStringView(kOutboxKey);
  if (outbox.empty() || !Append(state.analyticsFile, outbox)) return;
  store->SetString(kOutboxKey, {});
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
