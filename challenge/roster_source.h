// Where the challenge screen finds the clubs it offers: the boards of the
// league that sent rosters, and each board's clubs with their rosters and
// standings. LeagueRosters (challenge_mail.h) reads the rosters the league
// mail brought; a test fills its own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "challenge/club_roster.h"
#include "interbbs/ftn_address.h"

namespace challenge {

struct RosterBoard {
  interbbs::FtnAddress address;
  std::string name;  // from the league's list of boards, shown with stand-ins
  int64_t wins = 0;  // of all its clubs, as its standings say
  int64_t losses = 0;
};

struct RosterClub {
  ClubRoster roster;  // the last one its board sent
  int32_t wins = 0;
  int32_t losses = 0;
  // Its record against other boards' callers, as its board last sent it.
  int32_t challengesWon = 0;
  int32_t challengesLost = 0;
  // The send the roster came with, and the value its board published with
  // it for challenge games; "" from a board of an older door, whose clubs
  // cannot be challenged.
  int64_t serial = 0;
  std::string seed;
};

class RosterSource {
 public:
  virtual ~RosterSource() = default;
  // The boards in the league now (a board that left it is not among them)
  // whose clubs may be challenged, this board left out.
  virtual std::vector<RosterBoard> Boards() = 0;
  // The clubs of one of them with a roster.
  virtual std::vector<RosterClub> Clubs(const interbbs::FtnAddress& board) = 0;
  // The same clubs handed to `visit` one at a time, so that a list of
  // them need not hold every roster; false when the board's clubs could
  // not be read whole (what was handed on before is to be dropped).
  virtual bool ForEachClub(const interbbs::FtnAddress& board,
                           const std::function<void(RosterClub&)>& visit) {
    for (RosterClub& c : Clubs(board)) visit(c);
    return true;
  }
};

// A source with no boards: what this board knows until the league mail
// carries rosters.
class NoRosters final : public RosterSource {
 public:
  std::vector<RosterBoard> Boards() override { return {}; }
  std::vector<RosterClub> Clubs(const interbbs::FtnAddress&) override { return {}; }
};

}  // namespace challenge
