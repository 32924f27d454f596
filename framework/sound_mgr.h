#pragma once
// SoundMgr: the component that would play music and sound effects. Before its first frame it makes
// two players under its object, "musicBg" (music, looping) and "soundGo" (sound effects). The game
// calls none of its play or volume operations.

#include <map>
#include <string>
#include <string_view>

#include "framework/audio_source.h"
#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
 public:
  static constexpr const char* kTypeName = "SoundMgr";

  AudioSource* soundSource = nullptr;
  AudioSource* bgSource = nullptr;
  std::map<std::string, float> playRecord;
  float playCD = 0;

  void PlayMusic(std::string_view name);
  void PlaySound(std::string_view name);
  void SetMusicVol(float v);
  void SetSoundVo(float v);
  float GetMusicLength() const { return 0; }

 protected:
  void Start() override;
};

}  // namespace pegstorm
