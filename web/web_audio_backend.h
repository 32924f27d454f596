#pragma once
// WebAudioBackend: the game's sound backend in the page, over web_audio.h. Clips are WAV files
// "<dir>/<name>.wav" of the page's file system (the same files the desktop mixer plays); their
// lengths are read off the files' headers for the voice limit.
//
//   pegstorm::web::WebAudioBackend audio("/assets/Sound");
//   engine::Audio::SetBackend(&audio);

#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/audio/audio.h"

namespace pegstorm::web {

class WebAudioBackend final : public engine::AudioBackend {
 public:
  explicit WebAudioBackend(std::string soundDir);

  void PlayEffect(std::string_view clip, float volume) override;
  void PlayMusic(std::string_view clip, float volume) override;
  void StopMusic() override;
  void SetMusicVolume(float volume) override;
  // Paused, the music stops and starts again from its top when play goes on (the page's loops
  // have no pause of their own); the effects sounding are short and finish.
  void SetPaused(bool paused) override;
  float ClipLength(std::string_view clip) override;

  // Seconds of sound in a WAV file (its data chunk over its byte rate); 0 when it is not one.
  static float WavLength(const std::string& path);

 private:
  std::string Path(std::string_view clip) const;
  std::string dir_;
  std::string music_;  // the path of the music playing, empty for none
  float musicVolume_ = 1;
  bool paused_ = false;
  std::unordered_map<std::string, float> lengths_;
};

}  // namespace pegstorm::web
