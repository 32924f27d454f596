#pragma once
// `pegstorm --check-tables [DIR]`: loads the reference tables from the assets folder DIR as the
// game does at start-up, then checks what the board relies on without a fallback:
//   floors numbered 1, 2, 3, ... in row order, with floors 1 to 3 present;
//   launchers and event squares numbered 1, 2, ...; event square 2 present;
//   floor 1 holds slots 1 to 4, floor 2 slots 1 and 2; every slot's neighbour (the slot it waits
//   for before it may be unlocked) on its floor; no slot number twice on one floor;
//   an extra-ball price for every level from 0 to 7 per launcher;
//   units numbered 0, 1, 2, ... in row order.
// Prints every error the loader logged and every failed check, one a line, then the summary
// "<tables> tables, <rows> rows, <errors> errors". Returns 1 when there was an error, else 0.
// The tables are emptied again before it returns, and the resource folder is restored.

#include <filesystem>
#include <ostream>

namespace pegstorm {

int CheckTables(const std::filesystem::path& assetsDir, std::ostream& out);

}  // namespace pegstorm
