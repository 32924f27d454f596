#pragma once
// SettingWindow: the player's switches, opened by the settings button of the main window. Each
// row is a switch button (its face green for on, grey for off, its label the state) that writes
// its choice through SettingsMgr the moment it is pressed:
//
//   row "imgBG/<name>"   key                 a press
//   Music                "OpenMusic"         on / off (the music stops or starts the next frame)
//   Sound                "OpenSound"         on / off (effects)
//   Vibration            "OpenVirate"        on / off (no effect on desktop)
//   Offline              "OfflineEarnings"   on / off
//   Notation             "NumberNotation"    the next of the three notations, shown by example
//   PauseOnFocus         "PauseOnFocusLoss"  on / off
//
// Under each row the template holds "txtName" (the caption) and "btnSwitch" (Button, Image) with
// its label "btnSwitch/txtState".

#include <string_view>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_window.h"

namespace pegstorm {

class SettingWindow : public BaseWindowWrapper<SettingWindow> {
 public:
  static constexpr const char* kTypeName = "SettingWindow";

  struct Switch {
    engine::Button* button = nullptr;  // "imgBG/<row>/btnSwitch"
    engine::Image* face = nullptr;     // its image
    engine::Text* state = nullptr;     // "imgBG/<row>/btnSwitch/txtState"
  };
  Switch swMusic, swSound, swVibration, swOffline, swNotation, swPauseOnFocus;

  void InitCtrl() override;
  void OnPreOpen() override;
  void InitMsg() override;
  void ClearMsg() override;

  // Every row from the save.
  void Refresh();
  void OnClickMusic();
  void OnClickSound();
  void OnClickVibration();
  void OnClickOffline();
  void OnClickNotation();  // Suffix, Scientific, Full, Suffix, ...
  void OnClickPauseOnFocus();

  // The example a notation row shows: 1234567 in that notation ("1.23M", "1.23e6", "1,234,567").
  static std::string NotationExample(int notation);
};

}  // namespace pegstorm
