// Running --bulletins: the clubs held still while they are ranked, then
// each file written whole.
#include "bulletins/bulletin_command.h"

#include <string>
#include <vector>

#include "bulletins/bulletin_folder.h"
#include "bulletins/local_scores.h"
#include "bulletins/made_time.h"
#include "bulletins/scores_bulletin.h"
#include "bulletins/world_bulletin.h"
#include "bulletins/world_scores.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/league_store.h"
#include "interbbs/world_standings.h"
#include "club/club_files.h"
#include "door/door_log.h"
#include "door/shown_name.h"

namespace bulletins {

namespace {

// Lines name the folder the sysop gave, which may hold any byte.
void Say(std::FILE* stream, const std::string& line) {
  std::fputs((door::ShownLogText(line) + "\n").c_str(), stream);
  std::fflush(stream);
}

}  // namespace

int RunBulletins(const std::filesystem::path& gameDir, const std::filesystem::path& outDir,
                 int64_t now, std::FILE* out, std::FILE* err) {
  door::DoorLog log(gameDir / door::kDoorLogFile);
  // A log that cannot be written (a symbolic link in its place) is told
  // first: the faults below would reach standard error alone.
  if (std::string problem = log.Problem(); !problem.empty()) Say(err, "ballgame: " + problem);
  auto fault = [&](const std::string& what) {
    Say(err, "ballgame: bulletins: " + what);
    log.Write("bulletins: " + what);
  };
  const MadeTime made = LocalMadeTime(now);
  std::vector<std::string> written;
  // Every game directory holds COMPARM.DAT: without it this is some other
  // folder (a cron line without its cd), where reading the league would
  // only leave empty club files behind.
  std::error_code ignored;
  if (!std::filesystem::exists(gameDir / "COMPARM.DAT", ignored)) {
    Say(err, "ballgame: bulletins: no COMPARM.DAT here: run ballgame --bulletins in the game "
             "directory");
    return 1;
  }
  bool ok = true;
  std::string worldNote;
  try {
    BulletinFolder folder(outDir);
    const interbbs::ConfigRead config = interbbs::ReadInterBbsConfig(gameDir);
    // A club change a killed node left half written is finished (or
    // dropped) first, as the door's start-up does.
    const std::string note = club::RecoveryNote(club::RecoverClubFiles(gameDir));
    if (!note.empty()) log.Write("bulletins: " + note);
    LocalScores scores;
    interbbs::OwnStandings own;
    {
      // No node's save is half way through the clubs while they are read.
      club::ClubReadLock still(gameDir);
      scores = ReadLocalScores(gameDir);
      if (config.config) own = interbbs::ReadOwnStandings(gameDir, *config.config);
    }
    const BulletinScreen screen = DrawScores(scores, made);
    folder.Write("SCORES.ANS", screen.Ansi());
    folder.Write("SCORES.ASC", screen.Plain());
    folder.Write("scores.html", ScoresPage(scores, made));
    written = {"SCORES.ANS", "SCORES.ASC", "scores.html"};

    // The World league's, while the league across boards is on.
    if (!config.exists) {
      worldNote = std::string("; no ") + interbbs::kInterBbsConfigFile +
                  ": the league across boards is off, no WORLD bulletin";
    } else if (!config.config) {
      for (const std::string& error : config.errors) fault(error);
      fault(std::string(interbbs::kInterBbsConfigFile) + " has faults: no WORLD bulletin written");
      ok = false;
    } else {
      const interbbs::LeagueStoreRead stored = interbbs::ReadLeagueStoreShared(gameDir);
      if (!stored.note.empty()) log.Write("bulletins: " + stored.note);
      const WorldScores world = RankWorld(*config.config, stored.store, std::move(own));
      const BulletinScreen worldScreen = DrawWorld(world, made);
      folder.Write("WORLD.ANS", worldScreen.Ansi());
      folder.Write("WORLD.ASC", worldScreen.Plain());
      folder.Write("world.html", WorldPage(world, made));
      written.insert(written.end(), {"WORLD.ANS", "WORLD.ASC", "world.html"});
    }
  } catch (const std::exception& error) {
    fault(error.what());
    ok = false;
  }
  if (!written.empty()) {
    std::string line = "bulletins:";
    for (const std::string& name : written) line += " " + name;
    Say(out, line + " written in " + outDir.string() + worldNote);
  }
  return ok ? 0 : 1;
}

}  // namespace bulletins
