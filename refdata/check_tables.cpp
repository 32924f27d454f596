#include "refdata/check_tables.h"

// Sections: finding the folder, reading one table row by row (the loader's messages with their
// file lines), the checker's own checks of the cells and of the board, the report.

#include <array>
#include <cmath>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"
#include "refdata/d2_table_mgr.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_offline_earnings.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_units.h"

namespace pegstorm {
namespace {

namespace fs = std::filesystem;

constexpr int kTableCount = 8;
constexpr int kExtraBallsPerLauncher = 7;
// In the order the game loads them.
constexpr std::array<std::string_view, kTableCount> kTableNames = {
    "shop",     "units",     "pinballmouthdata", "eventsquaredata",
    "pilldata", "floordata", "creactball",       "offlineearnings"};

// Problems in the order found, each "<table> line <n>: <text>" or "<table>: <text>".
struct Report {
  std::vector<std::string> lines;
  void Add(std::string_view table, int line, std::string_view text) {
    lines.push_back(line > 0 ? engine::Format("{0} line {1}: {2}", table, line, text)
                             : engine::Format("{0}: {1}", table, text));
  }
};

// ---------------------------------------------------------------- finding the folder

// The file of a table in `dir`, with the extensions the game's resource lookup tries.
std::optional<fs::path> TableFile(const fs::path& dir, std::string_view name) {
  std::error_code ec;
  for (std::string_view ext : {".txt", ".json", ""}) {
    fs::path candidate = dir / (std::string(name) + std::string(ext));
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// The folder of table files: `dir` itself, or its refdata/ when `dir` is an assets folder.
fs::path TablesFolder(const fs::path& dir) {
  std::error_code ec;
  if (fs::is_directory(dir / "refdata", ec)) return dir / "refdata";
  return dir;
}

// ---------------------------------------------------------------- the cells

bool IsInfinityWord(std::string_view text) {
  std::string_view t = engine::Trim(text);
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) t.remove_prefix(1);
  return engine::EqualsIgnoreCase(t, "inf") || engine::EqualsIgnoreCase(t, "infinity");
}

// What the number readers take without a word: text read as 0, nan, infinities and values out
// of their type's range.
void CheckNumberCell(Report& report, std::string_view table, const RefBase& row,
                     std::string_view column, const std::string& text, RefBase::NumberKind kind) {
  const int line = row.fileLine;
  if (kind == RefBase::NumberKind::Int) {
    int value = 0;
    std::int64_t wide = 0;
    double real = 0;
    if (engine::ParseInt(text, value)) return;
    if (engine::ParseInt64(text, wide)) {
      report.Add(table, line,
                 engine::Format("{0} {1} is out of the range of a whole number (read as 0)", column,
                                text));
    } else if (engine::ParseDouble(text, real)) {
      report.Add(table, line,
                 engine::Format("{0} {1} is not a whole number (read as 0)", column, text));
    } else {
      report.Add(
          table, line,
          engine::Format("{0} holds the text \"{1}\", not a number (read as 0)", column, text));
    }
    return;
  }
  float value = 0;
  if (!engine::ParseFloat(text, value)) {
    report.Add(
        table, line,
        engine::Format("{0} holds the text \"{1}\", not a number (read as 0)", column, text));
  } else if (std::isnan(value)) {
    report.Add(table, line, engine::Format("{0} is {1}, not a number", column, text));
  } else if (std::isinf(value)) {
    report.Add(table, line,
               IsInfinityWord(text)
                   ? engine::Format("{0} is {1}, an infinite number", column, text)
                   : engine::Format("{0} {1} is out of the range of a float", column, text));
  }
}

// ---------------------------------------------------------------- one table

// Loads one table from `dir` row by row as the loader does, with every message the parser and
// the readers log reported under the table's name and the row's line in the file.
template <typename Row>
void LoadTable(const fs::path& dir, Report& report) {
  auto& table = Row::cacheMap;
  const std::string name = D2TableMgr::TableName(Row::kTypeName);
  const auto file = TableFile(dir, name);
  if (!file) {
    report.Add(name, 0, engine::Format("no table file ({0}.txt) in {1}", name, dir.string()));
    return;
  }
  const auto text = engine::Resources::ReadFile(*file);
  if (!text) {
    report.Add(name, 0, engine::Format("{0} cannot be read", file->string()));
    return;
  }

  std::vector<int> parseLines;
  ParsedTable parsed;
  {
    engine::LogCapture capture;
    parsed = D2TableMgr::LoadTableByText(name, *text, 2, 3, &parseLines);
    const auto errors = capture.Texts(engine::LogLevel::Error);
    for (std::size_t i = 0; i < errors.size(); ++i)
      report.Add(name, i < parseLines.size() ? parseLines[i] : 0, errors[i]);
  }

  RefBase::numberCellHook = [&](const RefBase& row, std::string_view column,
                                const std::string& cell, RefBase::NumberKind kind) {
    CheckNumberCell(report, name, row, column, cell, kind);
  };
  int line = 3;
  for (const auto& [key, row] : parsed) {
    engine::LogCapture capture;
    D2TableMgr::LoadRowOfTable(table, row, line++);
    for (const auto& error : capture.Texts(engine::LogLevel::Error))
      report.Add(name, row.fileLine(), error);
  }
  RefBase::numberCellHook = nullptr;
}

// ---------------------------------------------------------------- the board

// Rows numbered first, first + 1, ... in row order.
template <typename Row, typename Field>
void CheckNumbering(std::string_view table, std::string_view column, int first, Field field,
                    Report& report) {
  int expected = first;
  for (const auto& entry : Row::cacheMap) {
    const int got = (*entry.second).*field;
    if (got != expected)
      report.Add(table, entry.second->fileLine,
                 engine::Format("row {0} has {1} {2}, expected {3}", expected - first + 1, column,
                                got, expected));
    ++expected;
  }
}

// The slot a slot waits for before it may be unlocked (0: none), by the floor's layout.
int Neighbour(FloorCountType type, int pillId) {
  if (type == FloorCountType::Oddnumber) {
    if (pillId == 1) return 0;
    if (pillId == 2 || pillId == 3) return 1;
    if (pillId == 4) return 2;
    return 3;
  }
  if (pillId == 1 || pillId == 2) return 0;
  if (pillId == 3) return 1;
  return 2;
}

// Slot places of a floor's layout: the board draws slots 1 to 5 of an odd floor, 1 to 4 of an
// even one.
int SlotCount(FloorCountType type) {
  return type == FloorCountType::Oddnumber ? 5 : 4;
}

// A table price (mantissa x 1000 ^ unit) that is negative or beyond the float range.
void CheckPrice(std::string_view table, const RefBase& row, std::string_view columns, float amount,
                float unit, std::string_view negative, Report& report) {
  if (amount < 0) {
    report.Add(table, row.fileLine,
               engine::Format("the price {0} is negative ({1}): {2}", columns,
                              engine::FormatGeneral(amount), negative));
    return;
  }
  if (std::isfinite(amount) && std::isfinite(unit) && amount > 0 &&
      !std::isfinite(amount * std::pow(1000.0f, unit)))
    report.Add(
        table, row.fileLine,
        engine::Format("the price {0} is out of the range of a float (not for sale)", columns));
}

void CheckBoard(Report& report) {
  CheckNumbering<RefFloorData>("floordata", "Index", 1, &RefFloorData::Index, report);
  CheckNumbering<RefPinballMouthData>("pinballmouthdata", "Index", 1, &RefPinballMouthData::Index,
                                      report);
  CheckNumbering<RefEventSquareData>("eventsquaredata", "Index", 1, &RefEventSquareData::Index,
                                     report);
  CheckNumbering<RefUnits>("units", "UnitsID", 0, &RefUnits::UnitsID, report);

  // Numbers show a suffix from the units table from a thousand on; with fewer than two rows the
  // labels of larger amounts have none.
  if (RefUnits::cacheMap.size() < 2)
    report.Add("units", 0,
               engine::Format("{0} rows: amounts from a thousand (and from a million) on need "
                              "their suffix rows",
                              RefUnits::cacheMap.size()));
  if (RefPinballMouthData::cacheMap.empty())
    report.Add("pinballmouthdata", 0, "no launcher rows: no ball ever falls");

  for (int floor = 1; floor <= 3; ++floor)
    if (!RefFloorData::cacheMap.Contains(floor))
      report.Add("floordata", 0, engine::Format("floor {0} is missing", floor));
  if (!RefEventSquareData::cacheMap.Contains(2))
    report.Add("eventsquaredata", 0, "event square 2 is missing");

  for (const auto& [index, floor] : RefFloorData::cacheMap)
    CheckPrice("floordata", *floor, "UnlockMoney x 1000 ^ UnlockUnit", floor->UnlockMoney,
               floor->UnlockUnit, "the floor is locked until bought, and costs nothing", report);
  for (const auto& [index, floor] : RefFloorData::cacheMap)
    if (floor->AdUnlockCd < 0)
      report.Add("floordata", floor->fileLine,
                 engine::Format("AdUnlockCd {0} is negative: the floor's advertisement unlock "
                                "waits the default 60 s instead",
                                engine::FormatGeneral(floor->AdUnlockCd)));
  for (const auto& [index, mouth] : RefPinballMouthData::cacheMap)
    CheckPrice("pinballmouthdata", *mouth, "UnlockMoney x 1000 ^ UnlockUnit", mouth->UnlockMoney,
               mouth->UnlockUnit, "the launcher is open from the start", report);
  for (const auto& [level, ball] : RefCreactBall::cacheMap)
    CheckPrice("creactball", *ball, "Money x 1000 ^ Unit", ball->Money, ball->Unit,
               "the extra ball costs nothing", report);

  // Slots on floors that do not exist, or at places their floor's layout does not have.
  for (const auto& [key, pill] : RefPillData::cacheMap) {
    const auto* floor = RefFloorData::cacheMap.Find(pill->FloorId);
    if (!floor) {
      report.Add("pilldata", pill->fileLine,
                 engine::Format("slot {0} is on floor {1}, which floordata does not have",
                                pill->PillId, pill->FloorId));
      continue;
    }
    const int places = SlotCount((*floor)->PillCountType);
    if (pill->PillId < 1 || pill->PillId > places)
      report.Add("pilldata", pill->fileLine,
                 engine::Format("floor {0} ({1}) has slots 1 to {2}, not slot {3}", pill->FloorId,
                                EnumName((*floor)->PillCountType), places, pill->PillId));
  }

  for (const auto& [floorIndex, floor] : RefFloorData::cacheMap) {
    std::set<int> slots;
    for (const auto& [key, pill] : RefPillData::cacheMap) {
      if (pill->FloorId != floorIndex) continue;
      if (!slots.insert(pill->PillId).second)
        report.Add("pilldata", pill->fileLine,
                   engine::Format("floor {0} has slot {1} twice", floorIndex, pill->PillId));
    }
    for (int pillId : slots) {
      const int needs = Neighbour(floor->PillCountType, pillId);
      if (needs != 0 && !slots.count(needs))
        report.Add("pilldata", 0,
                   engine::Format("floor {0} slot {1} needs slot {2}", floorIndex, pillId, needs));
    }
    // Slots unlocked on a fresh start, and the slot the tutorial points at.
    const int required = floorIndex == 1 ? 4 : floorIndex == 2 ? 2 : 0;
    for (int pillId = 1; pillId <= required; ++pillId)
      if (!slots.count(pillId))
        report.Add("pilldata", 0,
                   engine::Format("floor {0} slot {1} is missing", floorIndex, pillId));
  }

  // The purchase bar asks for the next price even at the limit, hence the row at the limit too.
  const int top = kExtraBallsPerLauncher * static_cast<int>(RefPinballMouthData::cacheMap.size());
  for (int level = 0; level <= top; ++level)
    if (!RefCreactBall::cacheMap.Contains(level))
      report.Add("creactball", 0, engine::Format("level {0} is missing", level));
}

// The time away between runs: row 1 is the one the game reads.
void CheckOfflineEarnings(Report& report) {
  const auto* found = RefOfflineEarnings::cacheMap.Find(1);
  if (!found) {
    report.Add("offlineearnings", 0, "row 1 is missing: nothing is earned while away");
    return;
  }
  const RefOfflineEarnings& row = **found;
  auto positive = [&](float value, std::string_view column, bool zeroAllowed,
                      std::string_view effect) {
    if (!std::isfinite(value)) return;  // reported with the cell
    if (value > 0 || (zeroAllowed && value == 0)) return;
    report.Add("offlineearnings", row.fileLine,
               engine::Format("{0} {1} is {2}: {3}", column, engine::FormatGeneral(value),
                              zeroAllowed ? "negative" : "not above 0", effect));
  };
  positive(row.Factor, "Factor", true, "nothing is earned while away");
  positive(row.CapHours, "CapHours", false, "nothing is earned while away");
  positive(row.MinAwaySeconds, "MinAwaySeconds", true, "read as 0");
  positive(row.IncomeWindowSeconds, "IncomeWindowSeconds", false,
           "the recent income averages the last 300 s instead");
}

std::size_t RowCount() {
  return RefShop::cacheMap.size() + RefUnits::cacheMap.size() +
         RefPinballMouthData::cacheMap.size() + RefEventSquareData::cacheMap.size() +
         RefPillData::cacheMap.size() + RefFloorData::cacheMap.size() +
         RefCreactBall::cacheMap.size() + RefOfflineEarnings::cacheMap.size();
}

}  // namespace

// ---------------------------------------------------------------- the report

int CheckTables(const fs::path& dir, std::ostream& out) {
  std::error_code ec;
  if (!fs::exists(dir, ec)) {
    out << "check-tables: " << dir.string() << " does not exist\n";
    return 1;
  }
  if (!fs::is_directory(dir, ec)) {
    out << "check-tables: " << dir.string() << " is not a folder\n";
    return 1;
  }
  const fs::path tables = TablesFolder(dir);
  bool any = false;
  for (std::string_view name : kTableNames) any = any || TableFile(tables, name).has_value();
  if (!any) {
    out << "check-tables: " << tables.string()
        << " holds no table (shop.txt, units.txt, floordata.txt, ...)\n";
    return 1;
  }

  RefDataMgr::ClearAll();
  Report report;
  LoadTable<RefShop>(tables, report);
  LoadTable<RefUnits>(tables, report);
  LoadTable<RefPinballMouthData>(tables, report);
  LoadTable<RefEventSquareData>(tables, report);
  LoadTable<RefPillData>(tables, report);
  LoadTable<RefFloorData>(tables, report);
  LoadTable<RefCreactBall>(tables, report);
  LoadTable<RefOfflineEarnings>(tables, report);
  CheckBoard(report);
  CheckOfflineEarnings(report);
  const std::size_t rows = RowCount();

  for (const auto& p : report.lines) out << p << '\n';
  out << kTableCount << " tables, " << rows << " rows, " << report.lines.size() << " errors\n";

  RefDataMgr::ClearAll();
  return report.lines.empty() ? 0 : 1;
}

}  // namespace pegstorm
