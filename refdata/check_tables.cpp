#include "refdata/check_tables.h"

#include <set>
#include <string>
#include <vector>

#include "engine/core/debug.h"
#include "engine/core/format.h"
#include "engine/core/resources.h"
#include "refdata/ref_creact_ball.h"
#include "refdata/ref_data_mgr.h"
#include "refdata/ref_event_square_data.h"
#include "refdata/ref_floor_data.h"
#include "refdata/ref_pill_data.h"
#include "refdata/ref_pinball_mouth_data.h"
#include "refdata/ref_shop.h"
#include "refdata/ref_units.h"

namespace pegstorm {
namespace {

constexpr int kTableCount = 7;
constexpr int kExtraBallsPerLauncher = 7;

// Rows numbered first, first + 1, ... in row order.
template <typename Row, typename Field>
void CheckNumbering(std::string_view table, std::string_view column, int first, Field field,
                    std::vector<std::string>& problems) {
  int expected = first;
  for (const auto& entry : Row::cacheMap) {
    const int got = (*entry.second).*field;
    if (got != expected)
      problems.push_back(engine::Format("{0}: row {1} has {2} {3}, expected {4}", table,
                                        expected - first + 1, column, got, expected));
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

void CheckBoard(std::vector<std::string>& problems) {
  CheckNumbering<RefFloorData>("floordata", "Index", 1, &RefFloorData::Index, problems);
  CheckNumbering<RefPinballMouthData>("pinballmouthdata", "Index", 1, &RefPinballMouthData::Index,
                                      problems);
  CheckNumbering<RefEventSquareData>("eventsquaredata", "Index", 1, &RefEventSquareData::Index,
                                     problems);
  CheckNumbering<RefUnits>("units", "UnitsID", 0, &RefUnits::UnitsID, problems);

  for (int floor = 1; floor <= 3; ++floor)
    if (!RefFloorData::cacheMap.Contains(floor))
      problems.push_back(engine::Format("floordata: floor {0} is missing", floor));
  if (!RefEventSquareData::cacheMap.Contains(2))
    problems.push_back("eventsquaredata: event square 2 is missing");

  for (const auto& [floorIndex, floor] : RefFloorData::cacheMap) {
    std::set<int> slots;
    for (const auto& [key, pill] : RefPillData::cacheMap) {
      if (pill->FloorId != floorIndex) continue;
      if (!slots.insert(pill->PillId).second)
        problems.push_back(
            engine::Format("pilldata: floor {0} has slot {1} twice", floorIndex, pill->PillId));
    }
    for (int pillId : slots) {
      const int needs = Neighbour(floor->PillCountType, pillId);
      if (needs != 0 && !slots.count(needs))
        problems.push_back(engine::Format("pilldata: floor {0} slot {1} needs slot {2}", floorIndex,
                                          pillId, needs));
    }
    // Slots unlocked on a fresh start, and the slot the tutorial points at.
    const int required = floorIndex == 1 ? 4 : floorIndex == 2 ? 2 : 0;
    for (int pillId = 1; pillId <= required; ++pillId)
      if (!slots.count(pillId))
        problems.push_back(
            engine::Format("pilldata: floor {0} slot {1} is missing", floorIndex, pillId));
  }

  // The purchase bar asks for the next price even at the limit, hence the row at the limit too.
  const int top = kExtraBallsPerLauncher * static_cast<int>(RefPinballMouthData::cacheMap.size());
  for (int level = 0; level <= top; ++level)
    if (!RefCreactBall::cacheMap.Contains(level))
      problems.push_back(engine::Format("creactball: level {0} is missing", level));
}

std::size_t RowCount() {
  return RefShop::cacheMap.size() + RefUnits::cacheMap.size() +
         RefPinballMouthData::cacheMap.size() + RefEventSquareData::cacheMap.size() +
         RefPillData::cacheMap.size() + RefFloorData::cacheMap.size() +
         RefCreactBall::cacheMap.size();
}

}  // namespace

int CheckTables(const std::filesystem::path& assetsDir, std::ostream& out) {
  const std::filesystem::path previousRoot = engine::Resources::Root();
  engine::Resources::SetRoot(assetsDir);
  RefDataMgr::ClearAll();

  std::vector<std::string> problems;
  {
    engine::LogCapture capture;
    RefDataMgr::Instance().InitBasic();
    problems = capture.Texts(engine::LogLevel::Error);
  }
  CheckBoard(problems);
  const std::size_t rows = RowCount();

  for (const auto& p : problems) out << p << '\n';
  out << kTableCount << " tables, " << rows << " rows, " << problems.size() << " errors\n";

  RefDataMgr::ClearAll();
  engine::Resources::SetRoot(previousRoot);
  return problems.empty() ? 0 : 1;
}

}  // namespace pegstorm
