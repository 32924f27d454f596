#pragma once
// Turns the game's short resource names into resource paths and loads them. Every load is
// synchronous; a missing resource logs its error (the text below followed by the path) and
// yields nothing.
//
//   LocalAssetMgr::Instance().Load_RefData("units", [](const TextAsset* asset) { ... });
//
// Loaders:
//   Load_RefData(name, callback)   "refdata/" + name, a text   "Failed Load_RefData from "

#include <functional>
#include <string>
#include <string_view>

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
};

}  // namespace pegstorm
