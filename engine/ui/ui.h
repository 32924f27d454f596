#pragma once
// The interface module in one include: canvases, rectangles, graphics, buttons, pointer events.
//
// Set-up once per process: RegisterUiComponents() (template names), then each frame the
// Application's input slot calls EventSystem::Step() after the window layer has given its pointer
// samples with EventSystem::InjectPointer.

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/fwd.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/input.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/raycaster.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rich_text.h"
#include "engine/ui/text.h"
#include "engine/ui/text_effect.h"
#include "engine/ui/ui_pointer.h"

namespace engine {

// Registers the interface components by name for templates: "RectTransform", "Canvas",
// "CanvasScaler", "CanvasGroup", "GraphicRaycaster", "Text", "Image", "RichText", "Button",
// "EventTrigger", "HorizontalLayoutGroup", "VerticalLayoutGroup". Safe to call more than once.
void RegisterUiComponents();

}  // namespace engine
