// Sending and receiving standings, node lists and join requests.
#include "interbbs/league_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "club/club_files.h"
#include "door/door_log.h"
#include "door/shown_name.h"
#include "door/text.h"
#include "interbbs/door_notice.h"
#include "interbbs/club_figures.h"
#include "interbbs/durable_file.h"
#include "interbbs/join_request.h"
#include "interbbs/join_request_store.h"
#include "interbbs/league_admin.h"
#include "interbbs/key_fingerprint.h"
#include "interbbs/league_key.h"
#include "interbbs/league_mail.h"
#include "interbbs/league_parcel.h"
#include "interbbs/league_store.h"
#include "interbbs/local_standings.h"
#include "interbbs/node_list.h"
#include "interbbs/node_list_mark.h"
#include "interbbs/send_counter.h"
#include "interbbs/snapshot_passes.h"
#include "interbbs/snapshot_request.h"
#include "interbbs/standings_delta.h"
#include "interbbs/standings_packet.h"
#include "records/record_file.h"

namespace interbbs {

std::string PacketFileName(const StandingsPacket& p) {
  return StandingsFileName(p.league, p.from, p.sequence, p.part, p.to, p.changes);
}

SendPlan PlanSend(std::vector<ClubStanding> clubs) {
  SendPlan plan;
  std::erase_if(clubs, [&](const ClubStanding& c) {
    const bool idle = c.wins == 0 && c.losses == 0;
    plan.withoutAGame += idle;
    return idle;
  });
  if (clubs.size() > kMaxSentClubs) {
    std::stable_sort(clubs.begin(), clubs.end(),
                     [](const ClubStanding& a, const ClubStanding& b) { return a.wins > b.wins; });
    plan.leftOut.assign(clubs.begin() + kMaxSentClubs, clubs.end());
    clubs.resize(kMaxSentClubs);
  }
  for (size_t first = 0; first < clubs.size() || plan.parts.empty(); first += kMaxPacketClubs) {
    const size_t last = std::min(clubs.size(), first + kMaxPacketClubs);
    plan.parts.emplace_back(clubs.begin() + first, clubs.begin() + last);
    if (last == clubs.size()) break;
  }
  return plan;
}

namespace {

// Works on a lowered copy, so the ending matches in any case; a name that is nothing but the
// ending does not count.
bool IsPacketName(std::string name) {
  door::LowerInPlace(name);
  return name.size() > std::string_view(kPacketEnding).size() && name.ends_with(kPacketEnding);
}

// An empty refusal means that bytes holds the whole file. With a refusal, bytes may be empty or
// partial and is not to be decoded.
struct PacketFile {
  std::filesystem::path path;
  std::string bytes;
  std::string refusal;
};

// The file's bytes, or why it is no packet: not a plain file, or larger
// than a packet may be. Links are never followed.
PacketFile ReadPacketFile(const std::filesystem::path& path) {
  PacketFile file{path, {}, {}};
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0) {
    file.refusal = std::string("cannot be read: ") + std::strerror(errno);
    return file;
  }
  if (S_ISLNK(info.st_mode)) file.refusal = "a symbolic link, not a packet";
  else if (S_ISDIR(info.st_mode)) file.refusal = "a directory, not a packet";
  else if (!S_ISREG(info.st_mode)) file.refusal = "not a plain file";
  if (!file.refusal.empty()) return file;
  // The path may have changed since the lstat: O_NOFOLLOW fails on a link put there meanwhile, and
  // O_NONBLOCK keeps a FIFO from holding up the open.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.refusal = std::string("cannot be read: ") + std::strerror(errno);
    return file;
  }
  // Asked again of the open descriptor, which is what the reads below use.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    file.refusal = "not a plain file";
  } else if (static_cast<uint64_t>(info.st_size) > kMaxPacketBytes) {
    file.refusal = "too large: " + std::to_string(info.st_size) + " bytes, at most " +
                   std::to_string(kMaxPacketBytes);
  } else {
    char buffer[65536];
    for (;;) {
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) file.refusal = std::string("cannot be read: ") + std::strerror(errno);
      if (n <= 0) break;
      file.bytes.append(buffer, static_cast<size_t>(n));
      // The file may grow after the size check, so the limit is held here too; at most one buffer
      // beyond it is kept in memory.
      if (file.bytes.size() > kMaxPacketBytes) {
        file.refusal = "too large: more than " + std::to_string(kMaxPacketBytes) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  return file;
}

// A file name found in the inbound, as the log and standard error show it.
std::string ShownFileName(const std::filesystem::path& path) {
  return door::ShownName(path.filename().string(), door::ShownOn::kLogText);
}

std::string ShownLeague(const std::string& league) {
  return door::ShownName(league, door::ShownOn::kLogText);
}

// Moves a refused file into bad/ under a name not yet taken there; false
// (and why in `where`) when it could not be moved. bad/ is opened without
// following a symbolic link and the file is moved relative to that open
// folder, so nothing is moved outside the inbound even when bad/ is
// swapped for a link meanwhile.
bool MoveToBad(const std::filesystem::path& inbound, const std::filesystem::path& file,
               std::string& where) {
  const std::filesystem::path bad = inbound / kBadFolder;
  ::mkdir(bad.c_str(), 0755);
  int folder = ::open(bad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    const int cause = errno;
    struct stat info{};
    const bool link = ::lstat(bad.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    where = std::string("; it could not be moved to ") + kBadFolder + "/: " +
            (link ? "it is a symbolic link, which the receiver never follows"
                  : std::strerror(cause));
    return false;
  }
  const std::string name = file.filename().string();
  std::string target = name;
  struct stat info{};
  for (int n = 1; ::fstatat(folder, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0; ++n) {
    target = name + "." + std::to_string(n);
  }
  const int moved = ::renameat(AT_FDCWD, file.c_str(), folder, target.c_str());
  const int cause = errno;
  if (moved == 0) ::fsync(folder);
  ::close(folder);
  if (moved != 0) {
    where = std::string("; it could not be moved to ") + kBadFolder + "/: " + std::strerror(cause);
    return false;
  }
  where = std::string("; moved to ") + kBadFolder + "/" +
          door::ShownName(target, door::ShownOn::kLogText);
  return true;
}

std::string Joined(const std::vector<std::string>& parts, const char* between) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
  return text;
}

// A half that stopped part way: its line, its log entry and its problem.
ExchangeResult Failed(const char* command, std::string (*summary)(const ExchangeResult&),
                      const std::string& why, door::DoorLog& log) {
  ExchangeResult result;
  result.ok = false;
  result.failure = why;
  result.line = std::string(command) + ": " + summary(result);
  log.Write(result.line);
  result.problems.push_back(result.line);
  return result;
}

// A packet sorted for taking: its header alone (its clubs are read again
// from its file when they are taken, a part at a time).
struct Taken {
  std::filesystem::path path;
  StandingsPacket packet;  // without its clubs
  size_t clubs = 0;        // its clubs; of the whole send for its first part
  std::vector<std::filesystem::path> parts;  // the first part's: every part, in order
  bool refused = false;  // found unfit once whole: moved to bad/, not taken
};

std::string Plural(size_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What became of the inbound's packets in one receive.
struct Sorting {
  std::vector<Taken> taken;
  std::vector<std::pair<std::filesystem::path, std::string>> refused, held, duplicates;
};

// Sorts one board's packets (in order of sequence and part) against the
// sequence last taken from it: a send is taken when all its parts are
// there and its number is above the last, its copies are duplicates, an
// older send is refused, and a send still missing parts waits.
void SortBoardPackets(std::vector<Taken>& packets, int64_t last, Sorting& out) {
  size_t k = 0;
  while (k < packets.size()) {
    const int64_t sequence = packets[k].packet.sequence;
    size_t end = k;
    while (end < packets.size() && packets[end].packet.sequence == sequence) ++end;
    const std::string origin = packets[k].packet.from.Text();
    if (sequence < last) {
      for (size_t i = k; i < end; ++i) {
        out.refused.emplace_back(packets[i].path,
                                 "sequence " + std::to_string(sequence) + " is not above " +
                                     std::to_string(last) + ", the last taken from " + origin);
      }
    } else if (sequence == last) {
      for (size_t i = k; i < end; ++i) {
        out.duplicates.emplace_back(packets[i].path, "sequence " + std::to_string(sequence) +
                                                         " from " + origin + " was taken before");
      }
    } else {
      // One packet a part; a second copy of a part is a duplicate.
      const int parts = packets[k].packet.parts;
      std::vector<size_t> chosen;
      bool mixed = false;
      for (size_t i = k; i < end; ++i) {
        const StandingsPacket& p = packets[i].packet;
        if (p.parts != parts) mixed = true;
        if (!chosen.empty() && packets[chosen.back()].packet.part == p.part) {
          out.duplicates.emplace_back(packets[i].path, "a second copy of part " +
                                                           std::to_string(p.part) + " of sequence " +
                                                           std::to_string(sequence) + " from " +
                                                           origin);
        } else {
          chosen.push_back(i);
        }
      }
      const bool later = end < packets.size();
      if (mixed) {
        for (size_t i : chosen) {
          out.refused.emplace_back(packets[i].path, "the packets of sequence " +
                                                        std::to_string(sequence) + " from " +
                                                        origin + " disagree on their number of parts");
        }
      } else if (chosen.size() == static_cast<size_t>(parts)) {
        Taken whole{packets[chosen[0]].path, std::move(packets[chosen[0]].packet), 0, {}};
        whole.clubs = packets[chosen[0]].clubs;
        whole.parts.push_back(whole.path);
        for (size_t j = 1; j < chosen.size(); ++j) {
          whole.clubs += packets[chosen[j]].clubs;
          whole.parts.push_back(packets[chosen[j]].path);
          out.taken.push_back({packets[chosen[j]].path, {}, 0, {}});
          out.taken.back().packet.from = whole.packet.from;
          out.taken.back().packet.sequence = sequence;
          out.taken.back().packet.part = static_cast<int>(j + 1);
          out.taken.back().packet.parts = parts;
        }
        whole.packet.part = 1;
        out.taken.push_back(std::move(whole));
        last = sequence;
      } else if (later) {
        // A newer send follows: this one can never be whole in time.
        for (size_t i : chosen) {
          out.refused.emplace_back(packets[i].path,
                                   "part " + std::to_string(packets[i].packet.part) + " of " +
                                       std::to_string(parts) + " of sequence " +
                                       std::to_string(sequence) + " from " + origin +
                                       ", whose other parts never came before a newer send");
        }
      } else {
        std::string missing;
        for (int part = 1, at = 0; part <= parts; ++part) {
          if (at < static_cast<int>(chosen.size()) &&
              packets[chosen[static_cast<size_t>(at)]].packet.part == part) {
            ++at;
          } else {
            missing += (missing.empty() ? "" : ", ") + std::to_string(part);
          }
        }
        for (size_t i : chosen) {
          out.held.emplace_back(packets[i].path,
                                "part " + std::to_string(packets[i].packet.part) + " of " +
                                    std::to_string(parts) + " of sequence " +
                                    std::to_string(sequence) + " from " + origin +
                                    ": waiting for part " + missing);
        }
      }
    }
    k = end;
  }
}

}  // namespace

SigningKey OwnKey(const std::filesystem::path& gameDir, const InterBbsConfig& config) {
  if (config.IsCoordinator() && config.nodeList) {
    FinishRekey(gameDir, CurrentCoordinatorKey(&*config.nodeList, config.coordinatorKey));
  }
  SigningKey key = SigningKey::LoadOrMake(gameDir);
  const PublicKey mine = key.Public();
  if (config.IsCoordinator() &&
      !(mine == CurrentCoordinatorKey(config.nodeList ? &*config.nodeList : nullptr,
                                      config.coordinatorKey))) {
    throw std::runtime_error("the coordinator line's key is not this board's own (" +
                             mine.Text() + ", which --league-key prints)");
  }
  if (config.nodeList) {
    if (const NodeEntry* node = config.nodeList->Find(config.address);
        node && !(node->key == mine)) {
      throw std::runtime_error("the node list holds another key for this board than its own (" +
                               std::string(kLeagueKeyFile) +
                               " was made again?): ask the coordinator to add it again with "
                               "the key --league-key prints");
    }
  }
  return key;
}

std::string CannotSend(const InterBbsConfig& config) {
  if (config.Removed()) {
    return "this board was removed from the league by its coordinator (node list version " +
           std::to_string(config.nodeList->version) + "): nothing sent";
  }
  if (!config.nodeList) {
    return "no node list from the coordinator yet: nothing sent (--league-join mails the "
           "coordinator this board's request)";
  }
  if (!config.Listed()) {
    return "the coordinator's node list (version " + std::to_string(config.nodeList->version) +
           ") does not name this board yet: nothing sent";
  }
  return {};
}

namespace {

// Sends `bytes` to each link; the links it reached, and the failures.
struct Spread {
  std::vector<std::string> reached;
  std::vector<std::string> failures;
};
void SendToEach(const InterBbsConfig& config, const std::vector<FtnAddress>& links,
                const std::function<std::string(const FtnAddress&)>& name,
                std::string_view bytes, std::chrono::milliseconds patience,
                const std::function<std::function<bool(const std::string&)>(const FtnAddress&)>&
                    replaces,
                Spread& spread) {
  for (const FtnAddress& link : links) {
    try {
      SendToLink(config, link, name(link), bytes, patience,
                 replaces ? replaces(link) : std::function<bool(const std::string&)>());
      if (std::find(spread.reached.begin(), spread.reached.end(), link.Text()) ==
          spread.reached.end()) {
        spread.reached.push_back(link.Text());
      }
    } catch (const std::runtime_error& error) {
      spread.failures.push_back("nothing more for " + link.Text() + ": " + error.what());
    }
  }
}

// The handler's parcels of this send, each to every link it goes to.
void SendParcels(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                 ParcelHandler& parcels, bool whole, int64_t sequence, int64_t now,
                 std::chrono::milliseconds patience, Spread& spread) {
  std::vector<Parcel> outgoing;
  try {
    outgoing = parcels.Outgoing(config, whole, sequence, now);
  } catch (const std::runtime_error& error) {
    spread.failures.push_back(std::string("parcels: none made: ") + error.what());
  }
  for (const Parcel& parcel : outgoing) {
    try {
      SendParcel(gameDir, config, parcel, patience);
      parcels.Sent(parcel);
    } catch (const std::runtime_error& error) {
      spread.failures.push_back(std::string("parcels: a parcel of ") +
                                (parcel.kind == ParcelKind::kResult   ? "a result"
                                 : parcel.kind == ParcelKind::kAnswer ? "an answer"
                                 : parcel.kind == ParcelKind::kLimits ? "limits"
                                                                      : "rosters") +
                                ": " + error.what());
    }
  }
}

}  // namespace

std::string SendSummary(const ExchangeResult& send) {
  if (!send.failure.empty()) return "FAILED: " + send.failure;
  const SendCounts& n = send.sent;
  if (!n.refusal.empty()) return n.refusal;
  if (!n.anyPeer) {
    return n.coordinated ? "no board to send to yet, nothing sent" : "no peer lines, nothing sent";
  }
  std::string text = "sequence " + std::to_string(n.sequence) + ", " + std::to_string(n.clubs) +
                     (n.changedOf > 0 ? " changed clubs of " + std::to_string(n.changedOf)
                                      : " clubs");
  if (n.parts > 1) text += " in " + std::to_string(n.parts) + " packets each";
  text += n.sentTo.empty() ? ", sent to no board" : ", for " + Joined(n.sentTo, ", ");
  if (!n.leftOut.empty()) text += "; " + n.leftOut;
  if (!n.failures.empty()) text += "; FAILED: " + Joined(n.failures, "; ");
  return text;
}

std::string ReceiveSummary(const ExchangeResult& receive) {
  if (!receive.failure.empty()) return "FAILED: " + receive.failure;
  const ReceiveCounts& n = receive.received;
  std::string text = Plural(n.packets, "packet", "packets") + " taken";
  if (!n.takenFrom.empty()) text += " (" + Joined(n.takenFrom, ", ") + ")";
  if (n.nodeList > 0) text += ", node list version " + std::to_string(n.nodeList);
  if (n.parcels > 0) text += ", " + Plural(n.parcels, "parcel", "parcels") + " taken";
  if (n.duplicates > 0) text += ", " + Plural(n.duplicates, "duplicate", "duplicates") + " removed";
  if (n.held > 0) text += ", " + std::to_string(n.held) + " held in the inbound";
  if (n.otherLeagues > 0) text += ", " + std::to_string(n.otherLeagues) + " left for other leagues";
  if (n.refused > 0) {
    text += ", " + std::to_string(n.refused) + " refused and moved to " + n.badFolder.string() +
            " (reasons in the door log)";
  }
  if (n.unmoved > 0) {
    text += "; FAILED: " + Plural(n.unmoved, "refused packet", "refused packets") +
            " could not be moved out of the inbound";
  }
  return text;
}

ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience, ParcelHandler* parcels) {
  try {
    LeagueLock lock(gameDir);
    std::vector<FtnAddress> links;
    std::optional<SigningKey> key;
    int64_t epoch = 0;
    if (config.HasCoordinator()) {
      if (std::string why = CannotSend(config); !why.empty()) {
        ExchangeResult refused;
        refused.ok = false;
        refused.sent.coordinated = true;
        refused.sent.refusal = why;
        refused.line = "league send: " + SendSummary(refused);
        log.Write(refused.line);
        refused.problems.push_back(refused.line);
        return refused;
      }
      key.emplace(OwnKey(gameDir, config));
      links = config.nodeList->Neighbours(config.address);
      epoch = config.nodeList->Find(config.address)->epoch;
    } else {
      for (const Peer& peer : config.peers) links.push_back(peer.address);
    }
    ExchangeResult result;
    SendCounts& counts = result.sent;
    counts.coordinated = config.HasCoordinator();
    if (links.empty()) {
      result.line = "league send: " + SendSummary(result);
      return result;
    }
    // A club change a killed node left half written is finished (or
    // dropped) first, as the door's start-up does, so that no club is sent
    // half saved.
    const std::string note = club::RecoveryNote(club::RecoverClubFiles(gameDir));
    if (!note.empty()) log.Write("league send: " + note);
    std::vector<ClubStanding> clubs;
    {
      // No node's save is half way through the clubs while they are read.
      club::ClubReadLock still(gameDir);
      clubs = ReadLocalStandings(gameDir);
    }
    SendPlan plan = PlanSend(std::move(clubs));

    // The number is kept before any packet goes out, so that no two sends
    // ever use the same one. A board from before LEAGUE.SEQ kept the number
    // of its last send in LEAGUE.DAT.
    int64_t tableSent = 0;
    if (LastSendNumber(gameDir) == 0) {
      LeagueStoreRead read = ReadLeagueStore(gameDir);
      if (!read.note.empty()) log.Write("league send: " + read.note);
      tableSent = read.store.sentSequence;
    }
    SendNumber number = TakeSendNumber(gameDir, tableSent, now);
    if (!number.note.empty()) log.Write("league send: " + number.note);

    // In a league with a coordinator only the clubs changed since the last
    // send go out, but for a whole send now and then, whenever a board
    // asked for one, and when the changes are most of the clubs anyway.
    std::vector<ClubStanding> sentAll;
    for (const auto& part : plan.parts) sentAll.insert(sentAll.end(), part.begin(), part.end());
    std::optional<SentSnapshot> last = key ? ReadSentSnapshot(gameDir) : std::nullopt;
    std::error_code error;
    const bool asked = key && std::filesystem::exists(gameDir / kWholeAskedFile, error);
    bool whole = !key || !last || last->epoch != epoch || last->sends + 1 >= kWholeEvery || asked;
    if (!whole) {
      std::vector<ClubStanding> changed = ChangedClubs(last->clubs, sentAll);
      if (changed.size() * 2 > sentAll.size() && sentAll.size() >= 40) {
        whole = true;
      } else {
        plan.parts.clear();
        for (size_t first = 0; first < changed.size() || plan.parts.empty();
             first += kMaxPacketClubs) {
          const size_t end = std::min(changed.size(), first + kMaxPacketClubs);
          plan.parts.emplace_back(changed.begin() + first, changed.begin() + end);
          if (end == changed.size()) break;
        }
      }
    }

    StandingsPacket packet;
    packet.version = key ? 2 : 1;
    packet.league = config.league;
    if (config.nodeList) packet.leagueId = config.nodeList->leagueId;
    packet.from = config.address;
    packet.epoch = epoch;
    packet.board = config.board;
    packet.sequence = number.sequence;
    packet.parts = static_cast<int>(plan.parts.size());
    packet.time = now;
    packet.changes = !whole;
    packet.base = whole ? 0 : last->base;
    size_t sentClubs = 0;
    for (const auto& part : plan.parts) sentClubs += part.size();
    Spread spread;
    if (key) {
      // One signed packet for every link: a hub passes the same bytes on.
      for (size_t part = 0; part < plan.parts.size(); ++part) {
        packet.part = static_cast<int>(part + 1);
        packet.clubs = plan.parts[part];
        const std::string bytes = EncodeSignedPacket(packet, *key);
        SendToEach(
            config, links,
            [&](const FtnAddress& link) {
              return StandingsFileName(config.league, config.address, packet.sequence,
                                       packet.part, link, packet.changes);
            },
            bytes, mailerPatience,
            [&](const FtnAddress& link) {
              return OlderStandings(config.league, config.address, link, !packet.changes,
                                    packet.sequence);
            },
            spread);
      }
    } else {
      for (const FtnAddress& link : links) {
        packet.to = link;
        for (size_t part = 0; part < plan.parts.size(); ++part) {
          packet.part = static_cast<int>(part + 1);
          packet.clubs = plan.parts[part];
          const size_t failed = spread.failures.size();
          SendToEach(
              config, {link}, [&](const FtnAddress&) { return PacketFileName(packet); },
              EncodePacket(packet), mailerPatience, {}, spread);
          if (spread.failures.size() > failed) break;
        }
      }
    }
    if (key) {
      WriteSentSnapshot(gameDir, {packet.sequence, epoch, whole ? 0 : last->sends + 1, sentAll});
      if (asked && whole) std::filesystem::remove(gameDir / kWholeAskedFile, error);
      try {
        SendDoorNoticeWhenDue(gameDir, config, *key, whole, now, mailerPatience);
      } catch (const std::runtime_error& error) {
        spread.failures.push_back(std::string("door notice: ") + error.what());
      }
    }
    // The parcels go after the standings are sent and noted: a failure of
    // theirs leaves the standings' send as it is.
    if (parcels) SendParcels(gameDir, config, *parcels, whole, packet.sequence, now,
                             mailerPatience, spread);
    counts.anyPeer = true;
    counts.sentTo = spread.reached;
    counts.sequence = packet.sequence;
    counts.clubs = sentClubs;
    counts.parts = plan.parts.size();
    counts.changedOf = whole ? 0 : sentAll.size();
    for (const std::string& failure : spread.failures) {
      log.Write("league send: " + failure);
      result.problems.push_back(failure);
      counts.failures.push_back(failure.substr(failure.find(": ") + 2));
    }
    if (!plan.leftOut.empty()) {
      counts.leftOut = "left out " + Plural(plan.leftOut.size(), "club", "clubs") +
                       ", the least winning, past the limit of " +
                       std::to_string(kMaxSentClubs) + " a board (the first: " +
                       door::ShownName(plan.leftOut.front().owner, door::ShownOn::kLogText) + ")";
      result.problems.push_back(counts.leftOut);
    }
    result.ok = counts.failures.empty();
    result.line = "league send: " + SendSummary(result);
    log.Write(result.line);
    return result;
  } catch (const std::exception& error) {
    return Failed("league send", SendSummary, error.what(), log);
  }
}

namespace {

// One receive's work over the inbound.
class Receiver {
 public:
  Receiver(const std::filesystem::path& gameDir, InterBbsConfig config, door::DoorLog& log,
           ParcelHandler* parcels, int64_t now)
      : gameDir_(gameDir), config_(std::move(config)), log_(log), parcels_(parcels),
        now_(now != 0 ? now : ::time(nullptr)) {}

  ExchangeResult Run() {
    LeagueLock lock(gameDir_);
    LeagueStoreRead read = ReadLeagueStore(gameDir_);
    if (!read.note.empty()) log_.Write("league receive: " + read.note);
    store_ = std::move(read.store);

    std::vector<std::filesystem::path> names = InboundPackets();
    // Node lists first: a newer list may name a board whose standings came
    // in the same mail. Every other file is read once, after them, one at
    // a time: a receive holds no more than one inbound file at once.
    std::vector<std::filesystem::path> rest;
    std::vector<std::pair<std::filesystem::path, NodeList>> lists;
    for (const std::filesystem::path& name : names) {
      if (!OpensAsNodeList(name)) {
        rest.push_back(name);
        continue;
      }
      PacketFile file = ReadPacketFile(name);
      if (!file.refusal.empty()) {
        sorting_.refused.emplace_back(name, file.refusal);
      } else if (std::optional<NodeList> list = CheckNodeList(name, file.bytes)) {
        lists.emplace_back(name, std::move(*list));
      }
    }
    TakeNewestNodeList(lists);
    std::vector<Taken> candidates;
    for (const std::filesystem::path& name : rest) {
      PacketFile file = ReadPacketFile(name);
      if (!file.refusal.empty()) {
        sorting_.refused.emplace_back(name, file.refusal);
        continue;
      }
      const std::string& bytes = file.bytes;
      if (LooksLikeJoinRequest(bytes)) {
        TakeJoinRequest(name, bytes);
        continue;
      }
      if (LooksLikeSnapshotRequest(bytes)) {
        TakeSnapshotRequest(name, bytes);
        continue;
      }
      if (LooksLikeDoorNotice(bytes)) {
        TakeDoorNotice(name, bytes);
        continue;
      }
      if (LooksLikeParcel(bytes)) {
        TakeParcel(name, bytes);
        continue;
      }
      // The header alone: the clubs of a packet taken are read when they
      // are taken, one packet at a time.
      PacketRead packet = DecodePacket(bytes, false);
      if (packet.packet && !SameLeague(packet.packet->league, config_.league)) {
        // Another league's door shares this mailer: its packet is its own.
        otherLeagues_.emplace_back(name, "for the league '" + ShownLeague(packet.packet->league) +
                                             "', not '" + ShownLeague(config_.league) + "'");
        continue;
      }
      std::string why = packet.packet ? Unfit(*packet.packet, bytes, packet) : packet.refusal;
      if (why == kHeld) continue;
      if (!why.empty()) {
        sorting_.refused.emplace_back(name, why);
      } else {
        candidates.push_back({name, std::move(*packet.packet), 0, {}});
        candidates.back().clubs = packet.clubCount;
      }
    }
    SortStandings(candidates);
    if (parcels_) {
      for (const std::string& note : parcels_->AfterReceive(config_)) {
        log_.Write("league receive: " + note);
      }
    }
    return Finish();
  }

 private:
  static constexpr const char* kHeld = "held";

  // True when the file's first line is a node list's (it is read whole and
  // checked first); a file that cannot be read is read and refused later.
  static bool OpensAsNodeList(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    char head[64];
    struct stat info{};
    ssize_t n = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? ::read(fd, head, sizeof head) : -1;
    ::close(fd);
    return n > 0 && LooksLikeNodeList(std::string_view(head, static_cast<size_t>(n)));
  }

  // A packet already read once, to be passed on: its bytes as they came.
  static std::optional<std::string> ReadAgain(const std::filesystem::path& path) {
    PacketFile file = ReadPacketFile(path);
    if (!file.refusal.empty()) throw std::runtime_error(path.string() + " " + file.refusal);
    return std::move(file.bytes);
  }

  std::vector<std::filesystem::path> InboundPackets() {
    std::error_code error;
    std::filesystem::directory_iterator entries(config_.inbound, error);
    if (error) {
      throw std::runtime_error("cannot read the inbound " + config_.inbound.string() + ": " +
                               error.message());
    }
    std::vector<std::filesystem::path> names;
    for (auto entry = entries; entry != std::filesystem::directory_iterator();
         entry.increment(error)) {
      if (IsPacketName(entry->path().filename().string())) names.push_back(entry->path());
    }
    if (error) {
      throw std::runtime_error("cannot read the inbound " + config_.inbound.string() + ": " +
                               error.message());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  // The node list in `bytes` when it is the coordinator's and newer than
  // the one this board holds; otherwise it is sorted out here.
  std::optional<NodeList> CheckNodeList(const std::filesystem::path& name,
                                        const std::string& bytes) {
    NodeListRead read = DecodeNodeList(bytes);
    if (read.list && !SameLeague(read.list->league, config_.league)) {
      otherLeagues_.emplace_back(name, "a node list of the league '" +
                                           ShownLeague(read.list->league) + "', not '" +
                                           ShownLeague(config_.league) + "'");
      return std::nullopt;
    }
    std::string why = read.refusal;
    if (why.empty() && !config_.HasCoordinator()) {
      why = "a node list, but this board's league has no coordinator line";
    } else if (why.empty() && read.list->coordinator != *config_.coordinator) {
      why = "a node list from " + read.list->coordinator.Text() + ", not from the coordinator " +
            config_.coordinator->Text();
    } else if (why.empty()) {
      // From the coordinator's newest key this board took, along the
      // list's chain of key changes.
      ChainWalk walk = NodeListSignedFrom(bytes, read, TrustedKey());
      if (!walk.newest) {
        why = walk.refusal.starts_with("a node list") ? walk.refusal
                                                      : "a node list: " + walk.refusal;
      }
    }
    if (why.empty() && config_.nodeList &&
        read.list->leagueId != config_.nodeList->leagueId) {
      why = "a node list of the league identifier " + read.list->leagueId + ", not " +
            config_.nodeList->leagueId;
    }
    if (!why.empty()) {
      sorting_.refused.emplace_back(name, why);
      return std::nullopt;
    }
    if (config_.nodeList && read.list->version <= config_.nodeList->version) {
      sorting_.duplicates.emplace_back(
          name, "node list version " + std::to_string(read.list->version) +
                    (read.list->version == config_.nodeList->version ? " was taken before"
                                                                     : " is older than " +
                                                                           std::to_string(
                                                                               config_.nodeList
                                                                                   ->version)));
      return std::nullopt;
    }
    if (std::string behind = BehindMark(*read.list); !behind.empty()) {
      sorting_.refused.emplace_back(name, behind);
      return std::nullopt;
    }
    return std::move(read.list);
  }

  void ReadMark() {
    if (markRead_) return;
    markRead_ = true;
    try {
      mark_ = MarkFor(ReadNodeListMark(gameDir_), config_.coordinatorKey);
    } catch (const std::runtime_error& error) {
      markFault_ = error.what();
    }
  }

  // The coordinator key a list is checked from: the newest this board took.
  PublicKey TrustedKey() {
    ReadMark();
    return mark_ ? mark_->currentKey : config_.coordinatorKey;
  }

  // Why `offered` is behind this board's mark of the lists it took.
  std::string BehindMark(const NodeList& offered) {
    ReadMark();
    if (!markFault_.empty()) return markFault_;
    return NodeListBehindMark(mark_, config_.nodeList ? &*config_.nodeList : nullptr, offered,
                              now_);
  }

  void TakeNewestNodeList(std::vector<std::pair<std::filesystem::path, NodeList>>& lists) {
    if (lists.empty()) return;
    auto newest = std::max_element(lists.begin(), lists.end(), [](const auto& a, const auto& b) {
      return a.second.version < b.second.version;
    });
    for (auto it = lists.begin(); it != lists.end(); ++it) {
      if (it == newest) continue;
      const std::string version = std::to_string(it->second.version);
      sorting_.duplicates.emplace_back(
          it->first, it->second.version == newest->second.version
                         ? "node list version " + version +
                               " came twice, taken once in the same receive"
                         : "node list version " + version + " is older than " +
                               std::to_string(newest->second.version) +
                               ", taken in the same receive");
    }
    const std::optional<NodeList> before = config_.nodeList;
    NodeList list = std::move(newest->second);
    // Passed on down the tree; a board this one served that the list
    // removes is told too, since no other board would tell it.
    std::vector<FtnAddress> links = list.ForwardTo(config_.address, list.coordinator);
    if (before) {
      for (const FtnAddress& child : before->Neighbours(config_.address)) {
        if (list.Gone(child) && child != before->HubOf(config_.address)) links.push_back(child);
      }
    }
    std::optional<std::string> bytes = ReadAgain(newest->first);
    Forward(links, *bytes, [&](const FtnAddress& link) {
      return NodeListFileName(config_.league, list.coordinator, list.version, link);
    }, [&](const FtnAddress& link) {
      const std::string tail = "-" + DottedAddress(list.coordinator) + "-" + DottedAddress(link) +
                               "-" + LeagueTag(config_.league) + ".lgs";
      return std::function<bool(const std::string&)>(
          [tail](const std::string& n) { return n.starts_with("ln") && n.ends_with(tail); });
    });
    WriteNodeListFile(gameDir_, *bytes);
    const PublicKey trusted = TrustedKey();
    const PublicKey newestKey = CurrentCoordinatorKey(&list, trusted);
    WriteNodeListMark(gameDir_, MarkAfter(mark_, list, config_.coordinatorKey, newestKey));
    if (!(newestKey == trusted)) {
      std::string changed = "the coordinator's key changed to " + KeyShown(newestKey) +
                            ", each change signed by the key before it; " +
                            kInterBbsConfigFile + " may name it: coordinator = " +
                            list.coordinator.Text() + " " + newestKey.Text();
      log_.Write("league receive: " + changed);
      result_.problems.push_back(changed);
    }
    log_.Write("league receive: took the node list version " + std::to_string(list.version) +
               " from " + list.coordinator.Text() + ": " +
               Plural(list.nodes.size(), "board", "boards") +
               (list.gone.empty() ? "" : ", " + std::to_string(list.gone.size()) + " removed"));
    if (list.Gone(config_.address)) {
      std::string told = "this board was removed from the league by its coordinator";
      log_.Write("league receive: " + told);
      result_.problems.push_back(told);
    }
    nodeListTaken_ = list.version;
    UseNodeList(config_, std::move(list));
    taken_.push_back(newest->first);
    // Boards no longer listed leave the table (and so every W screen).
    std::vector<FtnAddress> unlisted;
    for (const BoardEntry& b : store_.boards) {
      if (!config_.nodeList->Find(b.address)) unlisted.push_back(b.address);
    }
    for (const FtnAddress& address : unlisted) store_.Remove(address);
    storeChanged_ = true;
    if (!unlisted.empty()) {
      log_.Write("league receive: dropped the standings of " +
                 Plural(unlisted.size(), "board", "boards") +
                 " the node list no longer names");
    }
  }

  // True, and the file left in the inbound for its own league's door, when
  // `league` is another league than this board's.
  bool LeftForOtherLeague(const std::filesystem::path& name, const std::string& what,
                          const std::string& league) {
    if (SameLeague(league, config_.league)) return false;
    otherLeagues_.emplace_back(name, what + " for the league '" + ShownLeague(league) +
                                         "', not '" + ShownLeague(config_.league) + "'");
    return true;
  }

  void TakeJoinRequest(const std::filesystem::path& name, const std::string& bytes) {
    JoinRequestRead read = DecodeJoinRequest(bytes);
    if (read.request && LeftForOtherLeague(name, "a join request", read.request->league)) return;
    if (!read.request) return sorting_.refused.emplace_back(name, read.refusal), void();
    const JoinRequest& r = *read.request;
    if (!config_.HasCoordinator()) {
      return sorting_.refused.emplace_back(
                 name, "a join request, but this board's league has no coordinator line"),
             void();
    }
    if (!config_.IsCoordinator() && !config_.Listed()) {
      // A hub whose own join is not through yet: the request waits in the
      // inbound, as many as LEAGUE.REQ would hold and no older, and goes
      // on at the first receive after the hub is listed.
      const bool tooOld = r.time < now_ - kJoinRequestDays * 86400;
      if (tooOld || joinsWaiting_ >= kMaxJoinRequests) {
        return sorting_.refused.emplace_back(
                   name, "a join request from " + r.from.Text() +
                             ", which this board cannot pass on before it is in the node list, " +
                             (tooOld ? "and older than " + std::to_string(kJoinRequestDays) + " days"
                                     : "and " + std::to_string(kMaxJoinRequests) +
                                           " wait already")),
               void();
      }
      ++joinsWaiting_;
      return sorting_.held.emplace_back(
                 name, "a join request from " + r.from.Text() +
                           ", waiting until this board is in the node list to pass it on"),
             void();
    }
    if (!joins_) {
      joins_ = LoadJoinRequests(gameDir_, now_);
      if (!joins_->note.empty()) {
        log_.Write("league receive: " + joins_->note);
        result_.problems.push_back(joins_->note);
      }
    }
    JoinAdmission admitted = AdmitJoinRequest(
        *joins_, r, config_.nodeList ? &*config_.nodeList : nullptr, config_.address, now_);
    if (admitted.kind == JoinAdmission::kRefused) {
      return sorting_.refused.emplace_back(name, admitted.why), void();
    }
    if (admitted.kind == JoinAdmission::kDuplicate) {
      return sorting_.duplicates.emplace_back(name, admitted.why), void();
    }
    if (!config_.IsCoordinator()) {
      // Up the hubs to the coordinator, and nowhere else, even when it names
      // a listed board.
      Forward({config_.nodeList->HubOf(config_.address)}, bytes,
              [&](const FtnAddress& link) {
                return JoinFileName(config_.league, r.from, r.time, link);
              }, {});
      log_.Write("league receive: passed on the join request of " + r.from.Text() + " '" +
                 ShownLeague(r.board) + "'");
      taken_.push_back(name);
      return;
    }
    std::string line = JoinRequestNote(config_, r);
    log_.Write("league receive: " + line);
    result_.problems.push_back(line);
    taken_.push_back(name);
  }

  void TakeSnapshotRequest(const std::filesystem::path& name, const std::string& bytes) {
    SnapshotRequestRead read = DecodeSnapshotRequest(bytes);
    std::string why = read.refusal;
    const Peer* asking = read.request ? config_.FindPeer(read.request->from) : nullptr;
    if (why.empty() && !config_.nodeList) {
      why = "a snapshot request, but this board has no node list";
    } else if (why.empty() && read.request->leagueId != config_.nodeList->leagueId) {
      why = "a snapshot request of the league identifier " + read.request->leagueId;
    } else if (why.empty() && !asking) {
      why = "a snapshot request from " + read.request->from.Text() +
            ", which the node list does not name";
    } else if (why.empty() &&
               !Verify(std::string_view(bytes).substr(0, read.signedLength), read.signature,
                       asking->key)) {
      why = "a snapshot request whose signature is not " + read.request->from.Text() +
            "'s: forged, or changed on the way";
    }
    if (!why.empty()) return sorting_.refused.emplace_back(name, why), void();
    const SnapshotRequest& r = *read.request;
    if (!Passes().First(r.from, r.asked)) {
      return sorting_.duplicates.emplace_back(name, "a snapshot request of " + r.from.Text() +
                                                        " for " + r.asked.Text() +
                                                        ", one of which went on today"),
             void();
    }
    if (r.asked == config_.address) {
      WriteFileWhole(gameDir_ / kWholeAskedFile, r.from.Text() + "\n");
      log_.Write("league receive: " + r.from.Text() +
                 " asked for this board's whole standings: the next send is whole");
    } else if (std::optional<FtnAddress> hop = config_.nodeList->NextHop(config_.address, r.asked)) {
      Forward({*hop}, bytes, [&](const FtnAddress& link) {
        return AskFileName(config_.league, r.from, r.asked, r.time, link);
      }, {});
    }
    taken_.push_back(name);
  }

  // A board's door notice: up the hubs to the coordinator, which keeps it.
  void TakeDoorNotice(const std::filesystem::path& name, const std::string& bytes) {
    DoorNoticeRead read = DecodeDoorNotice(bytes);
    std::string why = read.refusal;
    const Peer* board = read.notice ? config_.FindPeer(read.notice->from) : nullptr;
    if (why.empty() && !config_.nodeList) {
      why = "a door notice, but this board has no node list";
    } else if (why.empty() && read.notice->leagueId != config_.nodeList->leagueId) {
      why = "a door notice of the league identifier " + read.notice->leagueId;
    } else if (why.empty() && !board) {
      why = "a door notice from " + read.notice->from.Text() +
            ", which the node list does not name";
    } else if (why.empty() &&
               !Verify(std::string_view(bytes).substr(0, read.signedLength), read.signature,
                       board->key)) {
      why = "a door notice whose signature is not " + read.notice->from.Text() +
            "'s: forged, or changed on the way";
    }
    if (!why.empty()) return sorting_.refused.emplace_back(name, why), void();
    const DoorNotice& n = *read.notice;
    if (config_.IsCoordinator()) {
      notices_.push_back(n);
    } else {
      const FtnAddress up = config_.nodeList->HubOf(config_.address);
      Forward({up}, bytes, [&](const FtnAddress& link) {
        return DoorNoticeFileName(config_.league, n.from, n.time, link);
      }, [&](const FtnAddress& link) { return OlderDoorNotice(config_.league, n.from, link); });
    }
    taken_.push_back(name);
  }

  // A parcel: passed on along the tree, then offered to the handler when
  // it is for this board.
  void TakeParcel(const std::filesystem::path& name, const std::string& bytes) {
    ParcelRead read = DecodeParcel(bytes);
    if (read.parcel && LeftForOtherLeague(name, "a parcel", read.parcel->league)) return;
    if (std::string why = ParcelFault(config_, bytes, read); !why.empty()) {
      return sorting_.refused.emplace_back(name, why), void();
    }
    const Parcel& p = *read.parcel;
    if (std::string why = ParcelWaits(config_, p); !why.empty()) {
      held_.push_back(p.from.Text() + ": " + why);
      return;
    }
    Forward(ParcelLinks(config_, p), bytes,
            [&](const FtnAddress& link) { return ParcelFileName(p, link); }, {});
    if (!ParcelIsForThisBoard(config_, p)) {
      taken_.push_back(name);
      return;
    }
    if (!parcels_) {
      return sorting_.refused.emplace_back(name, "a parcel, which this command does not take"),
             void();
    }
    ParcelTaking taking = parcels_->Take(config_, p);
    if (taking.kind == ParcelTaking::kRefused) {
      sorting_.refused.emplace_back(name, taking.note);
    } else if (taking.kind == ParcelTaking::kDuplicate) {
      sorting_.duplicates.emplace_back(name, taking.note);
    } else {
      log_.Write("league receive: took " + ShownFileName(name) + " from " + p.from.Text() + ": " +
                 taking.note);
      ++parcelsTaken_;
      taken_.push_back(name);
    }
  }

  // Asks `origin` (once a receive) for its whole standings.
  void AskForWhole(const FtnAddress& origin) {
    if (std::find(asked_.begin(), asked_.end(), origin) != asked_.end()) return;
    asked_.push_back(origin);
    if (!Passes().First(config_.address, origin)) return;  // asked today already
    std::optional<FtnAddress> hop = config_.nodeList->NextHop(config_.address, origin);
    if (!hop) return;
    SigningKey key = OwnKey(gameDir_, config_);
    const int64_t now = ::time(nullptr);
    SnapshotRequest r{config_.nodeList->leagueId, config_.address, origin, now};
    Forward({*hop}, EncodeSnapshotRequest(r, key), [&](const FtnAddress& link) {
      return AskFileName(config_.league, r.from, r.asked, r.time, link);
    }, {});
  }

  // Why a standings packet is not for this board ("" when it is fit to
  // sort by sequence, kHeld when it waits in the inbound).
  std::string Unfit(const StandingsPacket& p, const std::string& bytes, const PacketRead& read) {
    if (p.version == 1) {
      if (config_.HasCoordinator()) {
        return "a packet of the first form (a league of peer lines) in a league with a "
               "coordinator";
      }
      if (!config_.FindPeer(p.from)) return "from " + p.from.Text() + ", which no peer line names";
      if (p.to != config_.address) {
        return "addressed to " + p.to.Text() + ", not to this board (" +
               config_.address.Text() + ")";
      }
      return {};
    }
    if (!config_.HasCoordinator()) {
      return "a signed packet, but this board's league has no coordinator line";
    }
    if (!config_.nodeList) return Hold(p, "no node list from the coordinator yet");
    if (p.leagueId != config_.nodeList->leagueId) {
      return "of the league identifier " + p.leagueId + ", not " + config_.nodeList->leagueId;
    }
    if (config_.nodeList->Gone(p.from)) {
      return "from " + p.from.Text() + ", which the coordinator removed from the league";
    }
    const Peer* peer = config_.FindPeer(p.from);
    if (!peer) {
      if (p.from == config_.address) return "this board's own, come back";
      return "from " + p.from.Text() + ", which the node list does not name";
    }
    if (!SignedBy(bytes, read, peer->key)) {
      return "its signature is not " + p.from.Text() + "'s: forged, or changed on the way";
    }
    if (p.epoch < peer->epoch) {
      return "of the epoch " + std::to_string(p.epoch) + ", before the node list's " +
             std::to_string(peer->epoch) + " for " + p.from.Text();
    }
    if (p.epoch > peer->epoch) {
      return Hold(p, "of the epoch " + std::to_string(p.epoch) + ", after the node list's " +
                         std::to_string(peer->epoch) + ": waiting for a newer node list");
    }
    return {};
  }

  // Reads the parts of a send sorted for taking again, one at a time, and
  // hands every club to `visit` but those whose figures cannot be: each of
  // those is named in the log (the first few of a send), the rest of the
  // send taken as it is. "" when every part was read, or why the send can
  // no longer be taken (a part changed in the inbound since it was sorted).
  std::string ReadTakenClubs(const Taken& t,
                             const std::function<void(const ClubStanding&)>& visit) {
    constexpr size_t kNamed = 10;
    size_t out = 0;
    for (size_t k = 0; k < t.parts.size(); ++k) {
      PacketFile file = ReadPacketFile(t.parts[k]);
      PacketRead read = file.refusal.empty() ? DecodePacket(file.bytes) : PacketRead{};
      const StandingsPacket* p = read.packet ? &*read.packet : nullptr;
      const Peer* peer = config_.FindPeer(t.packet.from);
      if (!p || p->version != t.packet.version || p->from != t.packet.from ||
          p->sequence != t.packet.sequence || p->part != static_cast<int>(k + 1) ||
          p->parts != t.packet.parts || p->changes != t.packet.changes ||
          p->base != t.packet.base || p->epoch != t.packet.epoch || !peer ||
          (p->version == 2 && !SignedBy(file.bytes, read, peer->key))) {
        const std::string why = !file.refusal.empty() ? file.refusal
                                : !p                  ? read.refusal
                                                      : "it changed in the inbound while it was taken";
        return "part " + std::to_string(k + 1) + " of sequence " +
               std::to_string(t.packet.sequence) + " from " + t.packet.from.Text() + " (" +
               ShownFileName(t.parts[k]) + "): " + why;
      }
      for (const ClubStanding& club : p->clubs) {
        const std::string why = ImpossibleFigures(club);
        if (why.empty()) {
          visit(club);
        } else if (++out <= kNamed) {
          std::string problem = "refused the club line of '" +
                                door::ShownName(club.owner, door::ShownOn::kLogText) + "' in " +
                                ShownFileName(t.parts[k]) + " from " + t.packet.from.Text() +
                                ": " + why;
          log_.Write("league receive: " + problem);
          result_.problems.push_back(problem);
        }
      }
    }
    if (out > kNamed) {
      std::string problem = "refused " + std::to_string(out - kNamed) +
                            " more club lines of sequence " + std::to_string(t.packet.sequence) +
                            " from " + t.packet.from.Text() + " whose figures cannot be";
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
    }
    return {};
  }

  // A whole send in place of the board's standings, its clubs written to
  // the new board file as they are read. "" or why it is refused.
  std::string TakeWhole(const Taken& t) {
    const StandingsPacket& p = t.packet;
    BoardStandings header;
    header.address = p.from;
    header.board = config_.FindPeer(p.from)->board;
    header.sequence = p.sequence;
    header.epoch = p.version == 2 ? p.epoch : 0;
    header.time = p.time;
    BoardWriter writer = store_.BeginReplace(std::move(header));
    std::string why = ReadTakenClubs(t, [&](const ClubStanding& club) { writer.Add(club); });
    if (!why.empty()) return why;  // the writer's file goes with it
    writer.Commit();
    storeChanged_ = true;
    return {};
  }

  // A send of changes merged with the board's file into a new one: a club
  // of the same owner replaced where it stands, a new one added at the end;
  // only the changes are held meanwhile. Refused when the board would have
  // more clubs than a board may send, and its whole standings asked for.
  std::string TakeChanges(const Taken& t, const BoardEntry& entry) {
    const StandingsPacket& p = t.packet;
    std::vector<ClubStanding> changes;
    std::unordered_map<std::string, size_t> at;
    std::string why = ReadTakenClubs(t, [&](const ClubStanding& club) {
      auto [it, fresh] = at.try_emplace(club.owner, changes.size());
      if (fresh) {
        changes.push_back(club);
      } else {
        changes[it->second] = club;
      }
    });
    if (!why.empty()) return why;
    const BoardEntry old = entry;
    BoardStandings header;
    header.address = old.address;
    header.board = old.board;
    header.sequence = p.sequence;
    header.epoch = p.epoch;
    header.time = p.time;
    BoardWriter writer = store_.BeginReplace(std::move(header));
    std::vector<bool> used(changes.size(), false);
    size_t total = 0;
    store_.ForEachClub(old, [&](const ClubStanding& club) {
      auto it = at.find(club.owner);
      const bool changed = it != at.end() && !used[it->second];
      if (changed) used[it->second] = true;
      if (++total <= kMaxSentClubs) writer.Add(changed ? changes[it->second] : club);
    });
    for (size_t k = 0; k < changes.size(); ++k) {
      if (!used[k] && ++total <= kMaxSentClubs) writer.Add(changes[k]);
    }
    if (total > kMaxSentClubs) {
      AskForWhole(p.from);
      return "changes of sequence " + std::to_string(p.sequence) + " from " + p.from.Text() +
             " that would give it " + std::to_string(total) + " clubs, more than the " +
             std::to_string(kMaxSentClubs) + " of a board: asked for its whole standings";
    }
    writer.Commit();
    storeChanged_ = true;
    return {};
  }

  std::string Hold(const StandingsPacket& p, const std::string& why) {
    held_.push_back(p.from.Text() + " " + why);
    return kHeld;
  }

  void SortStandings(std::vector<Taken>& candidates) {
    // In each board's order of sequence numbers, whatever order they came in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Taken& a, const Taken& b) {
      if (a.packet.from != b.packet.from) return a.packet.from < b.packet.from;
      if (a.packet.sequence != b.packet.sequence) return a.packet.sequence < b.packet.sequence;
      return a.packet.part < b.packet.part;
    });
    for (size_t k = 0; k < candidates.size();) {
      size_t end = k;
      while (end < candidates.size() && candidates[end].packet.from == candidates[k].packet.from) {
        ++end;
      }
      std::vector<Taken> board(std::make_move_iterator(candidates.begin() + k),
                               std::make_move_iterator(candidates.begin() + end));
      const BoardEntry* old = store_.Entry(board[0].packet.from);
      // A board the coordinator moved to a new epoch starts afresh.
      int64_t last = old ? old->sequence : 0;
      if (old && board[0].packet.version == 2 && old->epoch != board[0].packet.epoch) last = 0;
      SortBoardPackets(board, last, sorting_);
      k = end;
    }
  }

  void Forward(const std::vector<FtnAddress>& links, std::string_view bytes,
               const std::function<std::string(const FtnAddress&)>& name,
               const std::function<std::function<bool(const std::string&)>(const FtnAddress&)>&
                   replaces) {
    Spread spread;
    SendToEach(config_, links, name, bytes, std::chrono::seconds(30), replaces, spread);
    if (!spread.failures.empty()) {
      // Taken here but not passed on: the command fails and the file stays
      // in the inbound, to be passed on by the next receive.
      std::string failure = "could not pass on: " + spread.failures.front();
      throw std::runtime_error(failure);
    }
  }

  // The day's snapshot requests passed on, read once a receive.
  SnapshotPasses& Passes() {
    if (!passes_) passes_.emplace(gameDir_, ::time(nullptr));
    return *passes_;
  }

  ExchangeResult Finish() {
    for (Taken& t : sorting_.taken) {
      StandingsPacket& p = t.packet;
      if (p.version == 2) {
        // Passed on unchanged before the table is written: a crash between
        // the two passes it on again, and the next board takes the copy as
        // a duplicate.
        std::optional<std::string> bytes = ReadAgain(t.path);
        Forward(config_.nodeList->ForwardTo(config_.address, p.from), *bytes,
                [&](const FtnAddress& link) {
                  return StandingsFileName(config_.league, p.from, p.sequence, p.part, link,
                                           p.changes);
                },
                [&](const FtnAddress& link) {
                  return OlderStandings(config_.league, p.from, link, !p.changes, p.sequence);
                });
      }
      if (p.part != 1) continue;  // the later parts come with the first
      std::string why;
      if (p.changes) {
        // The old standings come from the board's file only when the
        // changes follow them.
        const BoardEntry* entry = store_.Entry(p.from);
        if (entry && entry->epoch == p.epoch && entry->sequence == p.base) {
          why = TakeChanges(t, *entry);
        } else {
          // Changes of a send this board never had: its standings stay as
          // they were until the whole ones come.
          log_.Write("league receive: the changes of sequence " + std::to_string(p.sequence) +
                     " from " + p.from.Text() + " follow sequence " + std::to_string(p.base) +
                     ", which this board does not hold: asked for its whole standings");
          AskForWhole(p.from);
        }
      } else {
        why = TakeWhole(t);
      }
      if (!why.empty()) {
        t.refused = true;
        sorting_.refused.emplace_back(t.path, why);
      }
    }

    // The table and the join requests are on the disk before a taken file
    // is removed.
    if (storeChanged_) WriteLeagueStore(gameDir_, store_);
    if (joins_) SaveJoinRequests(gameDir_, *joins_);
    if (!notices_.empty()) RecordDoorNotices(gameDir_, notices_, *config_.nodeList);
    if (passes_) passes_->Save();
    ReceiveCounts& counts = result_.received;
    auto remove = [&](const std::filesystem::path& path, const std::string& what) {
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
      std::string problem = what + " " + ShownFileName(path) + " could not be removed: " +
                            std::strerror(errno);
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
      result_.ok = false;
    };
    for (const Taken& t : sorting_.taken) {
      if (t.refused) continue;
      ++counts.packets;
      if (t.packet.part == 1) {
        log_.Write("league receive: took " + ShownFileName(t.path) + " from " +
                   t.packet.from.Text() + ", sequence " + std::to_string(t.packet.sequence) +
                   ", " + std::to_string(t.clubs) + " clubs" +
                   (t.packet.parts > 1 ? " in " + std::to_string(t.packet.parts) + " parts" : ""));
        const std::string from = t.packet.from.Text();
        if (std::find(counts.takenFrom.begin(), counts.takenFrom.end(), from) ==
            counts.takenFrom.end()) {
          counts.takenFrom.push_back(from);
        }
      }
      remove(t.path, "the taken packet");
    }
    for (const std::filesystem::path& path : taken_) remove(path, "the taken file");
    for (const auto& [path, why] : sorting_.duplicates) {
      log_.Write("league receive: removed the duplicate " + ShownFileName(path) + ": " + why);
      remove(path, "the duplicate");
    }
    for (const auto& [path, why] : sorting_.held) {
      std::string problem = "held " + ShownFileName(path) + " in the inbound: " + why;
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
    }
    for (const std::string& why : held_) {
      std::string problem = "held a packet from " + why;
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
    }
    for (const auto& [path, why] : otherLeagues_) {
      std::string problem = "left " + ShownFileName(path) + " in the inbound: " + why;
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
    }
    for (const auto& [path, why] : sorting_.refused) {
      std::string where;
      if (!MoveToBad(config_.inbound, path, where)) ++counts.unmoved;
      std::string problem = "refused " + ShownFileName(path) + ": " + why + where;
      log_.Write("league receive: " + problem);
      result_.problems.push_back(problem);
    }
    // The removals and moves out of the inbound last through a power cut.
    records::SyncDirectory(config_.inbound);
    counts.nodeList = nodeListTaken_;
    counts.parcels = parcelsTaken_;
    counts.duplicates = sorting_.duplicates.size();
    counts.held = sorting_.held.size() + held_.size();
    counts.otherLeagues = otherLeagues_.size();
    counts.refused = sorting_.refused.size();
    counts.badFolder = config_.inbound / kBadFolder;
    if (counts.unmoved > 0) result_.ok = false;
    result_.line = "league receive: " + ReceiveSummary(result_);
    return std::move(result_);
  }

  std::filesystem::path gameDir_;
  InterBbsConfig config_;
  door::DoorLog& log_;
  ParcelHandler* parcels_;
  int64_t now_;
  size_t parcelsTaken_ = 0;
  LeagueStore store_;
  bool storeChanged_ = false;
  Sorting sorting_;
  std::vector<std::pair<std::filesystem::path, std::string>> otherLeagues_;
  std::vector<std::string> held_;
  size_t joinsWaiting_ = 0;  // join requests left in the inbound this receive
  std::vector<std::filesystem::path> taken_;  // node lists and requests
  std::vector<FtnAddress> asked_;
  std::optional<HeldJoinRequests> joins_;  // read at the first request
  std::vector<DoorNotice> notices_;        // on the coordinator
  bool markRead_ = false;                  // at the first node list
  std::optional<NodeListMark> mark_;
  std::string markFault_;
  std::optional<SnapshotPasses> passes_;
  int64_t nodeListTaken_ = 0;
  ExchangeResult result_;
};

}  // namespace

ExchangeResult ReceiveStandings(const std::filesystem::path& gameDir,
                                const InterBbsConfig& config, door::DoorLog& log,
                                ParcelHandler* parcels, int64_t now) {
  try {
    return Receiver(gameDir, config, log, parcels, now).Run();
  } catch (const std::exception& error) {
    return Failed("league receive", ReceiveSummary, error.what(), log);
  }
}

}  // namespace interbbs
