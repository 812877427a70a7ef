// Running a league command: the config, the door log, then the halves.
#include "interbbs/league_command.h"

#include <time.h>

#include <string>

#include "door/door_log.h"
#include "door/shown_name.h"
#include "interbbs/interbbs_config.h"
#include "interbbs/key_fingerprint.h"
#include "interbbs/league_admin.h"
#include "interbbs/league_exchange.h"
#include "interbbs/league_key.h"

namespace interbbs {

namespace {

// One line for the sysop's terminal: whatever a name or an error text put
// in it, no control byte reaches the terminal.
void Say(std::FILE* stream, const std::string& line) {
  std::fputs((door::ShownLogText(line) + "\n").c_str(), stream);
  std::fflush(stream);
}

}  // namespace

LeagueCommand LeagueCommandNamed(std::string_view option) {
  if (option == "league-send") return LeagueCommand::kSend;
  if (option == "league-receive") return LeagueCommand::kReceive;
  if (option == "league-sync") return LeagueCommand::kSync;
  if (option == "league-key") return LeagueCommand::kKey;
  if (option == "league-join") return LeagueCommand::kJoin;
  if (option == "league-admin") return LeagueCommand::kAdmin;

  return LeagueCommand::kNone;
}

int RunLeagueCommand(LeagueCommand command, const std::filesystem::path& gameDir,
                     std::FILE* out, std::FILE* err, const std::vector<std::string>& words,
                     ParcelHandler* parcels) {
  door::DoorLog log(gameDir / door::kDoorLogFile);
  if (std::string problem = log.Problem(); !problem.empty()) Say(err, "ballgame: " + problem);
  if (command == LeagueCommand::kKey) {
    // The key is the board's own, league or not: the coordinator asks for
    // it before INTERBBS.CFG is written.
    try {
      // The key on a line of its own, for scripts; its fingerprint, for
      // the sysops to read to each other.
      const PublicKey key = SigningKey::LoadOrMake(gameDir).Public();
      Say(out, key.Text());
      Say(out, "fingerprint " + Fingerprint(key));
      return 0;
    } catch (const LeagueKeyError& error) {
      Say(err, std::string("ballgame: league key: ") + error.what());
      log.Write(std::string("league key: ") + error.what());
      return 1;
    }
  }
  ConfigRead read = ReadInterBbsConfig(gameDir);
  if (!read.exists) {
    std::string why = std::string("no ") + kInterBbsConfigFile +
                      " in the game directory: the league across boards is off";
    Say(err, "ballgame: " + why);
    log.Write("league: " + why);
    return 1;
  }
  if (!read.config) {
    for (const std::string& error : read.errors) {
      Say(err, "ballgame: " + error);
      log.Write("league: " + error);
    }
    Say(err, std::string("ballgame: ") + kInterBbsConfigFile +
                 " has faults: the league exchange did nothing");
    return 1;
  }

  auto report = [&](const ExchangeResult& result) {
    for (const std::string& problem : result.problems) Say(err, "ballgame: " + problem);
    return result.ok;
  };
  InterBbsConfig& config = *read.config;
  if (command == LeagueCommand::kAdmin || command == LeagueCommand::kJoin) {
    ExchangeResult done = command == LeagueCommand::kAdmin
                              ? AdministerLeague(gameDir, config, words, log, ::time(nullptr))
                              : JoinLeague(gameDir, config, log, ::time(nullptr));
    // The list is several lines, each shown as the log shows a line.
    for (size_t start = 0; done.ok && start <= done.line.size();) {
      size_t end = done.line.find('\n', start);
      if (end == std::string::npos) end = done.line.size();
      Say(out, done.line.substr(start, end - start));
      start = end + 1;
    }
    for (const std::string& problem : done.problems) Say(err, "ballgame: " + problem);
    return done.ok ? 0 : 1;
  }
  if (command == LeagueCommand::kSend) {
    ExchangeResult sent =
        SendStandings(gameDir, config, log, ::time(nullptr), std::chrono::seconds(30), parcels);
    Say(out, sent.line);
    return report(sent) ? 0 : 1;
  }
  bool renewedOk = true;
  if (command == LeagueCommand::kSync && NodeListDueForRenewal(config, ::time(nullptr))) {
    // A board that missed a list catches up, and one set up anew can tell
    // the coordinator's current list from an old one.
    ExchangeResult renewed = AdministerLeague(gameDir, config, {"renew"}, log, ::time(nullptr));
    Say(out, renewed.line);
    for (const std::string& problem : renewed.problems) Say(err, "ballgame: " + problem);
    renewedOk = renewed.ok;
    ConfigRead again = ReadInterBbsConfig(gameDir);
    if (again.config) config = std::move(*again.config);
  }
  ExchangeResult received = ReceiveStandings(gameDir, config, log, parcels);
  if (command == LeagueCommand::kReceive || !received.ok) {
    Say(out, received.line);
    return report(received) && renewedOk ? 0 : 1;
  }
  ExchangeResult sent =
        SendStandings(gameDir, config, log, ::time(nullptr), std::chrono::seconds(30), parcels);
  // One line for the two halves: "league sync: 1 packet taken ...; sequence ...".
  Say(out, "league sync: " + ReceiveSummary(received) + "; " + SendSummary(sent));
  bool ok = report(received) && renewedOk;
  return report(sent) && ok ? 0 : 1;
}

}  // namespace interbbs
