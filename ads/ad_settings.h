#pragma once
// Settings of the local advertisement provider and of the bundle (assets/settings/ads.json).
//
//   {
//     "interstitialIntervalSeconds": 60,     // SDKBundle::GetInterIntervalTime()
//     "rewarded":     { "ready": true, "reloadSeconds": 3, "showSeconds": 2,
//                       "failToShow": false, "closeEarly": false, "rewardEvents": 1 },
//     "interstitial": { "ready": true, "reloadSeconds": 3, "showSeconds": 2 }
//   }
//
// Every member is optional; a missing one keeps its default below. Times are seconds of real
// (unscaled) time, except the interstitial interval, which the facade counts in game time.

#include <string>
#include <string_view>

namespace pegstorm {

struct RewardedAdSettings {
  bool ready = true;        // false: never loaded (the "not loaded" paths)
  float reloadSeconds = 3;  // after a show closes, until the next one is ready
  float showSeconds = 2;    // how long a show lasts before the reward and the close
  bool failToShow = false;  // true: every show fails (failed, then closed, next frame)
  bool closeEarly = false;  // true: the player closes it half-way; no reward
  int rewardEvents = 1;     // reward events delivered at the end of one show (0 ... 8)
};

struct InterstitialAdSettings {
  bool ready = true;
  float reloadSeconds = 3;
  float showSeconds = 2;  // until the closed event
};

struct AdSettings {
  float interstitialIntervalSeconds = 60;  // least game time between two interstitials
  RewardedAdSettings rewarded;
  InterstitialAdSettings interstitial;

  // Resource path of the shipped settings ("settings/ads" -> assets/settings/ads.json).
  static constexpr std::string_view kResourcePath = "settings/ads";

  // Parses `json`. Bad text, a member of the wrong type or a value out of range logs one error
  // naming `source` and the member, and gives false with `out` left at the defaults.
  static bool Parse(std::string_view json, std::string_view source, AdSettings& out);
  // Reads kResourcePath; a missing or bad file logs one error and gives the defaults.
  static AdSettings Load();
};

}  // namespace pegstorm
