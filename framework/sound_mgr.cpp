#include "framework/sound_mgr.h"

namespace pegstorm {

void SoundMgr::Start() {
  auto* music = engine::GameObject::Create("musicBg", &transform());
  bgSource = music->AddComponent<AudioSource>();
  bgSource->loop = true;
  auto* sound = engine::GameObject::Create("soundGo", &transform());
  soundSource = sound->AddComponent<AudioSource>();
}

void SoundMgr::PlayMusic(std::string_view name) {
  if (!bgSource) return;
  bgSource->clip = name;
  bgSource->Play();
}

void SoundMgr::PlaySound(std::string_view name) {
  if (!soundSource) return;
  soundSource->clip = name;
  soundSource->Play();
}

void SoundMgr::SetMusicVol(float v) {
  if (bgSource) bgSource->volume = v;
}

void SoundMgr::SetSoundVo(float v) {
  if (soundSource) soundSource->volume = v;
}

}  // namespace pegstorm
