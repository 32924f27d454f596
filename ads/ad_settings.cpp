/*
 * Turns the JSON settings text into an AdSettings, or falls back to the complete defaults with one
 * logged error. Load fetches the text and hands it to Parse, which runs a Reader over the root and
 * one over each nested object. The Readers share a single error string and go on after a problem,
 * but only the first is kept. Values gather in a local copy that reaches the caller only if that
 * string is still empty.
 */
#include "ads/ad_settings.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"

namespace pegstorm {

namespace {

using Json = nlohmann::json;

// Reads the members of one object into their fields; the first problem is put into `error`.
class Reader {
 public:
  // The object and the error string are held by reference and must outlive the Reader. A nested
  // path carries its own dot, so "rewarded." and "ready" join to "rewarded.ready" in a message.
  Reader(const Json& object, std::string path, std::string& error)
      : object_(object), path_(std::move(path)), error_(error) {}

  void Bool(const char* name, bool& field) {
    const Json* v = Member(name);
    // An absent member is no error; the field keeps the default it came with.
    if (!v) return;
    if (!v->is_boolean()) return Fail(name, "is not true or false");
    field = v->get<bool>();
  }
  // A finite number of seconds, at least 0.
  void Seconds(const char* name, float& field) {
    const Json* v = Member(name);
    if (!v) return;
    if (!v->is_number()) return Fail(name, "is not a number");
    const double d = v->get<double>();
    if (!std::isfinite(d) || d < 0 || d > 1e7) return Fail(name, "is not a time from 0 to 1e7 s");
    field = static_cast<float>(d);
  }
  void Int(const char* name, int& field, int lo, int hi) {
    const Json* v = Member(name);
    if (!v) return;
    if (!v->is_number_integer()) return Fail(name, "is not a whole number");
    // Compared in 64 bits before narrowing: 4294967297 cut down to a 32-bit int would become 1 and
    // pass a range of 0 to 8.
    const std::int64_t i = v->get<std::int64_t>();
    if (i < lo || i > hi) {
      return Fail(name, engine::Format("is not from {0} to {1}", lo, hi).c_str());
    }
    field = static_cast<int>(i);
  }
  // Null means absent or of the wrong type, and the caller skips the section either way; only the
  // wrong type records an error.
  const Json* Object(const char* name) {
    const Json* v = Member(name);
    if (v && !v->is_object()) {
      Fail(name, "is not an object");
      return nullptr;
    }
    return v;
  }
  // Every member must be one of `known`: a misspelt setting is an error, not silently ignored.
  void OnlyMembers(std::initializer_list<const char*> known) {
    for (auto it = object_.begin(); it != object_.end(); ++it) {
      bool found = false;
      for (const char* k : known) found = found || it.key() == k;
      if (!found) return Fail(it.key().c_str(), "is not a setting");
    }
  }

 private:
  const Json* Member(const char* name) {
    auto it = object_.find(name);
    return it == object_.end() ? nullptr : &*it;
  }
  void Fail(const char* name, const char* what) {
    // The first problem wins. As OnlyMembers runs before the fields of its object are read, an
    // unknown name there is reported ahead of a bad value.
    if (error_.empty()) error_ = "\"" + path_ + name + "\" " + what;
  }
  const Json& object_;
  std::string path_;
  std::string& error_;
};

}  // namespace

bool AdSettings::Parse(std::string_view json, std::string_view source, AdSettings& out) {
  // Reset first, so each failing path below leaves defaults even if the caller passed in older
  // settings.
  out = AdSettings{};
  // With exceptions off, bad text gives a discarded value, tested below. Comments count as bad
  // text, so the annotated sample in the header would not parse as it stands.
  const Json root = Json::parse(json.begin(), json.end(), nullptr, /*allow_exceptions=*/false);
  std::string error;
  if (root.is_discarded()) {
    error = "is not valid JSON";
  } else if (!root.is_object()) {
    error = "does not hold a JSON object";
  } else {
    AdSettings s;
    Reader top(root, "", error);
    top.OnlyMembers({"interstitialIntervalSeconds", "rewarded", "interstitial"});
    top.Seconds("interstitialIntervalSeconds", s.interstitialIntervalSeconds);
    if (const Json* r = top.Object("rewarded")) {
      Reader rr(*r, "rewarded.", error);
      rr.OnlyMembers(
          {"ready", "reloadSeconds", "showSeconds", "failToShow", "closeEarly", "rewardEvents"});
      rr.Bool("ready", s.rewarded.ready);
      rr.Seconds("reloadSeconds", s.rewarded.reloadSeconds);
      rr.Seconds("showSeconds", s.rewarded.showSeconds);
      rr.Bool("failToShow", s.rewarded.failToShow);
      rr.Bool("closeEarly", s.rewarded.closeEarly);
      rr.Int("rewardEvents", s.rewarded.rewardEvents, 0, 8);
    }
    if (const Json* i = top.Object("interstitial")) {
      Reader ir(*i, "interstitial.", error);
      ir.OnlyMembers({"ready", "reloadSeconds", "showSeconds"});
      ir.Bool("ready", s.interstitial.ready);
      ir.Seconds("reloadSeconds", s.interstitial.reloadSeconds);
      ir.Seconds("showSeconds", s.interstitial.showSeconds);
    }
    // All or nothing: a showSeconds of -1 also discards a valid interval of 30, and the default 60
    // applies.
    if (error.empty()) {
      out = s;
      return true;
    }
  }
  engine::Debug::LogError(
      engine::Format("Advertisement settings {0}: {1}; using the default settings", source, error));
  return false;
}

AdSettings AdSettings::Load() {
  AdSettings s;
  const auto text = engine::Resources::LoadText(kResourcePath);
  if (!text) {
    engine::Debug::LogError(
        engine::Format("Advertisement settings {0} not found under {1}; using the default settings",
                       kResourcePath, engine::Resources::Root().string()));
    return s;
  }
  // The result can be ignored, since a failed Parse has already logged and left s at the defaults.
  Parse(*text, engine::Format("{0}.json", kResourcePath), s);
  return s;
}

}  // namespace pegstorm
