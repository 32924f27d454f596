#pragma once
// `pegstorm --check-tables [DIR]`: loads the reference tables as the game does at start-up and
// reports what a designer editing them needs to hear. DIR is an assets folder (its refdata/ is
// read) or a folder of table files (floordata.txt, ...).
//
// Reported, one a line, as "<table> line <n>: <text>" (the line as an editor counts it, blank
// lines included) or "<table>: <text>" for the table as a whole:
//   every error the parser and the row readers log, in their own words (an unknown enumeration
//   value among them);
//   what the readers take without a word: text in a number column (read as 0), nan, inf and
//   numbers out of their type's range;
//   negative prices, and prices beyond the float range (floors, launchers, extra balls);
//   floors numbered 1, 2, 3, ... in row order, with floors 1 to 3 present; launchers and event
//   squares numbered 1, 2, ...; event square 2 present; at least one launcher; at least two
//   units rows, numbered 0, 1, 2, ... in row order;
//   slots on a floor floordata does not have, or outside their floor's layout (slots 1 to 5 of
//   an odd floor, 1 to 4 of an even one); floor 1 holds slots 1 to 4, floor 2 slots 1 and 2;
//   every slot's neighbour (the slot it waits for before it may be unlocked) on its floor; no
//   slot number twice on one floor;
//   an extra-ball price for every level from 0 to 7 per launcher.
// Then the summary "<tables> tables, <rows> rows, <errors> errors". Returns 1 when there was an
// error, else 0; a DIR that is not a folder, or holds no table file, is an error naming it. The
// tables are emptied again before it returns.

#include <filesystem>
#include <ostream>

namespace pegstorm {

int CheckTables(const std::filesystem::path& dir, std::ostream& out);

}  // namespace pegstorm
