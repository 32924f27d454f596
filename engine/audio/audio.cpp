/*
 * Decides which effects reach the backend and forwards music calls, clamping volumes to 0..1.
 * Everything works on one process-wide State, without a lock. An effect must pass its clip's
 * cool-down and then find a voice whose end time has passed. Voices are reckoned on the caller's
 * clock, not asked of the backend, so PlayEffect, SetPaused and BusyVoices need the same clock.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <array>
#include <functional>
#include <unordered_map>

namespace engine {
namespace {

struct StringHash {
  using is_transparent = void;
  // Together with equal_to<>, this lets the maps be searched by string_view without building a
  // std::string.
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct State {
  AudioBackend* backend = nullptr;
  int maxVoices = Audio::kDefaultMaxVoices;
  double defaultCoolDown = Audio::kDefaultCoolDown;
  bool paused = false;
  // while paused, the time each held voice had left (its end then stands at kHeld); -1: not held
  std::array<double, 32> heldLeft{};
  static constexpr double kHeld = 1e300;
  std::array<double, 32> voiceEnds{};  // when each voice falls free
  // per clip: the last start, and a cool-down other than the default
  std::unordered_map<std::string, double, StringHash, std::equal_to<>> lastStart, coolDown;
  std::unordered_map<std::string, float, StringHash, std::equal_to<>> lengths;

  void ClearVoices() {
    // Far below any real clock, so each voice starts free. The coolDown settings stay.
    voiceEnds.fill(-1e300);
    heldLeft.fill(-1);
    lastStart.clear();
    lengths.clear();
  }
};

State& S() {
  static State s = [] {
    State st;
    st.ClearVoices();
    return st;
  }();
  return s;
}

}  // namespace

void Audio::SetBackend(AudioBackend* backend) {
  S().backend = backend;
  S().ClearVoices();
  // SetPaused ignores a repeated state, so a backend set during a pause has to be told here.
  if (backend && S().paused) backend->SetPaused(true);
}

AudioBackend* Audio::backend() {
  return S().backend;
}

void Audio::Reset() {
  // State{} leaves zeros in heldLeft, which SetPaused would read as held voices; ClearVoices sets
  // them to -1.
  S() = State{};
  S().ClearVoices();
}

bool Audio::PlayEffect(std::string_view clip, float volume, double now) {
  State& s = S();
  if (!s.backend || clip.empty()) return false;
  auto last = s.lastStart.find(clip);
  // With 0.06 s and a start at 1.00, a request at 1.05 is refused and one at 1.07 passes. Refusals
  // leave lastStart alone, so steady requests can't postpone the next start.
  if (last != s.lastStart.end() && now - last->second < CoolDown(clip)) return false;
  const auto voices = s.voiceEnds.begin() + s.maxVoices;
  auto free = std::find_if(s.voiceEnds.begin(), voices, [&](double end) { return end <= now; });
  if (free == voices) return false;
  auto len = s.lengths.find(clip);
  if (len == s.lengths.end()) {
    const float l = s.backend->ClipLength(clip);
    len = s.lengths.emplace(std::string(clip), l > 0 ? l : kUnknownLength).first;
  }
  *free = now + len->second;
  if (last == s.lastStart.end())
    s.lastStart.emplace(std::string(clip), now);
  else
    last->second = now;
  s.backend->PlayEffect(clip, std::clamp(volume, 0.0f, 1.0f));
  return true;
}

void Audio::PlayMusic(std::string_view clip, float volume) {
  if (S().backend && !clip.empty()) S().backend->PlayMusic(clip, std::clamp(volume, 0.0f, 1.0f));
}

void Audio::StopMusic() {
  if (S().backend) S().backend->StopMusic();
}

void Audio::SetMusicVolume(float volume) {
  if (S().backend) S().backend->SetMusicVolume(std::clamp(volume, 0.0f, 1.0f));
}

void Audio::SetPaused(bool paused, double now) {
  State& s = S();
  // Pausing twice would otherwise store kHeld minus now as the time left and lose the real
  // remainder.
  if (paused == s.paused) return;
  s.paused = paused;
  for (std::size_t v = 0; v < s.voiceEnds.size(); ++v) {
    double& end = s.voiceEnds[v];
    if (paused) {
      // a held effect keeps its voice through the pause; one started meanwhile (a click) not
      s.heldLeft[v] = end > now ? end - now : -1;
      if (end > now) end = State::kHeld;
    } else if (s.heldLeft[v] >= 0) {
      // A voice ending at 10.2, paused at 10.0 and resumed at 15.0, ends at 15.2.
      end = now + s.heldLeft[v];
      s.heldLeft[v] = -1;
    }
  }
  if (s.backend) s.backend->SetPaused(paused);
}

bool Audio::paused() {
  return S().paused;
}

void Audio::SetMaxVoices(int voices) {
  // 32 is the size of voiceEnds, and PlayEffect and BusyVoices step maxVoices entries into it.
  S().maxVoices = std::clamp(voices, 1, 32);
}

int Audio::maxVoices() {
  return S().maxVoices;
}

void Audio::SetCoolDown(std::string_view clip, double seconds) {
  auto& m = S().coolDown;
  auto it = m.find(clip);
  if (it == m.end())
    m.emplace(std::string(clip), seconds);
  else
    it->second = seconds;
}

void Audio::SetDefaultCoolDown(double seconds) {
  S().defaultCoolDown = seconds;
}

double Audio::CoolDown(std::string_view clip) {
  auto& m = S().coolDown;
  auto it = m.find(clip);
  return it == m.end() ? S().defaultCoolDown : it->second;
}

int Audio::BusyVoices(double now) {
  const State& s = S();
  return static_cast<int>(std::count_if(s.voiceEnds.begin(), s.voiceEnds.begin() + s.maxVoices,
                                        [&](double end) { return end > now; }));
}

}  // namespace engine
