/*
 * Plays sounds in the browser through Web Audio, with all state in one JavaScript object,
 * Module.pegstormAudio. StartAudio has to come first, since the other calls do nothing without
 * that object. The audio context is made at the first pointer, key or touch event; until it runs,
 * effects are dropped and one loop waits in pendingLoop. wantLoop names the loop last asked for,
 * so a decode that ends late does not start music stopped or replaced meanwhile.
 */
#include "web/web_audio.h"

#include <emscripten.h>

namespace pegstorm::web {
namespace {

// JavaScript bodies, kept as written
// clang-format off
EM_JS(void, JsStartAudio, (), {
  if (Module.pegstormAudio) return;
  var audio = Module.pegstormAudio = {ctx: null, buffers: {}, loops: {}, pendingLoop: null, started: 0};
  function start(path, loop, volume, buffer) {
    // A source node can be started only once, so each playback makes its own and shares the
    // decoded buffer.
    var src = audio.ctx.createBufferSource();
    src.buffer = buffer;
    src.loop = loop;
    var gain = audio.ctx.createGain();
    gain.gain.value = volume;
    src.connect(gain).connect(audio.ctx.destination);
    src.start();
    ++audio.started;
    if (loop) audio.loops[path] = {src: src, gain: gain};
  }
  // plays a file of the page's file system, decoding it on first use
  audio.play = function(path, loop, volume) {
    // Ends a running loop of the same path, which would otherwise sound twice.
    if (loop) audio.stop(path);
    if (!audio.ctx || audio.ctx.state !== 'running') {
      // before the first gesture: effects are dropped, the music waits for it
      if (loop) audio.pendingLoop = {path: path, volume: volume};
      return;
    }
    // An entry is absent before first use, an array of waiting loop requests during the decode,
    // then the AudioBuffer or 'missing'.
    var cached = audio.buffers[path];
    if (cached instanceof AudioBuffer) return start(path, loop, volume, cached);
    if (cached === 'missing') return;
    if (cached) {  // still decoding: an effect is dropped, the music starts when it is ready
      if (loop) cached.push({volume: volume});
      return;
    }
    var bytes;
    try {
      bytes = FS.readFile(path);
    } catch (e) {
      console.warn('pegstorm: no sound file ' + path);
      audio.buffers[path] = 'missing';
      return;
    }
    // `waiting` keeps the array in reach after the entry is replaced by the buffer, so requests
    // pushed meanwhile are seen.
    var waiting = audio.buffers[path] = loop ? [{volume: volume}] : [];
    // decodeAudioData detaches the buffer it is given, so it gets a copy of just the file's bytes.
    audio.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.length))
        .then(function(buffer) {
          audio.buffers[path] = buffer;
          if (!loop) start(path, false, volume, buffer);
          // Requests at 0.5 and then 0.8 start one loop, at 0.8.
          if (waiting.length && audio.wantLoop === path)
            start(path, true, waiting[waiting.length - 1].volume, buffer);
        })
        .catch(function(e) {
          console.warn('pegstorm: cannot decode ' + path + ': ' + e);
          audio.buffers[path] = 'missing';
        });
  };
  audio.stop = function(path) {
    if (audio.loops[path]) {
      audio.loops[path].src.stop();
      delete audio.loops[path];
    }
    if (audio.pendingLoop && audio.pendingLoop.path === path) audio.pendingLoop = null;
  };
  function unlock() {
    try {
      if (!audio.ctx) audio.ctx = new (window.AudioContext || window.webkitAudioContext)();
      var resumed = audio.ctx.state === 'suspended' ? audio.ctx.resume() : Promise.resolve();
      resumed.then(function() {
        var p = audio.pendingLoop;
        // Emptied before play, which stores the loop again if the context is still not running.
        audio.pendingLoop = null;
        if (p) audio.play(p.path, true, p.volume);
      });
    } catch (e) {
      console.warn('pegstorm: no audio: ' + e);
    }
  }
  ['pointerdown', 'keydown', 'touchend'].forEach(function(type) {
    // The listeners stay, so a later gesture resumes a context that was suspended again. Capturing
    // lets them run before an element can stop the event.
    window.addEventListener(type, unlock, {capture: true, passive: true});
  });
});

EM_JS(void, JsPlayFile, (const char* pathPtr, int loop, float volume), {
  var audio = Module.pegstormAudio;
  var path = UTF8ToString(pathPtr);
  if (!audio) return;
  if (loop) audio.wantLoop = path;
  audio.play(path, !!loop, volume);
});

EM_JS(void, JsStopLoop, (const char* pathPtr), {
  var audio = Module.pegstormAudio;
  var path = UTF8ToString(pathPtr);
  if (!audio) return;
  if (audio.wantLoop === path) audio.wantLoop = null;
  audio.stop(path);
});

EM_JS(void, JsSetLoopVolume, (const char* pathPtr, float volume), {
  var audio = Module.pegstormAudio;
  var path = UTF8ToString(pathPtr);
  if (!audio) return;
  if (audio.loops[path]) audio.loops[path].gain.gain.value = volume;
  if (audio.pendingLoop && audio.pendingLoop.path === path) audio.pendingLoop.volume = volume;
});

EM_JS(int, JsAudioRunning, (), {
  var audio = Module.pegstormAudio;
  return audio && audio.ctx && audio.ctx.state === 'running' ? 1 : 0;
});
// clang-format on

}  // namespace

void StartAudio() {
  JsStartAudio();
}
void PlayFile(const std::string& path, bool loop, float volume) {
  // The string is copied by UTF8ToString during the call, so the pointer need not outlive it.
  JsPlayFile(path.c_str(), loop ? 1 : 0, volume);
}
void StopLoop(const std::string& path) {
  JsStopLoop(path.c_str());
}
void SetLoopVolume(const std::string& path, float volume) {
  JsSetLoopVolume(path.c_str(), volume);
}
bool AudioRunning() {
  return JsAudioRunning() != 0;
}

}  // namespace pegstorm::web
