/*
 * Plays sound effects and background music through engine::Audio, while two AudioSource components
 * hold the clip, volume and playing state. Start builds the sources, sets the cool-downs and
 * subscribes to messages and button clicks; the handlers and the static Play all lead to
 * PlaySound. Music has no message of its own: Update compares the setting with the source each
 * frame and starts or stops it. A pause holds back both a music start and every effect but the
 * button's.
 */
#include "framework/sound_mgr.h"

#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "framework/send.h"
#include "meta/settings_mgr.h"

namespace pegstorm {
namespace {

// Louder or softer than the others, by how often a sound comes: a pillar is struck many times a
// second at a busy board, an unlock once in a while.
struct SoundTuning {
  std::string_view name;
  float volume;
  double coolDown;  // seconds before the same sound may start again
};
// A name missing here plays at volume 1 with the default cool-down, playCD.
constexpr SoundTuning kTuning[] = {
    {SoundMgr::kPillarHit, 0.35f, 0.07}, {SoundMgr::kLaunch, 0.5f, 0.1},
    {SoundMgr::kCoin, 0.7f, 0.12},       {SoundMgr::kMerge, 0.9f, 0.1},
    {SoundMgr::kEnemyHit, 0.7f, 0.08},   {SoundMgr::kEnemyDeath, 0.9f, 0.15},
    {SoundMgr::kButton, 0.8f, 0.05},     {SoundMgr::kUnlock, 1.0f, 0.2},
    {SoundMgr::kLevelUp, 1.0f, 0.5},     {SoundMgr::kWorldCleared, 1.0f, 1.0},
};

float VolumeOf(std::string_view name) {
  for (const auto& t : kTuning)
    if (t.name == name) return t.volume;
  return 1;
}

}  // namespace

void SoundMgr::Start() {
  auto* music = engine::GameObject::Create("musicBg", &transform());
  bgSource = music->AddComponent<AudioSource>();
  bgSource->loop = true;
  auto* sound = engine::GameObject::Create("soundGo", &transform());
  soundSource = sound->AddComponent<AudioSource>();
  engine::Audio::SetDefaultCoolDown(playCD);
  for (const auto& t : kTuning) engine::Audio::SetCoolDown(t.name, t.coolDown);
  InitMsg();
}

void SoundMgr::Update() {
  // The music follows its switch (the setting window only writes the key).
  if (!bgSource) return;
  const bool on = SettingsMgr::Instance().OpenMusic();
  if (on && !bgSource->playing) {
    if (paused_) return;  // switched on while paused: it starts when play goes on
    PlayMusic(kMusic);
  } else if (!on && bgSource->playing) {
    // The source is stopped along with engine::Audio because its playing flag is what Update tests
    // on the next frame.
    bgSource->Stop();
    engine::Audio::StopMusic();
  }
}

void SoundMgr::OnDestroy() {
  ClearMsg();
  engine::Audio::StopMusic();
  SetPaused(false);  // whatever plays next is not held
}

void SoundMgr::SetPaused(bool on) {
  // A repeated call changes nothing, so engine::Audio hears only real changes, timed on the same
  // unscaled clock that PlaySound uses.
  if (on == paused_) return;
  paused_ = on;
  engine::Audio::SetPaused(on, engine::Time::UnscaledTime());
  if (bgSource) bgSource->paused = on;
}

void SoundMgr::InitMsg() {
  if (listening_) return;
  listening_ = true;
  Send::RegisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&SoundMgr::OnCreactBall>(this));
  for (SendType t : {SendType::UnlockFloor, SendType::UnlockPill, SendType::UnlockMouth,
                     SendType::UnlockEventSquare})
    Send::RegisterMsg(t, BroadcastCallBack::Bind<&SoundMgr::OnUnlock>(this));
  Send::RegisterMsg(SendType::SceneChange, BroadcastCallBack::Bind<&SoundMgr::OnSceneChange>(this));
  Send::RegisterMsg(SendType::ExpChange, BroadcastCallBack::Bind<&SoundMgr::OnExpChange>(this));
  engine::Button::AnyClick() += engine::Delegate<void()>::Bind<&SoundMgr::OnButtonClick>(this);
}

// Mirrors InitMsg: a registration added there needs its counterpart here, or the bus keeps a
// callback to a destroyed component.
void SoundMgr::ClearMsg() {
  if (!listening_) return;
  listening_ = false;
  Send::UnregisterMsg(SendType::CreactBall, BroadcastCallBack::Bind<&SoundMgr::OnCreactBall>(this));
  for (SendType t : {SendType::UnlockFloor, SendType::UnlockPill, SendType::UnlockMouth,
                     SendType::UnlockEventSquare})
    Send::UnregisterMsg(t, BroadcastCallBack::Bind<&SoundMgr::OnUnlock>(this));
  Send::UnregisterMsg(SendType::SceneChange,
                      BroadcastCallBack::Bind<&SoundMgr::OnSceneChange>(this));
  Send::UnregisterMsg(SendType::ExpChange, BroadcastCallBack::Bind<&SoundMgr::OnExpChange>(this));
  engine::Button::AnyClick() -= engine::Delegate<void()>::Bind<&SoundMgr::OnButtonClick>(this);
}

void SoundMgr::OnCreactBall(std::span<std::any>) {
  PlaySound(kLaunch);
}

void SoundMgr::OnButtonClick() {
  PlaySound(kButton);
}

void SoundMgr::OnUnlock(std::span<std::any>) {
  PlaySound(kUnlock);
}

void SoundMgr::OnSceneChange(std::span<std::any>) {
  PlaySound(kWorldCleared);
}

void SoundMgr::OnExpChange(std::span<std::any> objs) {
  const int level = Send::Arg<int>(objs, 0);
  // While heroLevel_ is negative, a report only sets the baseline, so a first report of level 12
  // is silent. After that 13 plays the sound, and further reports at 13 do not.
  if (heroLevel_ >= 0 && level > heroLevel_) PlaySound(kLevelUp);
  heroLevel_ = level;
}

// Does not create the manager: without one the sound is dropped.
void SoundMgr::Play(std::string_view name) {
  if (SoundMgr* mgr = InstanceIfExists()) mgr->PlaySound(name);
}

// Checks neither the music setting nor the pause; Update does both before calling.
void SoundMgr::PlayMusic(std::string_view name) {
  if (!bgSource) return;
  bgSource->clip = name;
  bgSource->Play();
  engine::Audio::PlayMusic(name, bgSource->volume);
}

void SoundMgr::PlaySound(std::string_view name) {
  if (!soundSource || name.empty()) return;
  if (!SettingsMgr::Instance().OpenSound()) return;
  if (paused_ && name != kButton) return;
  const double now = engine::Time::UnscaledTime();
  // With the source at 0.5, a pillar hit goes out at 0.5 * 0.35 = 0.175. When PlayEffect returns
  // false, the source and playRecord stay as they were, so the record holds the last start that
  // was accepted.
  if (!engine::Audio::PlayEffect(name, soundSource->volume * VolumeOf(name), now)) return;
  soundSource->clip = name;
  soundSource->Play();
  auto it = playRecord.find(name);
  if (it == playRecord.end())
    playRecord.emplace(std::string(name), static_cast<float>(now));
  else
    it->second = static_cast<float>(now);
}

void SoundMgr::SetMusicVol(float v) {
  if (bgSource) bgSource->volume = v;
  engine::Audio::SetMusicVolume(v);
}

// Needs no call to engine::Audio, unlike the music volume: PlaySound reads the source's volume at
// each start, so a change applies from the next effect on.
void SoundMgr::SetSoundVo(float v) {
  if (soundSource) soundSource->volume = v;
}

}  // namespace pegstorm
