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
  if (p.league != config.league) return "for the league '" + p.league + "', not '" + config.league + "'";
  if (!config.FindPeer(p.from)) return "from " + p.from.Text() + ", which no peer line names";
  if (p.to != config.address) {
    return "addressed to " + p.to.Text() + ", not to this board (" + config.address.Text() + ")";
  }
  return {};
}

// Moves a refused file into bad/ under a name not yet taken there.
std::string MoveToBad(const std::filesystem::path& inbound, const std::filesystem::path& file) {
  const std::filesystem::path bad = inbound / kBadFolder;
  std::error_code error;
  std::filesystem::create_directory(bad, error);
  std::filesystem::path target = bad / file.filename();
  struct stat info{};
  for (int n = 1; ::lstat(target.c_str(), &info) == 0; ++n) {
    target = bad / (file.filename().string() + "." + std::to_string(n));
  }
  if (::rename(file.c_str(), target.c_str()) != 0) {
    return std::string("; it could not be moved to ") + kBadFolder + "/: " + std::strerror(errno);
  }
  return std::string("; moved to ") + kBadFolder + "/" + target.filename().string();
}

struct Taken {
  std::filesystem::path path;
  StandingsPacket packet;
};

}  // namespace

ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience) {
  try {
    LeagueLock lock(gameDir);
    LeagueStoreRead read = ReadLeagueStore(gameDir);
    if (!read.note.empty()) log.Write("league send: " + read.note);
    if (config.peers.empty()) return {true, "league send: no peer lines, nothing sent", {}};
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
    std::string sentTo, failed;
    std::vector<std::string> problems;
    for (const Peer& peer : config.peers) {
      packet.to = peer.address;
      try {
        AttachFile(config.outbound, config.address.zone, peer.address, PacketFileName(packet),
                   EncodePacket(packet), mailerPatience);
        sentTo += (sentTo.empty() ? "" : ", ") + peer.address.Text();
      } catch (const std::runtime_error& error) {
        log.Write("league send: nothing for " + peer.address.Text() + ": " + error.what());
        problems.push_back(std::string("nothing for ") + peer.address.Text() + ": " + error.what());
        failed += (failed.empty() ? "" : "; ") + std::string(error.what());
      }
    }
    std::string line = "league send: sequence " + std::to_string(packet.sequence) + ", " +
                       std::to_string(packet.clubs.size()) + " clubs";
    line += sentTo.empty() ? ", sent to no board" : ", for " + sentTo;
    if (!failed.empty()) line += "; FAILED: " + failed;
    log.Write(line);
    return {failed.empty(), line, problems};
  } catch (const std::exception& error) {
    std::string line = std::string("league send: FAILED: ") + error.what();
    log.Write(line);
    return {false, line, {line}};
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
    std::string boards;
    for (const Taken& t : taken) {
      log.Write("league receive: took " + t.path.filename().string() + " from " +
                t.packet.from.Text() + ", sequence " + std::to_string(t.packet.sequence) + ", " +
                std::to_string(t.packet.clubs.size()) + " clubs");
      ::unlink(t.path.c_str());
      boards += (boards.empty() ? "" : ", ") + t.packet.from.Text();
    }
    for (const auto& [path, why] : refused) {
      std::string where = MoveToBad(config.inbound, path);
      std::string problem = "refused " + path.filename().string() + ": " + why + where;
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
    }
    std::string line = "league receive: " + std::to_string(taken.size()) + " packet" +
                       (taken.size() == 1 ? "" : "s") + " taken";
    if (!boards.empty()) line += " (" + boards + ")";
    if (!refused.empty()) {
      line += ", " + std::to_string(refused.size()) + " refused and moved to " +
              (config.inbound / kBadFolder).string() + " (reasons in the door log)";
    }
    result.line = line;
    return result;
  } catch (const std::exception& error) {
    std::string line = std::string("league receive: FAILED: ") + error.what();
    log.Write(line);
    return {false, line, {line}};
  }
}

}  // namespace interbbs
