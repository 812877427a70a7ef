// Sending and receiving standings.
#include "interbbs/league_exchange.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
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
#include "interbbs/send_counter.h"
#include "interbbs/standings_packet.h"
#include "records/crc32.h"

namespace interbbs {

namespace {

std::string DottedAddress(const FtnAddress& a) {
  return std::to_string(a.zone) + "." + std::to_string(a.net) + "." + std::to_string(a.node);
}

}  // namespace

std::string LeagueTag(std::string_view league) {
  std::string lower(league);
  door::LowerInPlace(lower);
  char text[9];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(records::Crc32(lower)));
  return text;
}

bool SameLeague(std::string_view a, std::string_view b) {
  std::string x(a), y(b);
  door::LowerInPlace(x);
  door::LowerInPlace(y);
  return x == y;
}

std::string PacketFileName(const StandingsPacket& p) {
  return "lg" + std::to_string(p.sequence) + "-" + std::to_string(p.part) + "-" +
         DottedAddress(p.from) + "-" + DottedAddress(p.to) + "-" + LeagueTag(p.league) +
         kPacketEnding;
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

bool IsPacketName(std::string name) {
  door::LowerInPlace(name);
  return name.size() > std::string_view(kPacketEnding).size() && name.ends_with(kPacketEnding);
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
  if (!config.FindPeer(p.from)) return "from " + p.from.Text() + ", which no peer line names";
  if (p.to != config.address) {
    return "addressed to " + p.to.Text() + ", not to this board (" + config.address.Text() + ")";
  }
  return {};
}

// Moves a refused file into bad/ under a name not yet taken there; false
// (and why in `where`) when it could not be moved.
bool MoveToBad(const std::filesystem::path& inbound, const std::filesystem::path& file,
               std::string& where) {
  const std::filesystem::path bad = inbound / kBadFolder;
  if (::mkdir(bad.c_str(), 0755) != 0 && errno != EEXIST) {
    where = std::string("; it could not be moved to ") + kBadFolder + "/: " + std::strerror(errno);
    return false;
  }
  std::filesystem::path target = bad / file.filename();
  struct stat info{};
  for (int n = 1; ::lstat(target.c_str(), &info) == 0; ++n) {
    target = bad / (file.filename().string() + "." + std::to_string(n));
  }
  if (::rename(file.c_str(), target.c_str()) != 0) {
    where = std::string("; it could not be moved to ") + kBadFolder + "/: " + std::strerror(errno);
    return false;
  }
  where = std::string("; moved to ") + kBadFolder + "/" + target.filename().string();
  return true;
}

struct Taken {
  std::filesystem::path path;
  StandingsPacket packet;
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
        Taken whole{packets[chosen[0]].path, std::move(packets[chosen[0]].packet)};
        for (size_t j = 1; j < chosen.size(); ++j) {
          std::vector<ClubStanding>& more = packets[chosen[j]].packet.clubs;
          whole.packet.clubs.insert(whole.packet.clubs.end(), more.begin(), more.end());
          out.taken.push_back({packets[chosen[j]].path, {}});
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

ExchangeResult SendStandings(const std::filesystem::path& gameDir, const InterBbsConfig& config,
                             door::DoorLog& log, int64_t now,
                             std::chrono::milliseconds mailerPatience) {
  try {
    LeagueLock lock(gameDir);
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

    StandingsPacket packet;
    packet.league = config.league;
    packet.from = config.address;
    packet.board = config.board;
    packet.sequence = number.sequence;
    packet.parts = static_cast<int>(plan.parts.size());
    packet.time = now;
    size_t sentClubs = 0;
    for (const auto& part : plan.parts) sentClubs += part.size();
    std::string sentTo, failed;
    std::vector<std::string> problems;
    for (const Peer& peer : config.peers) {
      packet.to = peer.address;
      try {
        for (size_t part = 0; part < plan.parts.size(); ++part) {
          packet.part = static_cast<int>(part + 1);
          packet.clubs = plan.parts[part];
          AttachFile(config.outbound, config.address.zone, peer.address, PacketFileName(packet),
                     EncodePacket(packet), mailerPatience);
        }
        sentTo += (sentTo.empty() ? "" : ", ") + peer.address.Text();
      } catch (const std::runtime_error& error) {
        log.Write("league send: nothing more for " + peer.address.Text() + ": " + error.what());
        problems.push_back(std::string("nothing more for ") + peer.address.Text() + ": " +
                           error.what());
        failed += (failed.empty() ? "" : "; ") + std::string(error.what());
      }
    }
    std::string line = "league send: sequence " + std::to_string(packet.sequence) + ", " +
                       std::to_string(sentClubs) + " clubs";
    if (plan.parts.size() > 1) line += " in " + std::to_string(plan.parts.size()) + " packets each";
    line += sentTo.empty() ? ", sent to no board" : ", for " + sentTo;
    if (!plan.leftOut.empty()) {
      std::string left = "left out " + Plural(plan.leftOut.size(), "club", "clubs") +
                         ", the least winning, past the limit of " +
                         std::to_string(kMaxSentClubs) + " a board (the first: " +
                         plan.leftOut.front().owner + ")";
      line += "; " + left;
      problems.push_back(left);
    }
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
    Sorting sorting;
    std::vector<std::pair<std::filesystem::path, std::string>> otherLeagues;
    std::error_code error;
    std::filesystem::directory_iterator entries(config.inbound, error);
    if (error) {
      throw std::runtime_error("cannot read the inbound " + config.inbound.string() + ": " +
                               error.message());
    }
    std::vector<std::filesystem::path> names;
    for (auto entry = entries; entry != std::filesystem::directory_iterator();
         entry.increment(error)) {
      if (IsPacketName(entry->path().filename().string())) names.push_back(entry->path());
    }
    if (error) {
      throw std::runtime_error("cannot read the inbound " + config.inbound.string() + ": " +
                               error.message());
    }
    std::sort(names.begin(), names.end());
    for (const std::filesystem::path& name : names) {
      PacketFile file = ReadPacketFile(name);
      if (!file.refusal.empty()) {
        sorting.refused.emplace_back(name, file.refusal);
        continue;
      }
      PacketRead packet = DecodePacket(file.bytes);
      if (packet.packet && !SameLeague(packet.packet->league, config.league)) {
        // Another league's door shares this mailer: its packet is its own.
        otherLeagues.emplace_back(name, "for the league '" + packet.packet->league +
                                            "', not '" + config.league + "'");
        continue;
      }
      std::string why = packet.packet ? Misaddressed(*packet.packet, config) : packet.refusal;
      if (!why.empty()) {
        sorting.refused.emplace_back(name, why);
      } else {
        candidates.push_back({name, std::move(*packet.packet)});
      }
    }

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
      const BoardStandings* old = store.Find(board[0].packet.from);
      SortBoardPackets(board, old ? old->sequence : 0, sorting);
      k = end;
    }
    for (const Taken& t : sorting.taken) {
      if (t.packet.part != 1) continue;  // the later parts came with the first
      const StandingsPacket& p = t.packet;
      store.Replace({p.from, config.FindPeer(p.from)->board, p.sequence, p.time, p.clubs});
    }

    // The table is on the disk before a taken packet is removed.
    if (!sorting.taken.empty()) WriteLeagueStore(gameDir, store);
    std::string boards;
    auto remove = [&](const std::filesystem::path& path, const std::string& what) {
      if (::unlink(path.c_str()) == 0 || errno == ENOENT) return;
      std::string problem = what + " " + path.filename().string() + " could not be removed: " +
                            std::strerror(errno);
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
      result.ok = false;
    };
    size_t packets = 0;
    for (const Taken& t : sorting.taken) {
      ++packets;
      if (t.packet.part == 1) {
        log.Write("league receive: took " + t.path.filename().string() + " from " +
                  t.packet.from.Text() + ", sequence " + std::to_string(t.packet.sequence) + ", " +
                  std::to_string(t.packet.clubs.size()) + " clubs" +
                  (t.packet.parts > 1 ? " in " + std::to_string(t.packet.parts) + " parts" : ""));
        const std::string from = t.packet.from.Text();
        if (boards.find(from) == std::string::npos) boards += (boards.empty() ? "" : ", ") + from;
      }
      remove(t.path, "the taken packet");
    }
    for (const auto& [path, why] : sorting.duplicates) {
      log.Write("league receive: removed the duplicate " + path.filename().string() + ": " + why);
      remove(path, "the duplicate");
    }
    for (const auto& [path, why] : sorting.held) {
      std::string problem = "held " + path.filename().string() + " in the inbound: " + why;
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
    }
    for (const auto& [path, why] : otherLeagues) {
      std::string problem = "left " + path.filename().string() + " in the inbound: " + why;
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
    }
    size_t unmoved = 0;
    for (const auto& [path, why] : sorting.refused) {
      std::string where;
      if (!MoveToBad(config.inbound, path, where)) ++unmoved;
      std::string problem = "refused " + path.filename().string() + ": " + why + where;
      log.Write("league receive: " + problem);
      result.problems.push_back(problem);
    }
    std::string line = "league receive: " + Plural(packets, "packet", "packets") + " taken";
    if (!boards.empty()) line += " (" + boards + ")";
    if (!sorting.duplicates.empty()) {
      line += ", " + Plural(sorting.duplicates.size(), "duplicate", "duplicates") + " removed";
    }
    if (!sorting.held.empty()) {
      line += ", " + std::to_string(sorting.held.size()) + " held for their other parts";
    }
    if (!otherLeagues.empty()) {
      line += ", " + std::to_string(otherLeagues.size()) + " left for other leagues";
    }
    if (!sorting.refused.empty()) {
      line += ", " + std::to_string(sorting.refused.size()) + " refused and moved to " +
              (config.inbound / kBadFolder).string() + " (reasons in the door log)";
    }
    if (unmoved > 0) {
      line += "; FAILED: " + Plural(unmoved, "refused packet", "refused packets") +
              " could not be moved out of the inbound";
      result.ok = false;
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
