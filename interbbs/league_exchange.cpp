// Sending and receiving standings.
#include "interbbs/league_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>

#include "club/club_files.h"
#include "door/door_log.h"
#include "door/shown_name.h"
#include "door/text.h"
#include "interbbs/bso_outbound.h"
#include "interbbs/league_store.h"
#include "interbbs/local_standings.h"
#include "interbbs/standings_packet.h"

namespace interbbs {

namespace {

std::string DottedAddress(const FtnAddress& a) {
  return std::to_string(a.zone) + "." + std::to_string(a.net) + "." + std::to_string(a.node);
}

// lg<sequence>-<from>-<to>.lgs: one name per sender, send and peer, so that
// packets of several boards never meet under one name in an inbound.
std::string PacketFileName(const StandingsPacket& p) {
  return "lg" + std::to_string(p.sequence) + "-" + DottedAddress(p.from) + "-" +
         DottedAddress(p.to) + kPacketEnding;
}

bool IsPacketName(std::string name) {
  door::LowerInPlace(name);
  return name.size() > std::string_view(kPacketEnding).size() && name.ends_with(kPacketEnding);
}

// The clubs a packet takes: all of them, or the most winning ones when
// there are more than a packet may hold.
std::vector<ClubStanding> ClubsToSend(std::vector<ClubStanding> clubs) {
  if (clubs.size() > kMaxPacketClubs) {
    std::stable_sort(clubs.begin(), clubs.end(),
                     [](const ClubStanding& a, const ClubStanding& b) { return a.wins > b.wins; });
    clubs.resize(kMaxPacketClubs);
  }
  return clubs;
}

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
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    file.refusal = std::string("cannot be read: ") + std::strerror(errno);
    return file;
  }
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
      if (file.bytes.size() > kMaxPacketBytes) {
        file.refusal = "too large: more than " + std::to_string(kMaxPacketBytes) + " bytes";
        break;
      }
    }
  }
  ::close(fd);
  return file;
}

// Why this board does not take the packet, or "".
std::string Misaddressed(const StandingsPacket& p, const InterBbsConfig& config) {
  if (p.league != config.league) {
    return "for the league '" + door::ShownName(p.league, door::ShownOn::kLogText) + "', not '" +
           door::ShownName(config.league, door::ShownOn::kLogText) + "'";
  }
  if (!config.FindPeer(p.from)) return "from " + p.from.Text() + ", which no peer line names";
  if (p.to != config.address) {
    return "addressed to " + p.to.Text() + ", not to this board (" + config.address.Text() + ")";
  }
  return {};
}

// A file name found in the inbound, as the log and standard error show it.
std::string ShownFileName(const std::filesystem::path& path) {
  return door::ShownName(path.filename().string(), door::ShownOn::kLogText);
}

// Moves a refused file into bad/ under a name not yet taken there. bad/ is
// opened without following a symbolic link and the file is moved relative
// to that open folder, so nothing is moved outside the inbound even when
// bad/ is swapped for a link meanwhile.
std::string MoveToBad(const std::filesystem::path& inbound, const std::filesystem::path& file) {
  const std::filesystem::path bad = inbound / kBadFolder;
  ::mkdir(bad.c_str(), 0755);
  int folder = ::open(bad.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (folder < 0) {
    const int cause = errno;
    struct stat info{};
    const bool link = ::lstat(bad.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    return std::string("; it could not be moved to ") + kBadFolder + "/: " +
           (link ? "it is a symbolic link, which the receiver never follows"
                 : std::strerror(cause));
  }
  const std::string name = file.filename().string();
  std::string target = name;
  struct stat info{};
  for (int n = 1; ::fstatat(folder, target.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0; ++n) {
    target = name + "." + std::to_string(n);
  }
  const int moved = ::renameat(AT_FDCWD, file.c_str(), folder, target.c_str());
  const int cause = errno;
  ::close(folder);
  if (moved != 0) {
    return std::string("; it could not be moved to ") + kBadFolder + "/: " + std::strerror(cause);
  }
  return std::string("; moved to ") + kBadFolder + "/" +
         door::ShownName(target, door::ShownOn::kLogText);
}

struct Taken {
  std::filesystem::path path;
  StandingsPacket packet;
};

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

}  // namespace

std::string SendSummary(const ExchangeResult& send) {
  if (!send.failure.empty()) return "FAILED: " + send.failure;
  const SendCounts& n = send.sent;
  if (!n.anyPeer) return "no peer lines, nothing sent";
  std::string text = "sequence " + std::to_string(n.sequence) + ", " +
                     std::to_string(n.clubs) + " clubs";
  text += n.sentTo.empty() ? ", sent to no board" : ", for " + Joined(n.sentTo, ", ");
  if (!n.failures.empty()) text += "; FAILED: " + Joined(n.failures, "; ");
  return text;
}

std::string ReceiveSummary(const ExchangeResult& receive) {
  if (!receive.failure.empty()) return "FAILED: " + receive.failure;
  const ReceiveCounts& n = receive.received;
  const size_t taken = n.takenFrom.size();
  std::string text = std::to_string(taken) + " packet" + (taken == 1 ? "" : "s") + " taken";
  if (taken > 0) text += " (" + Joined(n.takenFrom, ", ") + ")";
  if (n.refused > 0) {
    text += ", " + std::to_string(n.refused) + " refused and moved to " + n.badFolder.string() +
            " (reasons in the door log)";
  }
  return text;
}

ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience) {
  try {
    LeagueLock lock(gameDir);
    LeagueStoreRead read = ReadLeagueStore(gameDir);
    if (!read.note.empty()) log.Write("league send: " + read.note);
    ExchangeResult result;
    if (config.peers.empty()) {
      result.line = "league send: " + SendSummary(result);
      return result;
    }
    // A club change a killed node left half written is finished (or
    // dropped) first, as the door's start-up does, so that no club is sent
    // half saved.
    std::string_view note = club::RecoveryNote(club::RecoverClubFiles(gameDir));
    if (!note.empty()) log.Write("league send: " + std::string(note));
    std::vector<ClubStanding> clubs;
    {
      // No node's save is half way through the clubs while they are read.
      club::ClubReadLock still(gameDir);
      clubs = ClubsToSend(ReadLocalStandings(gameDir));
    }

    // The number is kept before any packet goes out, so that no two sends
    // ever use the same one.
    LeagueStore store = std::move(read.store);
    store.sentSequence = std::max(store.sentSequence + 1, now);
    WriteLeagueStore(gameDir, store);

    StandingsPacket packet{config.league, config.address, {}, config.board,
                           store.sentSequence, now, std::move(clubs)};
    SendCounts& counts = result.sent;
    counts.anyPeer = true;
    counts.sequence = packet.sequence;
    counts.clubs = packet.clubs.size();
    for (const Peer& peer : config.peers) {
      packet.to = peer.address;
      try {
        AttachFile(config.outbound, config.address.zone, peer.address, PacketFileName(packet),
                   EncodePacket(packet), mailerPatience);
        counts.sentTo.push_back(peer.address.Text());
      } catch (const std::runtime_error& error) {
        log.Write("league send: nothing for " + peer.address.Text() + ": " + error.what());
        result.problems.push_back(std::string("nothing for ") + peer.address.Text() + ": " +
                                  error.what());
        counts.failures.push_back(error.what());
      }
    }
    result.ok = counts.failures.empty();
    result.line = "league send: " + SendSummary(result);
    log.Write(result.line);
    return result;
  } catch (const std::exception& error) {
    return Failed("league send", SendSummary, error.what(), log);
  }
}

ExchangeResult ReceiveStandings(const std::filesystem::path& gameDir,
                                const InterBbsConfig& config, door::DoorLog& log) {
  try {
    LeagueLock lock(gameDir);
    LeagueStoreRead read = ReadLeagueStore(gameDir);
    if (!read.note.empty()) log.Write("league receive: " + read.note);
    LeagueStore store = std::move(read.store);

    ExchangeResult result;
    // Every packet of the inbound, read and checked on its own.
    std::vector<Taken> candidates;
    std::vector<std::pair<std::filesystem::path, std::string>> refused;
    std::error_code error;
    std::filesystem::directory_iterator entries(config.inbound, error);
    if (error) {
      throw std::runtime_error("cannot read the inbound " + config.inbound.string() + ": " +
                               error.message());
    }
    std::vector<std::filesystem::path> names;
    for (const auto& entry : entries) {
      if (IsPacketName(entry.path().filename().string())) names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
      PacketFile file = ReadPacketFile(name);
      if (!file.refusal.empty()) {
        refused.emplace_back(name, file.refusal);
        continue;
      }
      PacketRead packet = DecodePacket(file.bytes);
      std::string why = packet.packet ? Misaddressed(*packet.packet, config) : packet.refusal;
      if (!why.empty()) {
        refused.emplace_back(name, why);
      } else {
        candidates.push_back({name, std::move(*packet.packet)});
      }
    }

    // In each board's order of sequence numbers, whatever order they came in.
    std::stable_sort(candidates.begin(), candidates.end(), [](const Taken& a, const Taken& b) {
      if (a.packet.from != b.packet.from) return a.packet.from < b.packet.from;
      return a.packet.sequence < b.packet.sequence;
    });
    std::vector<Taken> taken;
    for (Taken& t : candidates) {
      const StandingsPacket& p = t.packet;
      const BoardEntry* old = store.Entry(p.from);
      if (old && p.sequence <= old->sequence) {
        refused.emplace_back(t.path, "sequence " + std::to_string(p.sequence) +
                                         " is not above " + std::to_string(old->sequence) +
                                         ", the last taken from " + p.from.Text());
        continue;
      }
      store.Replace({p.from, config.FindPeer(p.from)->board, p.sequence, p.time, p.clubs});
      taken.push_back(std::move(t));
    }

    // The table is on the disk before a taken packet is removed.
    if (!taken.empty()) WriteLeagueStore(gameDir, store);
    ReceiveCounts& counts = result.received;
    for (const Taken& t : taken) {
      log.Write("league receive: took " + ShownFileName(t.path) + " from " +
                t.packet.from.Text() + ", sequence " + std::to_string(t.packet.sequence) + ", " +
                std::to_string(t.packet.clubs.size()) + " clubs");
      ::unlink(t.path.c_str());
      counts.takenFrom.push_back(t.packet.from.Text());
    }
    for (const auto& [path, why] : refused) {
      std::string where = MoveToBad(config.inbound, path);
      std::string problem = "refused " + ShownFileName(path) + ": " + why + where;
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
    }
    counts.refused = refused.size();
    counts.badFolder = config.inbound / kBadFolder;
    result.line = "league receive: " + ReceiveSummary(result);
    return result;
  } catch (const std::exception& error) {
    return Failed("league receive", ReceiveSummary, error.what(), log);
  }
}

}  // namespace interbbs
