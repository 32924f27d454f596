#pragma once
// The invariants an autoplayer run checks once a game-minute (PlayWatch). Each adds one text per
// thing it finds broken and nothing when all is well.
//
//   CheckMoney        the money is finite, never negative, and the save holds what the game does
//   CheckSlotLinks    every floor, slot and pillar view is bound to the model element of its
//                     number; a pillar shows exactly when its slot holds a level, with that number;
//                     pillars stand only in open slots of open floors
//   CheckHero         each weapon stock holds at most 99; hit points within 0 ... the maximum
//   CheckTutorial     the step lies within 1 ... 16
//   CheckSeats        the battle: every seat and its enemy name each other
//   CheckFrontEnemy   the battle: no standing front enemy with hideHp <= 0 < curHp while nothing
//                     is in flight (the same enemy so at two checks a game-minute apart: no
//                     weapon flies that long)

#include <string>
#include <vector>

namespace pegstorm {

void CheckMoney(std::vector<std::string>& problems);
void CheckSlotLinks(std::vector<std::string>& problems);
void CheckHero(std::vector<std::string>& problems);
void CheckTutorial(std::vector<std::string>& problems);
void CheckSeats(std::vector<std::string>& problems);
void CheckFrontEnemy(std::vector<std::string>& problems);

}  // namespace pegstorm
