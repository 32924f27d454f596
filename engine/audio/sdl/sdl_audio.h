#pragma once
// SdlAudio: the sound backend on SDL2_mixer. Clips are WAV files "<dir>/<name>.wav", loaded on
// first use and kept; effects share the mixer's voices, the music loops on its own stream.
//
// Open() fails softly: with no sound device (a server, a CI machine) it logs one line and the game
// plays on silently (leave the backend unset then).
//
//   engine::SdlAudio mixer;
//   if (mixer.Open(engine::Resources::Root() / "Sound")) engine::Audio::SetBackend(&mixer);

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/audio/audio.h"

namespace engine {

class SdlAudio final : public AudioBackend {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  // Opens the default sound device; false, with one log line, when there is none.
  bool Open(const std::filesystem::path& soundDir, int voices = Audio::kDefaultMaxVoices);
  void Close();
  bool isOpen() const;

  void PlayEffect(std::string_view clip, float volume) override;
  void PlayMusic(std::string_view clip, float volume) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  void SetPaused(bool paused) override;
  float ClipLength(std::string_view clip) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
