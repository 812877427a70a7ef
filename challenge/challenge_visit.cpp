// The challenge visit.
#include "challenge/challenge_visit.h"

#include <stdexcept>

#include "challenge/challenge_book.h"
#include "challenge/challenge_screen.h"
#include "door/door.h"
#include "door/shown_name.h"
#include "interbbs/interbbs_config.h"

namespace challenge {

namespace {

// A note for the caller on row 23, then back to the menu.
void TellCaller(door::Door& door, const std::string& text) {
  door.DoorPrint("\x1b[0m\x1b[1m\x1b[31m");
  door.DoorLocate(23, 1);
  door.DoorPrint(door.CenterText(text));
  door.DoorPrint("\x1b[0m");
  door.DelayTicks(54);
}

// A fault the caller cannot mend: the sysop hears of it.
void ReportFault(door::Door& door, const std::string& fault) {
  door.Log().Write("challenge: " + fault);
  door.StatusMessage(fault);
  TellCaller(door, "Sorry, challenges cannot be played right now.");
}

std::string ClubText(const ClubRoster& roster) {
  return door::ShownName(roster.owner, door::ShownOn::kLogText) + " of " + roster.board.Text();
}

}  // namespace

void ChallengeVisit::Run(door::Door& door, game::ForfeitHook& forfeit) {
  interbbs::ConfigRead read = interbbs::ReadInterBbsConfig(setup_.gameDir);
  if (!read.config) {
    for (const std::string& error : read.errors) door.Log().Write("challenge: " + error);
    return ReportFault(door, read.errors.empty() ? std::string("no ") +
                                                       interbbs::kInterBbsConfigFile
                                                 : read.errors.front());
  }
  const interbbs::InterBbsConfig& config = *read.config;
  std::optional<PickedClub> picked = PickOpponent(door, *setup_.rosters, config.league);
  if (!picked) return;
  const ClubRoster& roster = picked->club.roster;
  if (std::string fault = RosterFault(roster); !fault.empty()) {
    return ReportFault(door, "the roster of " + ClubText(roster) + " cannot be played: " + fault);
  }
  ChallengeStart start;
  try {
    // The defender's limits as its last send told them.
    const std::optional<StoredLimits> theirs = ReadStoredLimits(setup_.gameDir, roster.board);
    const std::string boardName =
        picked->board.name.empty() ? roster.board.Text() : picked->board.name;
    start = StartChallenge(setup_.gameDir, config.challenges, setup_.callerName, roster,
                           setup_.now(), theirs ? &theirs->limits : nullptr, boardName);
  } catch (const std::runtime_error& error) {
    return ReportFault(door, error.what());
  }
  if (!start.refusal.empty()) return TellCaller(door, start.refusal);

  door.Log().Write("challenge: " + ClubText(roster));
  id_ = start.id;
  home_ = {config.address, config.board};
  game_.emplace(roster, clubs_);
  game::PlayedGame played;
  try {
    played = game_->Play(door, clubs_, setup_.callerName, setup_.eoOption, random_, forfeit);
  } catch (const door::CallEnded&) {
    // The call ended inside the game (the log just said why); a forfeit
    // sent its own result.
    if (!forfeitSent_) {
      door.Log().Write("challenge game against " + ClubText(roster) +
                       " dropped with the call: no result sent, nothing saved; the challenge "
                       "still counts among the caller's challenges of the day");
    }
    throw;
  }
  if (!played.rescheduled) {
    setup_.save();
    Send(door, EndingOf(played.outcome));
  }
  game_.reset();
}

void ChallengeVisit::SendForfeit(door::Door& door) {
  if (!game_) return;
  forfeitSent_ = true;
  Send(door, Ending::kForfeit);
}

void ChallengeVisit::Send(door::Door& door, Ending ending) {
  const ChallengeResult result =
      game_->Result(ending, id_, setup_.now(), home_, setup_.callerName, clubs_);
  const std::string club = ClubText(game_->defender());
  if (std::string fault = ResultFault(result); !fault.empty()) {
    door.Log().Write("challenge result against " + club + " not sent: " + fault);
    return;
  }
  try {
    setup_.mail->Send(result);
    door.Log().Write("challenge result against " + club + " kept for the mail: id " +
                     std::to_string(result.id));
  } catch (const std::runtime_error& error) {
    door.Log().Write("challenge result against " + club + " not kept: " + error.what());
    door.StatusMessage(error.what());
  }
}

}  // namespace challenge
