#pragma once
// Child lookups of the board's element views: a renamed template child is logged once, when the
// view is built, and the field it fills stays empty (the view then skips what needs it). The same
// lookups serve the unlock panels drawn on the board.
//
//   engine::GameObject* hat = view_lookup::Child(item, "hat/hat", "EventSquareView");
//   auto* box = view_lookup::Control<engine::BoxCollider>(item, "Pillar/pillar/Trigger",
//                                                         "EventSquareView", "BoxCollider");

#include "screens/detail/board_panel.h"

namespace pegstorm::view_lookup {

using board_panel::Child;
using board_panel::Control;
using board_panel::Show;

}  // namespace pegstorm::view_lookup
