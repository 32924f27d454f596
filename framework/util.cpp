/*
 * Setters for interface objects that return early when their target is null. Both SetSprite forms
 * share one loader, which logs a failed lookup and still hands back the null pointer, so a wrong
 * name clears the old picture instead of keeping it.
 */
#include "framework/util.h"

#include <string>

#include "engine/core/debug.h"
#include "framework/local_asset_mgr.h"

namespace pegstorm {
namespace {

std::shared_ptr<const engine::Sprite> LoadSprite(std::string_view spriteName,
                                                 std::string_view atlasName) {
  // Load_UISprite takes the atlas first, the reverse of this function's order; both are string
  // views, so swapped names would still compile.
  auto sprite = LocalAssetMgr::Instance().Load_UISprite(atlasName, spriteName);
  if (!sprite)
    engine::Debug::LogError("Sprite is null " + std::string(atlasName) + "/" +
                            std::string(spriteName));
  return sprite;
}

}  // namespace

void Util::SetSprite(engine::Image* image, std::string_view spriteName, std::string_view atlasName,
                     bool setNative) {
  // Tested before the load, so a missing image causes no lookup and no sprite error in the log.
  if (!image) return;
  image->SetSprite(LoadSprite(spriteName, atlasName));
  if (setNative) image->SetNativeSize();  // nothing without a sprite
}

void Util::SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName,
                     std::string_view atlasName) {
  if (!renderer) return;
  renderer->sprite = LoadSprite(spriteName, atlasName);
}

void Util::SetAlpha(engine::Text* text, float a) {
  if (text) text->SetAlpha(a);
}

void Util::SetScale(engine::Transform* node, float scale) {
  if (node) node->SetLocalScale({scale, scale, scale});
}

void Util::AddListener(engine::EventTrigger* trigger, engine::EventTriggerType kind,
                       engine::EventTrigger::Listener listener) {
  if (trigger) trigger->AddListener(kind, listener);
}

void Util::RemoveListener(engine::EventTrigger* trigger, engine::EventTriggerType kind,
                          engine::EventTrigger::Listener listener) {
  if (trigger) trigger->RemoveListener(kind, listener);
}

}  // namespace pegstorm
