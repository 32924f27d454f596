#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"

#include <unistd.h>

#include <ctime>

namespace engine {
namespace {

TEST(Quaternion, EulerRoundTripsAndRotates) {
  for (Vector3 e : {Vector3{30, 40, 50}, Vector3{0, 90, 0}, Vector3{350, 10, 200}}) {
    Vector3 back = Quaternion::Euler(e).EulerAngles();
    Vector3 again = Quaternion::Euler(back).EulerAngles();
    EXPECT_NEAR(back.x, again.x, 1e-2f);
    EXPECT_NEAR(back.y, again.y, 1e-2f);
    EXPECT_NEAR(back.z, again.z, 1e-2f);
  }
  Vector3 e = Quaternion::Euler(30, 40, 50).EulerAngles();
  EXPECT_NEAR(e.x, 30, 1e-3f);
  EXPECT_NEAR(e.y, 40, 1e-3f);
  EXPECT_NEAR(e.z, 50, 1e-3f);
  Vector3 r = Quaternion::Euler(0, 0, 90) * Vector3::right();
  EXPECT_NEAR(r.x, 0, 1e-6f);
  EXPECT_NEAR(r.y, 1, 1e-6f);
  Vector3 f = Quaternion::Euler(0, 90, 0) * Vector3::forward();
  EXPECT_NEAR(f.x, 1, 1e-6f);
  EXPECT_NEAR(f.z, 0, 1e-6f);
}

struct Counter {
  std::vector<int>* log;
  int id;
  Event<int>* ev = nullptr;
  Counter* removeOther = nullptr;
  void OnHit(int v) {
    log->push_back(id * 100 + v);
    if (removeOther) *ev -= Event<int>::Handler::Bind<&Counter::OnHit>(removeOther);
  }
};

TEST(Event, IdentityRegistrationAndLiveWalk) {
  std::vector<int> log;
  Event<int> ev;
  Counter a{&log, 1}, b{&log, 2}, c{&log, 3};
  using H = Event<int>::Handler;
  ev += H::Bind<&Counter::OnHit>(&a);
  ev += H::Bind<&Counter::OnHit>(&a);  // same receiver and method: once
  ev += H::Bind<&Counter::OnHit>(&b);
  ev += H::Bind<&Counter::OnHit>(&c);
  EXPECT_EQ(ev.Count(), 3u);
  ev.Invoke(5);
  EXPECT_EQ(log, (std::vector<int>{105, 205, 305}));

  // b removes a (before it) during the walk: c moves into b's place and is skipped this time.
  log.clear();
  b.ev = &ev;
  b.removeOther = &a;
  ev.Invoke(1);
  EXPECT_EQ(log, (std::vector<int>{101, 201}));
  log.clear();
  b.removeOther = nullptr;
  ev -= H::Bind<&Counter::OnHit>(&b);  // a fresh delegate removes the registered one
  ev.Invoke(2);
  EXPECT_EQ(log, (std::vector<int>{302}));
}

TEST(Random, SeededSourceIsRepeatableAndInRange) {
  Random::Seed(42);
  std::vector<std::uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::NextU32());
  Random::Seed(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Random::NextU32(), first[i]);

  // 100 000 draws of Range(0, 10) with a fixed seed: every bucket within 5% of 10 000.
  Random::Seed(7);
  std::map<int, int> buckets;
  bool sawMin = false, sawMax = false;
  for (int i = 0; i < 100000; ++i) {
    int r = Random::Range(0, 10);
    ASSERT_GE(r, 0);
    ASSERT_LT(r, 10);
    buckets[r]++;
    float f = Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
    sawMin |= f < 2.01f;
    sawMax |= f > 2.99f;
  }
  for (auto [k, n] : buckets) EXPECT_NEAR(n, 10000, 500) << k;
  EXPECT_TRUE(sawMin && sawMax);
  EXPECT_EQ(Random::Range(3, 3), 3);
  EXPECT_EQ(Random::Range(0, 1), 0);
}

TEST(Time, ScaledAndUnscaledFrames) {
  Time::Reset();
  Time::SetTimeScale(2);
  Time::BeginFrame(0.5f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.5f);
  Time::BeginFrame(10.0f);  // long frames are kept as given
  EXPECT_FLOAT_EQ(Time::TimeSinceStart(), 21.0f);
  EXPECT_FLOAT_EQ(Time::UnscaledTime(), 10.5f);
  EXPECT_EQ(Time::FrameCount(), 2);
  Time::Reset();
}

// An hour of 1/60 s frames: a float sum of the deltas ends 2.8 s short, the double clock on time
// (the deltas themselves stay floats: 1/60 as a float is 0.0166666675).
TEST(Time, AnHourOfFramesSumsToAnHour) {
  Time::Reset();
  for (int i = 0; i < 216000; ++i) Time::BeginFrame(1.0f / 60.0f);
  EXPECT_NEAR(Time::TimeSinceStart(), 3600.0, 1e-3);
  EXPECT_NEAR(Time::UnscaledTime(), 3600.0, 1e-3);
  EXPECT_EQ(Time::DeltaTime(), 1.0f / 60.0f);
  Time::Reset();
}

// The log file puts the local time before every line, also before each line of a text of
// several; the captures see the bare text.
TEST(Debug, FileLinesCarryTheTimeStamp) {
  Debug::SetEchoToStderr(false);
  const auto path = std::filesystem::temp_directory_path() /
                    ("pegstorm-log-" + std::to_string(::getpid())) / "pegstorm.log";
  std::filesystem::remove_all(path.parent_path());
  ASSERT_TRUE(Debug::OpenLogFile(path));
  LogCapture cap;
  Debug::Log("LoadTable:<units> start ...");
  Debug::LogError("first\nsecond");
  Debug::CloseLogFile();
  EXPECT_EQ(cap.Texts(LogLevel::Error), std::vector<std::string>{"first\nsecond"});
  EXPECT_EQ(Debug::LastError(), "first\nsecond");

  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // "2026-06-11 10:02:03.250 " before the level and the text (0 stands for a digit)
  const std::string shape = "0000-00-00 00:00:00.000 ";
  ASSERT_EQ(lines.size(), 3u);
  std::vector<std::string> rest;
  for (const auto& l : lines) {
    ASSERT_GE(l.size(), shape.size()) << l;
    for (std::size_t i = 0; i < shape.size(); ++i) {
      const bool digit = l[i] >= '0' && l[i] <= '9';
      ASSERT_TRUE(shape[i] == '0' ? digit : l[i] == shape[i]) << l;
    }
    rest.push_back(l.substr(shape.size()));
  }
  EXPECT_EQ(rest, (std::vector<std::string>{"LoadTable:<units> start ...", "[error] first",
                                            "[error] second"}));
  std::filesystem::remove_all(path.parent_path());
}

// A log past its limit becomes "<log>.1" and a new one starts: the run keeps one old file, and
// the disk holds at most about twice the limit however long the game plays.
TEST(Debug, LogFileRotatesAtItsLimitKeepingOneOldFile) {
  Debug::SetEchoToStderr(false);
  const auto dir =
      std::filesystem::temp_directory_path() / ("pegstorm-rotate-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(Debug::OpenLogFile(dir / "pegstorm.log"));
  Debug::SetLogFileLimit(4096);
  const std::string line(100, 'x');
  for (int i = 0; i < 200; ++i) Debug::Log(line + std::to_string(i));
  Debug::Log("the last line");
  Debug::CloseLogFile();
  Debug::SetLogFileLimit(Debug::kDefaultLogFileLimit);
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"pegstorm.log", "pegstorm.log.1"}));
  for (const auto& n : names) EXPECT_LE(std::filesystem::file_size(dir / n), 4096u + 200) << n;
  std::ifstream in(dir / "pegstorm.log");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("the last line"), std::string::npos);
  std::ifstream old(dir / "pegstorm.log.1");
  std::string first;
  std::getline(old, first);
  EXPECT_NE(first.find(line), std::string::npos) << "the old file holds whole lines";
  std::filesystem::remove_all(dir);
}

TEST(Debug, StampIsLocalTimeWithMilliseconds) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 5;
  t.tm_mday = 11;
  t.tm_hour = 10;
  t.tm_min = 2;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  const std::int64_t micros = static_cast<std::int64_t>(std::mktime(&t)) * 1000000 + 250999;
  EXPECT_EQ(Debug::Stamp(micros), "2026-06-11 10:02:03.250 ");
}

TEST(Debug, CaptureSeesExactUtf8Texts) {
  Debug::SetEchoToStderr(false);
  LogCapture cap;
  Debug::LogError("这是一个空行,表:shop , 行:4");
  Debug::LogWarning("has instance destory CoDelegator");
  Debug::Log("info");
  EXPECT_TRUE(cap.Contains(LogLevel::Error, "这是一个空行,表:shop , 行:4"));
  EXPECT_TRUE(cap.Contains(LogLevel::Warning, "has instance destory CoDelegator"));
  EXPECT_FALSE(cap.Contains(LogLevel::Error, "info"));
  EXPECT_EQ(cap.CountOf(LogLevel::Info), 1u);
}

}  // namespace
}  // namespace engine
