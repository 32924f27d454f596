#include "ads/sdk_bundle.h"

#include <chrono>
#include <cmath>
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

std::string JsonLine(const AnalyticsEvent& e) {
  std::string line = "{\"time\":" + engine::FormatFixed(e.time, 3) + ",\"id\":" + JsonString(e.id);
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

void AppendToFile(const AnalyticsEvent& e) {
  engine::Store& store = engine::Store::Active();
  if (!store.IsOpen()) return;  // an in-memory save keeps its events in memory only
  const std::filesystem::path file = store.Path().parent_path() / SDKBundle::kAnalyticsFileName;
  std::ofstream out(file, std::ios::app | std::ios::binary);
  if (out) out << JsonLine(e);
  if (out) return;
  BundleState& state = BundleState::Instance();
  if (state.lastFailedFile != file) {
    state.lastFailedFile = file;
    engine::Debug::LogError("Analytics: cannot append to " + file.string() +
                            "; events are kept in memory only");
  }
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
