#pragma once
// SDKBundle: the game's analytics entry point and the bundle's settings.
//
//   SDKBundle::TrackCustomEvent("UnlockFloor", {floorIndex});         // -> "UnlockFloor:3"
//   SDKBundle::TrackCustomEvent("MergeMaxLevel", {engine::Format("{0}", level)});
//   float interval = SDKBundle::GetInterIntervalTime();              // seconds
//
// Every recorded event is kept in memory (RecordedEvents, for tests) and, when the active store is
// backed by a file, appended as one JSON object a line to "analytics.jsonl" in the save's folder:
//   {"time":1766467200.125,"seq":41,"id":"UnlockFloor:3","values":[3]}
//   {"time":1766467260.5,"seq":42,"id":"ad_Reward_Count_5","service":"social"}
// "time" is wall-clock seconds since 1970 (UTC); "seq" counts the save's events from 1; "values"
// only when the event has any; "service" only for the social-network events (the advertisement
// count milestones).
//
// The analytics file: each event is reported exactly once, however the game ends. An event
// belongs to the frame that caused it: if the game is killed before that frame is committed, the
// save forgets the cause (a floor bought, a world finished) and the game plays it again, so the
// event must not reach the file before the commit. Recording puts the line in an outbox in the
// save ("AnalyticsOutbox", with the count "AnalyticsSeq"), committed with the frame; Flush, every
// frame (AdManager's Update) and at quit, appends what a commit holds and empties the outbox.
// Opening a save appends what its outbox holds beyond the file's last "seq" (a kill between a
// commit and the append), and cuts a last line that a kill left half written.
//
// Once warm an event allocates nothing: the identifier and the line are written into buffers
// kept from event to event, the outbox grows in place in the save (Store::AppendString) and is
// emptied rather than deleted, the events kept in memory are a ring of slots reused with their
// room, and the file stays open. Identifiers built from pieces go in as pieces:
//   SDKBundle::TrackEvent({"ad_", adName, "_Reward_Done"});
// Main thread only.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ads/ad_settings.h"

namespace pegstorm {

// One value of a custom event: an int, a float, a double, a bool or a text.
class EventValue {
 public:
  EventValue(int v) : v_(v) {}  // NOLINT: implicit, so that {3, "a"} reads naturally
  EventValue(float v) : v_(v) {}
  EventValue(double v) : v_(v) {}
  EventValue(bool v) : v_(v) {}
  EventValue(std::string v) : v_(std::move(v)) {}
  EventValue(std::string_view v) : v_(std::string(v)) {}
  EventValue(const char* v) : v_(std::string(v ? v : "")) {}

  // The "{0}" text form (a float in its general format, a bool as "True"/"False").
  std::string Text() const;
  void AppendText(std::string& out) const;
  // The value as JSON text (a number, true/false or a quoted string; null for a number that is
  // not finite).
  std::string Json() const;
  void AppendJson(std::string& out) const;
  bool operator==(const EventValue&) const = default;

 private:
  std::variant<int, float, double, bool, std::string> v_;
};

enum class AnalyticsService {
  Analytics = 0,  // the analytics service: custom events and the "ad_..." events
  Social = 1,     // the social-network analytics service: the count milestones
};

struct AnalyticsEvent {
  double time = 0;  // wall-clock seconds since 1970
  std::string id;   // the identifier as recorded ("MergeMaxLevel:7", "ad_FlyCoinAd_Reward_Done")
  std::vector<EventValue> values;
  AnalyticsService service = AnalyticsService::Analytics;
};

// The events kept in memory, oldest first: a ring whose slots keep their room when reused.
class RecordedEventList {
 public:
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const AnalyticsEvent& operator[](std::size_t i) const {
    return slots_[(first_ + i) % slots_.size()];
  }
  const AnalyticsEvent& front() const { return (*this)[0]; }
  const AnalyticsEvent& back() const { return (*this)[count_ - 1]; }

 private:
  friend class SDKBundle;
  // The slot of a new event, the oldest one's once full (its texts keep their room).
  AnalyticsEvent& Next(std::size_t capacity);
  void Clear() {
    first_ = 0;
    count_ = 0;
  }
  std::vector<AnalyticsEvent> slots_;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
};

class SDKBundle {
 public:
  // Values per custom event before the error below is logged (the event is still sent).
  static constexpr int maxEventCount = 4;
  static constexpr std::string_view kEventErrorTag = "Event Error";
  static constexpr std::string_view kAnalyticsFileName = "analytics.jsonl";
  // The file is kept open between flushes; one that would pass this size becomes
  // "analytics.jsonl.1" (replacing the one before) and a new one starts.
  static constexpr std::uintmax_t kAnalyticsFileLimit = 1024 * 1024;
  // Save keys of the file's outbox: lines not yet appended, and the number of the last event.
  static constexpr const char* kOutboxKey = "AnalyticsOutbox";
  static constexpr const char* kSeqKey = "AnalyticsSeq";
  // Events kept in memory; older ones are dropped (the file keeps everything).
  static constexpr std::size_t kMaxRecordedEvents = 256;

  // Records `eventName` followed, for each value in order, by ":" and its "{0}" text. More than
  // maxEventCount values logs the error
  // "Event Error: More than  4 events count, please use other methods!" (tag, then the text).
  static void TrackCustomEvent(std::string_view eventName,
                               std::initializer_list<EventValue> _objs = {});
  static void TrackCustomEvent(std::string_view eventName, std::span<const EventValue> _objs);

  // A plain event identifier for the analytics service (the facade's "ad_..." events), whole or
  // in pieces that are joined: TrackEvent({"ad_", adName, "_Reward_Showed"}).
  static void TrackEvent(std::string_view id);
  static void TrackEvent(std::initializer_list<std::string_view> idPieces);
  // A plain event identifier for the social-network analytics service, without properties.
  static void TrackSocialEvent(std::string_view id);
  static void TrackSocialEvent(std::initializer_list<std::string_view> idPieces);

  // Appends the outbox's lines to the file once a commit of the save holds them (every frame, and
  // at quit after the save is committed).
  static void Flush();

  // The bundle settings: loaded from assets/settings/ads.json on first use.
  static const AdSettings& Settings();
  // Replaces the settings (tests, tools); takes effect at once.
  static void SetSettings(const AdSettings& settings);
  // Reads the settings file again.
  static void ReloadSettings();
  // The interstitial interval, seconds of game time.
  static float GetInterIntervalTime() { return Settings().interstitialIntervalSeconds; }

  // Events recorded so far in this process (the newest kMaxRecordedEvents, oldest first), and
  // forgetting them.
  static const RecordedEventList& RecordedEvents();
  static void ClearRecordedEvents();
  // Identifiers of the recorded events, in order (a test's view of RecordedEvents).
  static std::vector<std::string> RecordedIds();

 private:
  // The slot of a new event (its time set, its texts emptied), then, once filled, its line in the
  // save's outbox.
  static AnalyticsEvent& BeginEvent(AnalyticsService service);
  static void EndEvent(const AnalyticsEvent& event);
};

}  // namespace pegstorm
