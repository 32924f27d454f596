#pragma once
// Turns the game's short resource names into resource paths and loads them. Every load is
// synchronous; a missing resource logs its error (the text below followed by the path) and
// yields nothing.
//
//   LocalAssetMgr::Instance().Load_RefData("units", [](const TextAsset* asset) { ... });
//   auto ball = LocalAssetMgr::Instance().Load_Prefab("Pinball/PinBall");   // null when missing
//
// Loaders:
//   Load_RefData(name, callback)   "refdata/" + name, a text      "Failed Load_RefData from "
//   Load_Prefab(name)              "Prefab/" + name, a template   "Failed Load_UIPrefab from "
//   Load_UI(name)                  "ui/Win_" + name, a template   "Failed UIPrb_Local from "
//   Load_UIPrefab(name)            "Prefab/ui/" + name            "Failed Load_UIPrefab from "
//   Load_UISprite(pack, name)      "Atlas/{0}/{1}", a sprite      "Load_UISprite: sprite = " +
//                                                                 path + ", failed!"
//   Load_Music(name)               "Sound/" + name, a clip file   "Failed Load_Music from "

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/sprite.h"
#include "engine/scene/prefab.h"
#include "framework/singleton.h"

namespace pegstorm {

// A text resource: its name (the last part of its path, "units" for "refdata/units") and text.
struct TextAsset {
  std::string name;
  std::string text;
};

class LocalAssetMgr : public Singleton<LocalAssetMgr> {
 public:
  static constexpr std::string_view basic_ui = "ui/";
  static constexpr std::string_view basic_refdata = "refdata/";
  static constexpr std::string_view basic_music = "Sound/";

  std::string EditorFilePath;  // kept for the editor tools; the game does not read it

  // Loads the text resource "refdata/" + name and calls `callback` with it, or with nullptr
  // after logging "Failed Load_RefData from " + path when it does not exist. The callback runs
  // before this returns; the asset lives only for the call.
  void Load_RefData(std::string_view name, const std::function<void(const TextAsset*)>& callback);

  // Templates, loaded once per path and kept for the run (engine::Prefab's cache).
  std::shared_ptr<const engine::Prefab> Load_Prefab(std::string_view name);
  std::shared_ptr<const engine::Prefab> Load_UI(std::string_view name);
  std::shared_ptr<const engine::Prefab> Load_UIPrefab(std::string_view name);
  // The sprite "Atlas/<pack>/<name>".
  std::shared_ptr<const engine::Sprite> Load_UISprite(std::string_view pack, std::string_view name);
  // The clip "Sound/" + name as the resource path of its file (".ogg", ".wav", ".mp3"); "" when
  // missing. The game plays no sound; the sound manager keeps the path for a later audio layer.
  std::string Load_Music(std::string_view name);

 private:
  std::shared_ptr<const engine::Prefab> LoadTemplate(const std::string& path,
                                                     std::string_view error);
};

}  // namespace pegstorm
