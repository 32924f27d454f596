#include "screens/setting_window.h"

#include <string>

#include "framework/sound_mgr.h"
#include "framework/tool_mgr.h"
#include "meta/settings_mgr.h"
#include "screens/detail/board_panel.h"

namespace pegstorm {

namespace {
constexpr const char* kOwner = "SettingWindow";
using ClickListener = engine::Delegate<void()>;
// The faces of a switch: the purchase buttons' green for on, the disabled grey for off.
constexpr engine::Color kOnFace{0.3f, 0.75f, 0.38f, 1};
constexpr engine::Color kOffFace{0.45f, 0.45f, 0.5f, 1};
constexpr double kNotationSample = 1234567;

SettingWindow::Switch Find(engine::GameObject* self, std::string_view row) {
  using board_panel::Control;
  const std::string path = "imgBG/" + std::string(row) + "/btnSwitch";
  SettingWindow::Switch s;
  s.button = Control<engine::Button>(self, path, kOwner, "Button");
  s.face = Control<engine::Image>(self, path, kOwner, "Image");
  s.state = Control<engine::Text>(self, path + "/txtState", kOwner, "Text");
  return s;
}

void Show(const SettingWindow::Switch& s, bool on) {
  if (s.face) s.face->SetColor(on ? kOnFace : kOffFace);
  if (s.state) s.state->SetText(on ? "On" : "Off");
}
}  // namespace

std::string SettingWindow::NotationExample(int notation) {
  return ToolMgr::Instance().ACNum(kNotationSample, false, 3,
                                   static_cast<NumberNotation>(notation));
}

void SettingWindow::InitCtrl() {
  engine::GameObject* self = &gameObject();
  swMusic = Find(self, "Music");
  swSound = Find(self, "Sound");
  swVibration = Find(self, "Vibration");
  swOffline = Find(self, "Offline");
  swNotation = Find(self, "Notation");
  swPauseOnFocus = Find(self, "PauseOnFocus");
  BaseWindow::InitCtrl();
}

// Before the open animation, so that the rows are right from its first frame.
void SettingWindow::OnPreOpen() {
  Refresh();
}

void SettingWindow::InitMsg() {
  using board_panel::Listen;
  Listen(swMusic.button, ClickListener::Bind<&SettingWindow::OnClickMusic>(this), true);
  Listen(swSound.button, ClickListener::Bind<&SettingWindow::OnClickSound>(this), true);
  Listen(swVibration.button, ClickListener::Bind<&SettingWindow::OnClickVibration>(this), true);
  Listen(swOffline.button, ClickListener::Bind<&SettingWindow::OnClickOffline>(this), true);
  Listen(swNotation.button, ClickListener::Bind<&SettingWindow::OnClickNotation>(this), true);
  Listen(swPauseOnFocus.button, ClickListener::Bind<&SettingWindow::OnClickPauseOnFocus>(this),
         true);
  BaseWindow::InitMsg();
}

void SettingWindow::ClearMsg() {
  using board_panel::Listen;
  Listen(swMusic.button, ClickListener::Bind<&SettingWindow::OnClickMusic>(this), false);
  Listen(swSound.button, ClickListener::Bind<&SettingWindow::OnClickSound>(this), false);
  Listen(swVibration.button, ClickListener::Bind<&SettingWindow::OnClickVibration>(this), false);
  Listen(swOffline.button, ClickListener::Bind<&SettingWindow::OnClickOffline>(this), false);
  Listen(swNotation.button, ClickListener::Bind<&SettingWindow::OnClickNotation>(this), false);
  Listen(swPauseOnFocus.button, ClickListener::Bind<&SettingWindow::OnClickPauseOnFocus>(this),
         false);
  BaseWindow::ClearMsg();
}

void SettingWindow::Refresh() {
  const SettingsMgr& set = SettingsMgr::Instance();
  Show(swMusic, set.OpenMusic());
  Show(swSound, set.OpenSound());
  Show(swVibration, set.OpenVirate());
  Show(swOffline, set.OfflineEarnings());
  Show(swPauseOnFocus, set.PauseOnFocusLoss());
  // the notation is a choice of three, not a switch: its face stays as the template made it
  if (swNotation.state)
    swNotation.state->SetText(NotationExample(static_cast<int>(set.GetNumberNotation())));
}

void SettingWindow::OnClickMusic() {
  SettingsMgr& set = SettingsMgr::Instance();
  set.SetOpenMusic(!set.OpenMusic());
  Refresh();
}

void SettingWindow::OnClickSound() {
  SettingsMgr& set = SettingsMgr::Instance();
  set.SetOpenSound(!set.OpenSound());
  Refresh();
  // every click sounds before its handler runs, so the click that turns the effects on was
  // silent: it is heard now
  if (set.OpenSound()) SoundMgr::Play(SoundMgr::kButton);
}

void SettingWindow::OnClickVibration() {
  SettingsMgr& set = SettingsMgr::Instance();
  set.SetOpenVirate(!set.OpenVirate());
  Refresh();
}

void SettingWindow::OnClickOffline() {
  SettingsMgr& set = SettingsMgr::Instance();
  set.SetOfflineEarnings(!set.OfflineEarnings());
  Refresh();
}

void SettingWindow::OnClickNotation() {
  SettingsMgr& set = SettingsMgr::Instance();
  const int next = (static_cast<int>(set.GetNumberNotation()) + 1) % 3;
  set.SetNumberNotation(static_cast<NumberNotation>(next));
  Refresh();
}

void SettingWindow::OnClickPauseOnFocus() {
  SettingsMgr& set = SettingsMgr::Instance();
  set.SetPauseOnFocusLoss(!set.PauseOnFocusLoss());
  Refresh();
}

}  // namespace pegstorm
