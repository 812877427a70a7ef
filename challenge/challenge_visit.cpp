// The challenge visit.
#include "challenge/challenge_visit.h"

#include <stdexcept>

#include "challenge/challenge_book.h"
#include "challenge/challenge_screen.h"
#include "challenge/pending_result.h"
#include "door/door.h"
#include "door/shown_name.h"
#include "interbbs/interbbs_config.h"
#include "records/figure_limits.h"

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
  if (picked->club.seed.empty()) {
    return TellCaller(door, "That club cannot be challenged until its board updates.");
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

  door.Log().Write("challenge: " + ClubText(roster) + ", its challenge " +
                   std::to_string(start.count) + " from this board");
  id_ = start.id;
  home_ = {config.address, config.board};
  game_.emplace(roster, clubs_, GameSeed{picked->club.seed, picked->club.serial, start.count},
                picked->board.name);
  forfeitSent_ = false;
  try {
    game_->Play(door, clubs_, setup_.callerName, forfeit, setup_.keepPitching);
  } catch (const door::CallEnded&) {
    // The call ended inside the game (the log just said why); a forfeit
    // sent its own result. Else the game counts as far as the caller
    // answered: the challenger's forfeit, unless it was over.
    if (forfeitSent_) {
      // Sent with its save.
    } else if (pending_) {
      // The forfeit's save failed: its result goes with it.
      pending_->Drop();
    } else {
      Conclude(door, true);
    }
    pending_.reset();
    game_.reset();
    throw;
  }
  Conclude(door, false);
  pending_.reset();
  game_.reset();
}

void ChallengeVisit::PrepareForfeit(door::Door& door) {
  if (!game_ || pending_ || forfeitSent_) return;
  std::string fault;
  forfeit_ = game_->Result(id_, setup_.now(), home_, setup_.callerName, clubs_, fault);
  forfeitFault_ = fault;
  try {
    pending_.emplace(setup_.gameDir, forfeit_, setup_.callerName,
                     clubs_.currentUser.wins + clubs_.currentUser.losses);
  } catch (const std::runtime_error& error) {
    door.Log().Write("challenge result against " + ClubText(game_->defender()) +
                     " cannot be kept: " + error.what());
    door.StatusMessage(error.what());
  }
}

void ChallengeVisit::SendForfeit(door::Door& door) {
  if (!game_ || forfeitSent_) return;
  forfeitSent_ = true;
  if (!pending_) {
    forfeit_ = game_->Result(id_, setup_.now(), home_, setup_.callerName, clubs_, forfeitFault_);
  } else {
    try {
      pending_->Commit();
    } catch (const std::runtime_error& error) {
      door.Log().Write("challenge result against " + ClubText(game_->defender()) +
                       " not kept: " + error.what());
    }
  }
  Send(door, forfeit_, forfeitFault_);
}

void ChallengeVisit::Forget() {
  clubs_.userClub = game_->callerBefore();
  clubs_.currentUser.wins = game_->winsBefore();
  clubs_.currentUser.losses = game_->lossesBefore();
}

void ChallengeVisit::Conclude(door::Door& door, bool callEnded) {
  std::string fault;
  const ChallengeResult result =
      game_->Result(id_, setup_.now(), home_, setup_.callerName, clubs_, fault);
  const std::string club = ClubText(game_->defender());
  if (result.ending == Ending::kRescheduled) {
    // Counted for neither club; the defender's board hears of it all the
    // same, so that this board's count of its challenges has no gap.
    Forget();
    door.Log().Write("challenge game against " + club +
                     " rained out: rescheduled, counted for neither club");
    return Send(door, result, fault);
  }
  // What is saved is what the replay of the game's record gives.
  clubs_.userClub = game_->CallerAfterReplay();
  if (result.ending == Ending::kForfeit) {
    clubs_.currentUser.wins = game_->winsBefore();
    clubs_.currentUser.losses = game_->lossesBefore();
    records::AddWhole({{clubs_.currentUser.losses, 1}});
  }
  if (callEnded) {
    door.Log().Write("challenge game against " + club + " ended with the call: " +
                     (result.ending == Ending::kForfeit ? "counted as the caller's forfeit"
                                                        : "it was over, counted as played"));
  }
  // The result is written before the save and made final after it: a
  // stop in between leaves it pending for the next start to judge.
  std::optional<PendingResult> pending;
  try {
    pending.emplace(setup_.gameDir, result, setup_.callerName,
                    clubs_.currentUser.wins + clubs_.currentUser.losses);
  } catch (const std::runtime_error& error) {
    door.Log().Write("challenge result against " + club + " cannot be kept (" + error.what() +
                     "): the game is not saved either");
    door.StatusMessage(error.what());
    return Forget();
  }
  const bool saved = callEnded && setup_.saveAfterCall ? setup_.saveAfterCall() : setup_.save();
  if (!saved) {
    pending->Drop();
    door.Log().Write("challenge result against " + club +
                     " not sent: the club was not saved, and the game does not count");
    return Forget();
  }
  try {
    pending->Commit();
  } catch (const std::runtime_error& error) {
    door.Log().Write("challenge result against " + club + " not kept: " + error.what());
  }
  Send(door, result, fault);
}

void ChallengeVisit::Send(door::Door& door, const ChallengeResult& result,
                          const std::string& replayFault) {
  const std::string club = ClubText(game_->defender());
  if (!replayFault.empty()) {
    door.Log().Write("challenge game against " + club + ": " + replayFault);
  }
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
