#pragma once
// An audio backend for tests: plays nothing and records what it was asked, in order, with the
// time the test gives it. Clip lengths come from the WAV headers under assets/Sound (or a fixed
// length when asked for one), so the voice limit counts as it does in the game.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/resources.h"

namespace engine::test {

class RecordingAudio final : public AudioBackend {
 public:
  struct Event {
    double time;
    std::string what;  // a clip name, "music:<clip>", "music off", "paused" or "resumed"
  };
  std::vector<Event> events;
  double now = 0;         // set by the test before each frame
  float fixedLength = 0;  // > 0: every clip lasts this long

  void PlayEffect(std::string_view clip, float) override {
    events.push_back({now, std::string(clip)});
  }
  void PlayMusic(std::string_view clip, float) override {
    events.push_back({now, "music:" + std::string(clip)});
  }
  void StopMusic() override { events.push_back({now, "music off"}); }
  void SetMusicVolume(float) override {}
  void SetPaused(bool paused) override { events.push_back({now, paused ? "paused" : "resumed"}); }
  float ClipLength(std::string_view clip) override {
    if (fixedLength > 0) return fixedLength;
    // the data chunk's size over the byte rate of the format chunk (16-bit PCM as written)
    std::ifstream f(Resources::Root() / "Sound" / (std::string(clip) + ".wav"), std::ios::binary);
    char head[44];
    if (!f.read(head, sizeof head)) return 0;
    auto u32 = [&](int at) {
      return static_cast<std::uint32_t>(static_cast<unsigned char>(head[at])) |
             static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 1])) << 8 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 2])) << 16 |
             static_cast<std::uint32_t>(static_cast<unsigned char>(head[at + 3])) << 24;
    };
    const std::uint32_t byteRate = u32(28), data = u32(40);
    return byteRate ? static_cast<float>(data) / static_cast<float>(byteRate) : 0;
  }

  // Only the effects (no music, pause or resume events).
  std::vector<Event> Effects() const {
    std::vector<Event> out;
    for (const auto& e : events)
      if (e.what.rfind("music", 0) != 0 && e.what != "paused" && e.what != "resumed")
        out.push_back(e);
    return out;
  }
};

}  // namespace engine::test
