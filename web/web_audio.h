#pragma once
// Sound in the page through Web Audio: the game's sound files (packed into the page's file
// system with the other assets) decoded once each and played on the page's audio context.
// Browsers start audio only after a user gesture, so the context is made or resumed on the
// first tap or click; an effect asked for before that is dropped, as a muted device would drop
// it, and the music waits for the gesture.
//
//   pegstorm::web::StartAudio();                          // once, when the page starts
//   pegstorm::web::PlayFile("/assets/Sound/hit.wav", false, 1.0f);

#include <string>

namespace pegstorm::web {

// Arms the first-gesture start of the audio context. Safe to call more than once.
void StartAudio();
// Plays a sound file of the page's file system (WAV, or anything the browser decodes) at
// `volume` (0..1); `loop` repeats it until StopLoop. Decoding happens on first use of a file.
void PlayFile(const std::string& path, bool loop, float volume);
// Stops the looping sound started from `path` (music).
void StopLoop(const std::string& path);
// The volume (0..1) of the looping sound started from `path`.
void SetLoopVolume(const std::string& path, float volume);
// True once the audio context runs (after the first gesture).
bool AudioRunning();

}  // namespace pegstorm::web
