// `ballgame --check [--repair]`: the sysop's look at the data files of a
// game directory, and the mends for what it finds.
//
// The check reads every data file and reports the record counts and each
// fault: a torn last record, a club whose base lies past the end of
// TEAMS.DAT or PITCHERS.DAT or overlaps another club, a USER.LST record
// without a name, a name with control bytes, a batter whose hitter type is
// outside 1 to 7, a season figure below zero, more hits than at-bats or
// hits past 32,767 (club/season_figures.h), a won-lost record below zero,
// a missing or short BOTNINE.DAT, a journal a stopped node left. It
// changes nothing, and reads each file in pieces of a few dozen kilobytes,
// so a file of any size the door opens is checked in little memory.
//
// The repair takes the USER.LST lock (so no node saves meanwhile), copies
// each file to FILE.BAK before its first change, and then: finishes or
// drops the journal; pads torn records to whole ones (a USER.LST piece too
// short to hold a name and a base is cut); removes nameless USER.LST
// records past the last caller and past the clubs of TEAMS.DAT (no caller
// owns them; one before a caller or at a club's place stays, since League
// leaders pair records and clubs by their places); turns
// control bytes in stored names into '?'; gives a club that overlaps an
// earlier one a base of its own past every club, its records copied there;
// gives the slots of a club that lie past the end of the files new players
// (a club that starts past the end moves to the end first), and so does an
// empty batter record inside a club; puts a hitter type outside 1 to 7 to
// 7; mends the season figures and won-lost records as
// club/season_figures.h says; and rewrites a short or damaged BOTNINE.DAT
// (its figures too) through botnine. It never
// removes a caller's club. It holds the files whole, so it stops, saying
// so, at a file over 64 MB.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "club/new_club.h"

namespace club {

struct CheckResult {
  std::vector<std::string> lines;  // the report, one line each
  int faults = 0;                  // faults found (before any repair)
  int left = 0;                    // faults still there afterwards
};

// Checks the data files of `gameDir`; with `repair`, mends them. `draw`
// gives the ratings of new players, `runBotnine` rewrites BOTNINE.DAT
// (true when it did).
CheckResult CheckGameFiles(const std::filesystem::path& gameDir, bool repair,
                           const UniformDraw& draw, const std::function<bool()>& runBotnine);

}  // namespace club
