// Custom events (identifier, the values limit), the analytics file beside the save, and the
// bundle settings with their fallback.
#include "ads/sdk_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

#include "ads/ad_settings.h"
#include "ads/request_type.h"
#include "ads/wait_log_event.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/store/store.h"
#include "framework/singleton.h"
#include "tests/support/temp_store.h"

namespace pegstorm {
namespace {

using Ids = std::vector<std::string>;
// Compared in full with the logged text, so the two spaces before the 4 matter.
constexpr const char* kTooMany =
    "Event Error: More than  4 events count, please use other methods!";

// Each test ends by destroying the singletons, so recorded events and loaded settings do not reach
// the next one. The destructor body runs after the test's own locals are gone, a TempStore among
// them, but before log is destroyed, so messages of the teardown are still captured.
class SDKBundleTest : public ::testing::Test {
 protected:
  ~SDKBundleTest() override { SingletonRegistry::DestroyAll(); }
  engine::LogCapture log;
};

// The identifier is the name followed by a colon and the text of each value: 2.5f, true and "a b"
// after "Mixed" give "Mixed:2.5:True:a b". Without values there is no colon. The recorded values
// keep their type beside it, so the 3 of AccomplishScene is still a number.
TEST_F(SDKBundleTest, CustomEventIdentifierJoinsTheValuesTexts) {
  SDKBundle::TrackCustomEvent("MergeMaxLevel", {"7"});
  SDKBundle::TrackCustomEvent("AccomplishScene", {3});
  SDKBundle::TrackCustomEvent("UnlockFloor", {12});
  SDKBundle::TrackCustomEvent("Mixed", {2.5f, true, std::string("a b")});
  SDKBundle::TrackCustomEvent("Bare");
  EXPECT_EQ(SDKBundle::RecordedIds(), (Ids{"MergeMaxLevel:7", "AccomplishScene:3", "UnlockFloor:12",
                                           "Mixed:2.5:True:a b", "Bare"}));
  EXPECT_EQ(SDKBundle::RecordedEvents()[1].values, (std::vector<EventValue>{3}));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

// Four values are the last count accepted silently. The fifth logs an error but drops nothing: the
// identifier still carries all five.
TEST_F(SDKBundleTest, MoreThanFourValuesLogsTheErrorAndStillSends) {
  SDKBundle::TrackCustomEvent("Four", {1, 2, 3, 4});
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  SDKBundle::TrackCustomEvent("Five", {1, 2, 3, 4, 5});
  EXPECT_EQ(log.Texts(engine::LogLevel::Error), (Ids{kTooMany}));
  EXPECT_EQ(SDKBundle::RecordedIds(), (Ids{"Four:1:2:3:4", "Five:1:2:3:4:5"}));
}

// No TempStore is made here, so the active store has no file behind it. An event must then still
// be recorded, and the lack of a file is not an error.
TEST_F(SDKBundleTest, InMemorySaveKeepsEventsInMemoryOnly) {
  ASSERT_FALSE(engine::Store::Active().IsOpen());
  SDKBundle::TrackEvent("ad_Total_Reward_Not_Load");
  EXPECT_EQ(SDKBundle::RecordedIds(), (Ids{"ad_Total_Reward_Not_Load"}));
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

// The lines of the analytics file, parsed.
std::vector<nlohmann::json> FileLines(const engine::test::TempStore& save) {
  // Parsing runs with exceptions off, so a damaged line becomes a discarded value instead of
  // ending the test; FileIds shows such a line as "?", which makes a split or half-written line
  // visible in the comparison.
  std::ifstream in(save.Dir() / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}
Ids FileIds(const engine::test::TempStore& save) {
  Ids ids;
  for (const auto& j : FileLines(save)) ids.push_back(j.is_object() ? j.value("id", "?") : "?");
  return ids;
}
// What the game does at the end of a frame, and the next frame's flush.
void CommitAndFlush() {
  // The order matters: Flush appends only events that a commit already holds, so flushing first
  // would leave this frame's events waiting.
  engine::Store::Active().Save();
  SDKBundle::Flush();
}

// The file is kept open between flushes; one that would pass its limit becomes
// "analytics.jsonl.1" first, so a long run keeps one old file and splits no line.
TEST_F(SDKBundleTest, TheFileRotatesAtItsLimitKeepingOneOldFile) {
  engine::test::TempStore save;
  // The counter runs on across the batches, so an identifier tells which batch a line came from: 1
  // to 7000, 7001 to 14000, then 14001 to 21000.
  int n = 0;
  auto batch = [&] {
    for (int i = 0; i < 7000; ++i) SDKBundle::TrackCustomEvent("MergeMaxLevel", {++n});
    CommitAndFlush();
  };
  batch();
  const auto first = std::filesystem::file_size(save.Dir() / "analytics.jsonl");
  // These two bounds make the batch size fit the test: one batch stays below the limit, while a
  // second of at least the same size would pass it. If the line format or the limit changes, the
  // 7000 may need to change too.
  ASSERT_GT(first, SDKBundle::kAnalyticsFileLimit / 2);
  ASSERT_LT(first, SDKBundle::kAnalyticsFileLimit);
  batch();
  EXPECT_EQ(std::filesystem::file_size(save.Dir() / "analytics.jsonl.1"), first);
  const auto lines = FileLines(save);
  ASSERT_EQ(lines.size(), 7000u);
  EXPECT_EQ(lines.front()["id"], "MergeMaxLevel:7001");
  EXPECT_EQ(lines.back()["id"], "MergeMaxLevel:14000");
  batch();
  EXPECT_EQ(FileLines(save).front()["id"], "MergeMaxLevel:14001");  // the older .1 is replaced
  EXPECT_FALSE(std::filesystem::exists(save.Dir() / "analytics.jsonl.2"));
}

TEST_F(SDKBundleTest, EventsAreAppendedAsJsonLinesBesideTheSave) {
  engine::test::TempStore save;
  SDKBundle::TrackCustomEvent("UnlockFloor", {3});
  SDKBundle::TrackSocialEvent("ad_Reward_Count_5");
  SDKBundle::TrackCustomEvent("Odd \"name\"", {std::string("x\ny")});
  // The first three events have not been flushed yet, so they must come through the reopened save.
  // The fourth is tracked afterwards, and a single flush then writes all four in order.
  save.Reopen();
  SDKBundle::TrackEvent("ad_FlyCoinAd_Reward_BtnClick");
  CommitAndFlush();

  const auto lines = FileLines(save);
  ASSERT_EQ(lines.size(), 4u);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& j = lines[i];
    ASSERT_TRUE(j.is_object());
    EXPECT_GT(j["time"].get<double>(), 1.6e9);  // wall-clock seconds since 1970
    EXPECT_EQ(j["seq"], i + 1) << "the save's events are counted across the restart";
  }
  EXPECT_EQ(lines[0]["id"], "UnlockFloor:3");
  // The value stays a JSON number here, although the identifier holds it as text.
  EXPECT_EQ(lines[0]["values"], nlohmann::json::array({3}));
  EXPECT_FALSE(lines[0].contains("service"));
  EXPECT_EQ(lines[1]["id"], "ad_Reward_Count_5");
  EXPECT_EQ(lines[1]["service"], "social");
  EXPECT_FALSE(lines[1].contains("values"));
  // The line feed inside the value must be escaped in the file. Written raw it would split the
  // event over two lines, and the count of four above would fail.
  EXPECT_EQ(lines[2]["id"], "Odd \"name\":x\ny");
  EXPECT_EQ(lines[2]["values"], nlohmann::json::array({"x\ny"}));
  EXPECT_EQ(lines[3]["id"], "ad_FlyCoinAd_Reward_BtnClick");
  EXPECT_EQ(engine::Store::Active().GetString(SDKBundle::kOutboxKey), "") << "the outbox is empty";
}

// A game killed at any moment reports each event once: an event reaches the file only after the
// commit of its frame (before it, a kill makes the game play the frame again), and what a commit
// holds reaches the file after a restart when the kill came before the append.
TEST_F(SDKBundleTest, AKilledGameReportsEachEventOnce) {
  engine::test::TempStore save;
  SDKBundle::TrackCustomEvent("UnlockFloor", {9});
  // Flushes without a Save on purpose: the event is still uncommitted, so nothing may reach the
  // file.
  SDKBundle::Flush();
  EXPECT_EQ(FileIds(save), Ids{}) << "not committed yet: the unlock could still be lost";

  // killed after the commit, before the append: the restart appends the outbox
  engine::Store::Active().Save();
  SingletonRegistry::DestroyAll();  // the process's memory is gone
  save.Reopen();
  SDKBundle::Flush();
  EXPECT_EQ(FileIds(save), Ids{"UnlockFloor:9"});

  // killed after the append, before the commit that empties the outbox: not appended again
  SDKBundle::TrackCustomEvent("UnlockFloor", {10});
  CommitAndFlush();
  // Rebuilds the line already sent. The library's dump sorts the members by name and so puts "id"
  // first, while the bundle writes other members before it. The bytes therefore differ from those
  // in the file, and the repeat has to be recognised by what the event holds, not by comparing
  // text.
  const std::string sent = FileLines(save).back().dump() + "\n";
  engine::Store::Active().SetString(SDKBundle::kOutboxKey, sent);  // as the save still holds it
  SingletonRegistry::DestroyAll();
  save.Reopen();
  SDKBundle::Flush();
  EXPECT_EQ(FileIds(save), (Ids{"UnlockFloor:9", "UnlockFloor:10"}));

  // killed in the middle of the append: the half line is cut and written again whole
  SDKBundle::TrackCustomEvent("AccomplishScene", {4});
  engine::Store::Active().Save();
  const std::string outbox = engine::Store::Active().GetString(SDKBundle::kOutboxKey);
  {
    // Appends so that the two earlier lines stay, and in binary so that the bytes go out
    // unchanged. The inner scope closes the stream, which puts the half line on disk before the
    // restart reads the file.
    std::ofstream out(save.Dir() / "analytics.jsonl", std::ios::app | std::ios::binary);
    out << outbox.substr(0, outbox.size() / 2);
  }
  SingletonRegistry::DestroyAll();
  save.Reopen();
  SDKBundle::Flush();
  EXPECT_EQ(FileIds(save), (Ids{"UnlockFloor:9", "UnlockFloor:10", "AccomplishScene:4"}));
  const auto lines = FileLines(save);
  // The three events hold the numbers 1, 2 and 3: neither the restarts nor the repeated deliveries
  // used up a number.
  EXPECT_EQ(lines.back()["seq"], 3);
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
}

// Text values are escaped by the bundle's own writer (the JSON library would allocate per event):
// its lines must say what the library's dump says, broken UTF-8 replaced by U+FFFD the same way.
TEST_F(SDKBundleTest, TextValuesAreWrittenAsTheJsonLibraryWritesThem) {
  engine::test::TempStore save;
  // Fixed cases first: empty and plain text, characters that JSON must escape, valid multi-byte
  // text and malformed sequences. The string with a NUL inside passes its length of 6, since a
  // constructor given only the pointer would stop at the NUL.
  std::vector<std::string> texts = {"",
                                    "plain",
                                    "quote \" and \\ backslash",
                                    std::string("nul\0in", 6),
                                    "\b\f\n\r\t\x01\x1f\x7f",
                                    "中文 ok",
                                    "\xF0\x9F\x8E\xB1",
                                    "\xC3",
                                    "\xC3(",
                                    "\xE0\x80\x80",
                                    "\xED\xA0\x80",
                                    "\xF4\x90\x80\x80",
                                    "\xF0\x9F\x8E",
                                    "\xFF\xFE",
                                    "\x80x",
                                    "a\xE2\x82",
                                    "\xC0\xAF",
                                    "\xF5\x80"};
  std::mt19937 random(7);  // fixed: the same strings every run
  const unsigned char bytes[] = {'a',  '"',  '\\', 0x00, 0x1f, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0,
                                 0xbf, 0xc0, 0xc2, 0xdf, 0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
  // Adds 400 strings of 0 to 8 bytes. The generator's output is fixed by the C++ standard and is
  // reduced with a plain remainder, whereas the results of a standard distribution may differ
  // between libraries.
  for (int i = 0; i < 400; ++i) {
    std::string t(random() % 9, ' ');
    for (char& c : t) c = static_cast<char>(bytes[random() % sizeof bytes]);
    texts.push_back(t);
  }
  for (const std::string& t : texts) SDKBundle::TrackCustomEvent("T", {t});
  CommitAndFlush();
  // Reads raw lines instead of parsed ones, because the escaping itself is under test. Lines and
  // texts are matched by position, so one unescaped line feed would shift every later comparison.
  std::ifstream in(save.Dir() / "analytics.jsonl", std::ios::binary);
  std::string line;
  for (const std::string& t : texts) {
    ASSERT_TRUE(std::getline(in, line));
    // The arguments ask for compact output with non-ASCII text left as it is. The replace handler
    // is needed because the default one throws on invalid UTF-8.
    const auto dump = [](const std::string& s) {
      return nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    // Only the end of the line can be predicted, as the time before it varies. For "plain" it is
    // ,"id":"T:plain","values":["plain"]} and the accept check below covers the line as a whole.
    const std::string tail = ",\"id\":" + dump("T:" + t) + ",\"values\":[" + dump(t) + "]}";
    EXPECT_TRUE(line.ends_with(tail)) << line << "\n  expected the end " << tail;
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
}

TEST_F(SDKBundleTest, UnwritableFileIsLoggedOnceAndEventsWaitInTheSave) {
  engine::test::TempStore save;
  // A folder with the file's name makes every attempt to open the file fail, without depending on
  // access rights.
  std::filesystem::create_directory(save.Dir() / "analytics.jsonl");  // a folder in its way
  SDKBundle::TrackEvent("a");
  CommitAndFlush();
  SDKBundle::TrackEvent("b");
  CommitAndFlush();
  // Two flushes have failed by now, but only the first is logged, so a lasting fault does not fill
  // the log.
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 1u);
  EXPECT_EQ(SDKBundle::RecordedIds(), (Ids{"a", "b"}));
  std::filesystem::remove(save.Dir() / "analytics.jsonl");
  // No new event is tracked before this flush, so the retry must pick up both waiting events from
  // the save by itself, in their order.
  CommitAndFlush();
  EXPECT_EQ(FileIds(save), (Ids{"a", "b"})) << "nothing was lost meanwhile";
}

TEST_F(SDKBundleTest, MemoryKeepsTheNewestEvents) {
  // Three events more than the limit are tracked, numbered from 0. The oldest three, 0 to 2, are
  // dropped, which leaves "3" at the front.
  for (std::size_t i = 0; i < SDKBundle::kMaxRecordedEvents + 3; ++i) {
    SDKBundle::TrackEvent(std::to_string(i));
  }
  EXPECT_EQ(SDKBundle::RecordedEvents().size(), SDKBundle::kMaxRecordedEvents);
  EXPECT_EQ(SDKBundle::RecordedEvents().front().id, "3");
}

// ---- Settings

TEST_F(SDKBundleTest, ShippedSettingsLoadWithoutErrors) {
  const AdSettings& s = SDKBundle::Settings();
  // This check tells a loaded file from the fallback: the default interval is 60 as well, so the
  // values below could not show the difference alone.
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 0u);
  EXPECT_TRUE(s.rewarded.ready);
  EXPECT_FALSE(s.rewarded.failToShow);
  EXPECT_FALSE(s.rewarded.closeEarly);
  EXPECT_EQ(s.rewarded.rewardEvents, 1);
  EXPECT_EQ(s.rewarded.showSeconds, 2);
  EXPECT_TRUE(s.interstitial.ready);
  EXPECT_EQ(SDKBundle::GetInterIntervalTime(), 60);
}

TEST_F(SDKBundleTest, SettingsMembersAreReadAndMissingOnesKeepTheirDefaults) {
  AdSettings s;
  ASSERT_TRUE(AdSettings::Parse(R"({"interstitialIntervalSeconds": 12.5,
      "rewarded": {"ready": false, "closeEarly": true, "rewardEvents": 2},
      "interstitial": {"showSeconds": 0}})",
                                "test", s));
  EXPECT_EQ(s.interstitialIntervalSeconds, 12.5f);
  EXPECT_FALSE(s.rewarded.ready);
  EXPECT_TRUE(s.rewarded.closeEarly);
  EXPECT_EQ(s.rewarded.rewardEvents, 2);
  // Compared with a fresh AdSettings instead of a number, so the test holds when a default
  // changes.
  EXPECT_EQ(s.rewarded.showSeconds, AdSettings{}.rewarded.showSeconds);
  // An explicit 0 is a valid time and must not be taken for a missing member. The object that
  // gives it leaves out "ready", which keeps its default.
  EXPECT_EQ(s.interstitial.showSeconds, 0);
  EXPECT_TRUE(s.interstitial.ready);
}

struct BadSettings {
  const char* json;
  const char* error;  // the logged error, in full
};

TEST_F(SDKBundleTest, BadSettingsLogOneClearErrorAndGiveTheDefaults) {
  // One case for each kind of refusal: broken JSON, a wrong top-level type, a wrong member type,
  // values out of range, an unknown name and a section that is no object. The misspelt "redy" has
  // to be reported, since ignoring it would silently leave the default in force.
  const BadSettings cases[] = {
      {"{", "Advertisement settings t: is not valid JSON; using the default settings"},
      {"[1]", "Advertisement settings t: does not hold a JSON object; using the default settings"},
      {R"({"rewarded": {"ready": "yes"}})",
       "Advertisement settings t: \"rewarded.ready\" is not true or false; using the default "
       "settings"},
      {R"({"interstitialIntervalSeconds": -1})",
       "Advertisement settings t: \"interstitialIntervalSeconds\" is not a time from 0 to 1e7 s; "
       "using the default settings"},
      {R"({"rewarded": {"rewardEvents": 9}})",
       "Advertisement settings t: \"rewarded.rewardEvents\" is not from 0 to 8; using the default "
       "settings"},
      {R"({"interstitial": {"redy": true}})",
       "Advertisement settings t: \"interstitial.redy\" is not a setting; using the default "
       "settings"},
      {R"({"rewarded": 3})",
       "Advertisement settings t: \"rewarded\" is not an object; using the default settings"},
  };
  for (const BadSettings& c : cases) {
    SCOPED_TRACE(c.json);
    log.Clear();
    AdSettings s;
    // Set away from its default beforehand, so the check for true below proves that a failed Parse
    // resets the structure and does not merely leave it untouched.
    s.rewarded.ready = false;
    EXPECT_FALSE(AdSettings::Parse(c.json, "t", s));
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), (Ids{c.error}));
    EXPECT_TRUE(s.rewarded.ready) << "defaults";
    EXPECT_EQ(s.interstitialIntervalSeconds, 60);
  }
}

TEST_F(SDKBundleTest, MissingSettingsFileLogsOneErrorAndGivesTheDefaults) {
  engine::test::TempDir empty;
  // Points the resources at an empty folder before Settings() is first used in this test, so the
  // load finds no file.
  engine::Resources::SetRoot(empty.Path());
  const AdSettings& s = SDKBundle::Settings();
  EXPECT_EQ(log.CountOf(engine::LogLevel::Error), 1u);
  EXPECT_TRUE(
      log.Entries().back().text.starts_with("Advertisement settings settings/ads not found"));
  EXPECT_TRUE(s.rewarded.ready);
  EXPECT_EQ(SDKBundle::GetInterIntervalTime(), 60);
}

TEST_F(SDKBundleTest, BadSettingsFileFallsBack) {
  engine::test::TempDir root;
  std::filesystem::create_directory(root.Path() / "settings");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // the reload. Its 1 is a number, which is not accepted in place of true.
  std::ofstream(root.Path() / "settings" / "ads.json") << "{\"rewarded\": {\"ready\": 1}}";
  engine::Resources::SetRoot(root.Path());
  SDKBundle::ReloadSettings();
  EXPECT_EQ(log.Texts(engine::LogLevel::Error),
            (Ids{"Advertisement settings settings/ads.json: \"rewarded.ready\" is not true or "
                 "false; using the default settings"}));
  EXPECT_TRUE(SDKBundle::Settings().rewarded.ready);
}

// ---- Throttle and kinds

TEST(WaitLogEventTest, OneReportThenFiveSecondsPerReport) {
  WaitLogEvent w(RequestType::Reward);
  EXPECT_EQ(w.CurType(), RequestType::Reward);
  EXPECT_TRUE(w.IsReadyLogEvent());
  w.AddDelayTime();
  w.AddDelayTime();
  // Each report adds 5 s of waiting, so two hold it for 10 s. These 99 steps of 0.1 s reach about
  // 9.9 s, just short of that; the 0.2 s step after them passes it with room for float rounding.
  for (int i = 0; i < 99; ++i) w.Update(0.1f);
  EXPECT_FALSE(w.IsReadyLogEvent()) << "two reports hold it for 10 s";
  w.Update(0.2f);
  EXPECT_TRUE(w.IsReadyLogEvent());
  w.AddDelayTime();
  // Drops the wait just added at once, without any Update.
  w.RemoveTime();
  EXPECT_TRUE(w.IsReadyLogEvent());
}

TEST(RequestTypeTest, NamesRoundTrip) {
  for (RequestType t : {RequestType::Inter, RequestType::Reward, RequestType::Banner}) {
    // Starts from a fixed value, so for Inter and Reward the comparison shows that EnumParse wrote
    // its result.
    RequestType back = RequestType::Banner;
    EXPECT_TRUE(EnumParse(EnumName(t), back));
    EXPECT_EQ(back, t);
  }
  RequestType out = RequestType::Inter;
  // Parsing ignores case, and an unknown name is refused by returning false.
  EXPECT_TRUE(EnumParse("REWARD", out));
  EXPECT_EQ(out, RequestType::Reward);
  EXPECT_FALSE(EnumParse("Video", out));
  // Pins the numeric value, so reordering the kinds fails here.
  EXPECT_EQ(static_cast<int>(RequestType::Banner), 2);
}

}  // namespace
}  // namespace pegstorm
