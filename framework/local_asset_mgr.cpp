/*
 * Turns short names into resource paths and loads what they name, logging each failure with the
 * full path. The three template loaders differ only in the prefix and error text they hand to
 * LoadTemplate. Text goes to a callback, while the other kinds are returned, with null or an empty
 * string meaning failure.
 */
#include "framework/local_asset_mgr.h"

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"

namespace pegstorm {
namespace {

// For "refdata/units" the last slash is at 7, so substr(8) gives "units". The result points into
// the caller's characters and must be copied to outlive them.
std::string_view LastPart(std::string_view path) {
  auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void LocalAssetMgr::Load_RefData(std::string_view name,
                                 const std::function<void(const TextAsset*)>& callback) {
  std::string path = std::string(basic_refdata) + std::string(name);
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Debug::LogError("Failed Load_RefData from " + path);
    // The callback also runs on failure, so a caller learns of a missing table through the null
    // pointer.
    if (callback) callback(nullptr);
    return;
  }
  TextAsset asset{std::string(LastPart(path)), std::move(*text)};
  if (callback) callback(&asset);
}

std::shared_ptr<const engine::Prefab> LocalAssetMgr::LoadTemplate(const std::string& path,
                                                                  std::string_view error) {
  // A null prefab is passed on after the log, so callers must check the result.
  auto prefab = engine::Prefab::Load(path);
  if (!prefab) engine::Debug::LogError(std::string(error) + path);
  return prefab;
}

std::shared_ptr<const engine::Prefab> LocalAssetMgr::Load_Prefab(std::string_view name) {
  return LoadTemplate("Prefab/" + std::string(name), "Failed Load_UIPrefab from ");
}

std::shared_ptr<const engine::Prefab> LocalAssetMgr::Load_UI(std::string_view name) {
  return LoadTemplate(std::string(basic_ui) + "Win_" + std::string(name),
                      "Failed UIPrb_Local from ");
}

std::shared_ptr<const engine::Prefab> LocalAssetMgr::Load_UIPrefab(std::string_view name) {
  return LoadTemplate("Prefab/" + std::string(basic_ui) + std::string(name),
                      "Failed Load_UIPrefab from ");
}

std::shared_ptr<const engine::Sprite> LocalAssetMgr::Load_UISprite(std::string_view pack,
                                                                   std::string_view name) {
  std::string path = engine::Format("Atlas/{0}/{1}", pack, name);
  auto sprite = engine::Sprites::Load(path);
  if (!sprite) engine::Debug::LogError("Load_UISprite: sprite = " + path + ", failed!");
  return sprite;
}

std::string LocalAssetMgr::Load_Music(std::string_view name) {
  std::string path = std::string(basic_music) + std::string(name);
  // The search only decides whether a clip exists under one of these extensions; the path returned
  // has none, such as "Sound/hit" for "hit".
  if (!engine::Resources::Find(path, {".ogg", ".wav", ".mp3"})) {
    engine::Debug::LogError("Failed Load_Music from " + path);
    return {};
  }
  return path;
}

}  // namespace pegstorm
