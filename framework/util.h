#pragma once
// Static helpers for interface objects: child lookup, sprites, alpha, scale, formatted labels and
// pointer-event listeners.
//
//   auto* txt = Util::GetChildControl<engine::Text>(go, "Root/imgBG/txtTitle");   // or nullptr
//   Util::SetSprite(img, "cross", "UI", true);
//   Util::AddListener(trigger, engine::EventTriggerType::PointerClick,
//                     engine::EventTrigger::Listener::Bind<&Panel::OnClick>(this));
//
// Every operation accepts a missing object and then does nothing (a renamed template child must
// not crash the caller).

#include <string_view>

#include "engine/core/format.h"
#include "engine/render/sprite.h"
#include "engine/scene/game_object.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace pegstorm {

class Util {
 public:
  // The component T of the descendant of `obj` at the slash path `target` ("" is `obj` itself);
  // nullptr when the path or the component is missing (nothing logged).
  template <typename T>
  static T* GetChildControl(const engine::GameObject* obj, std::string_view target) {
    if (!obj) return nullptr;
    engine::Transform* t = obj->transform().Find(target);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
  }
  template <typename T>
  static T* GetChildControl(const engine::Transform* obj, std::string_view target) {
    return obj ? GetChildControl<T>(&obj->gameObject(), target) : nullptr;
  }

  // The object's T, added first when it has none (nullptr only for a missing object).
  template <typename T>
  static T* AddMissingComponent(engine::GameObject* obj) {
    if (!obj) return nullptr;
    if (T* t = obj->GetComponent<T>()) return t;
    return obj->AddComponent<T>();
  }

  // Loads "Atlas/<atlasName>/<spriteName>" into the image; a missing sprite logs
  // "Sprite is null <atlas>/<name>" (after the loader's own text) and leaves the image without
  // one. With `setNative` the image takes the sprite's native size.
  static void SetSprite(engine::Image* image, std::string_view spriteName,
                        std::string_view atlasName, bool setNative);
  static void SetSprite(engine::SpriteRenderer* renderer, std::string_view spriteName,
                        std::string_view atlasName);

  static void SetAlpha(engine::Text* text, float a);
  static void SetScale(engine::Transform* node, float scale);

  // The label's text becomes `str` with its "{0}" placeholders filled from `objs`.
  template <typename... Args>
  static void SetTextFormat(engine::Text* text, std::string_view str, const Args&... objs) {
    if (text) text->SetText(engine::Format(str, objs...));
  }

  // Adds `listener` to the router's first entry of `kind` (an entry is appended when there is
  // none); RemoveListener takes it out of every entry of `kind`.
  static void AddListener(engine::EventTrigger* trigger, engine::EventTriggerType kind,
                          engine::EventTrigger::Listener listener);
  static void RemoveListener(engine::EventTrigger* trigger, engine::EventTriggerType kind,
                             engine::EventTrigger::Listener listener);
};

}  // namespace pegstorm
