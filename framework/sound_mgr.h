#pragma once
// SoundMgr: plays the music and the sound effects. Before its first frame it makes two players
// under its object, "musicBg" (music, looping) and "soundGo" (sound effects), and starts
// listening to the board's and the battle's messages.
//
// What sounds when:
//   pillar_hit     a ball scores on a pillar (PillerViewInfo::PlayCollideFx)
//   merge          two pillars merge (PillerViewInfo::PlaySynthesisFx)
//   launch         a launcher releases a ball (message CreactBall)
//   unlock         a floor, pillar slot, launcher or event square opens (UnlockFloor, UnlockPill,
//                  UnlockMouth, UnlockEventSquare)
//   coin           money is earned (CurrencyMgr::AddMoney)
//   level_up       the hero's level rises (ExpChange)
//   world_cleared  the battlefield moves on to the next world (SceneChange)
//   enemy_hit      a weapon hits an enemy that lives on (EnemyBasisViewInfo::Hit)
//   enemy_death    an enemy is beaten (EnemyBasisViewInfo::Die)
//   button         any button is clicked (engine::Button::AnyClick)
// Any other part of the game can ask for a sound by name: SoundMgr::Play(SoundMgr::kCoin).
// Clips are "Sound/<name>.wav" (scripts/gen_sounds.py makes them). The effects go through the
// voice limit and the per-clip cool-downs of engine::Audio; with no audio backend (no device,
// --headless) nothing plays. The switches "OpenMusic" and "OpenSound" (SettingsMgr) are read as
// they change: turning the music off stops it at the next frame.
// A paused game (PauseMgr) holds the music and the effects sounding, and they go on where they
// were when play goes on; meanwhile the world's sounds are dropped (its time stands, so any that
// come are stale) and only the interface's clicks sound.

#include <any>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "framework/audio_source.h"
#include "framework/singleton_mono_behavior.h"

namespace pegstorm {

class SoundMgr : public SingletonMonoBehavior<SoundMgr> {
 public:
  static constexpr const char* kTypeName = "SoundMgr";
  static constexpr std::string_view kPillarHit = "pillar_hit", kMerge = "merge", kCoin = "coin",
                                    kLaunch = "launch", kEnemyHit = "enemy_hit",
                                    kEnemyDeath = "enemy_death", kLevelUp = "level_up",
                                    kWorldCleared = "world_cleared", kButton = "button",
                                    kUnlock = "unlock", kMusic = "music";

  AudioSource* soundSource = nullptr;
  AudioSource* bgSource = nullptr;
  // Unscaled time each sound last started (what the cool-downs measure from).
  std::map<std::string, float, std::less<>> playRecord;
  // The cool-down of a sound without one of its own (seconds; given to engine::Audio at Start).
  float playCD = 0.06f;

  void PlayMusic(std::string_view name);
  void PlaySound(std::string_view name);
  void SetMusicVol(float v);
  void SetSoundVo(float v);
  // Holds the sound with the game (PauseMgr) and lets it go on.
  void SetPaused(bool on);
  bool IsPaused() const { return paused_; }
  float GetMusicLength() const { return 0; }

  // Plays a sound effect through the game's sound manager when there is one (a one-line call point
  // for any part of the game; nothing happens before start-up or in a test without the entry).
  static void Play(std::string_view name);

  void OnCreactBall(std::span<std::any> objs);
  void OnUnlock(std::span<std::any> objs);
  void OnSceneChange(std::span<std::any> objs);
  void OnExpChange(std::span<std::any> objs);
  void OnButtonClick();

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void InitMsg();
  void ClearMsg();
  bool listening_ = false;
  bool paused_ = false;
  int heroLevel_ = -1;  // the last level ExpChange told (-1: none yet)
};

}  // namespace pegstorm
